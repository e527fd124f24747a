#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/files/list/FilesListWindow.h"
#include "Quorvel/features/files/screen/FilesGridFrames.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"
#include "Quorvel/features/files/screen/FilesScrollState.h"

#include <QDateTime>
#include <QHash>
#include <QRectF>
#include <QSet>
#include <QUuid>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>
#include <utility>

namespace quorvel {

// The list and grid bodies of the file list screen (`FilesView.bodies`): the window of list rows
// built around the scrolled offset and the rows the viewport shows, the grid's geometry, cell
// frames and cells built, the scroll hooks of both bodies (which feed the scroll memory and its
// back-to-top switch), the keyboard's scroll target, the settings the bodies are given and the
// item rules of rows and cells. Main thread.
class FilesBodies : public quorvel::FilesScreenPart, public FilesGridFrames {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    // The window of list rows built, and the grid's cells built (lower inclusive, upper not).
    Q_PROPERTY(int listLower READ listLower NOTIFY listVisibleRangeChanged FINAL)
    Q_PROPERTY(int listUpper READ listUpper NOTIFY listVisibleRangeChanged FINAL)
    Q_PROPERTY(int gridLower READ gridLower NOTIFY gridVisibleRangeChanged FINAL)
    Q_PROPERTY(int gridUpper READ gridUpper NOTIFY gridVisibleRangeChanged FINAL)
    // The grid's geometry for the width it was given.
    Q_PROPERTY(int gridColumns READ gridColumns NOTIFY gridLayoutChanged FINAL)
    Q_PROPERTY(double gridCellWidth READ gridCellWidth NOTIFY gridLayoutChanged FINAL)
    Q_PROPERTY(double gridCellHeight READ gridCellHeight NOTIFY gridLayoutChanged FINAL)
    Q_PROPERTY(double gridContentHeight READ gridContentHeight NOTIFY gridLayoutChanged FINAL)
    // The position of the keyboard's scroll target among the shown items, -1 without one.
    Q_PROPERTY(int scrollTargetRow READ scrollTargetRow NOTIFY scrollTargetChanged FINAL)
    // The position among the shown items of the row the keyboard works on, -1 with nothing
    // selected: the keyboard's target while it is selected, else the selection's anchor, else
    // the first selected row. The focused list or grid marks it.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged FINAL)
    // The settings the bodies are given: checkboxes in the list, what a folder's name does
    // (FolderNameClickAction as a number).
    Q_PROPERTY(bool showListCheckboxes READ showListCheckboxes WRITE setShowListCheckboxes NOTIFY
                   bodySettingsChanged FINAL)
    Q_PROPERTY(int folderNameClickSetting READ folderNameClickSetting WRITE setFolderNameClickSetting NOTIFY
                   bodySettingsChanged FINAL)
public:
    // Height of a list row.
    static constexpr double kRowHeight = FilesListWindow::kRowHeight;

    // The last vertical offset the list reported. Writing it draws nothing again.
    struct ListScrollMetrics {
        double offset = 0;
    };
    // A request to bring an item into view; a new nonce repeats a request for the same item.
    struct KeyboardScrollTarget {
        QString id;
        QUuid nonce;
        bool operator==(const KeyboardScrollTarget &) const = default;
    };

    // The scroll hooks record offsets in `scroll` and switch its back-to-top.
    explicit FilesBodies(FilesScrollState &scroll, QObject *parent = nullptr);

    // The pane's folder-name setting (the stored preference unless set).
    std::function<FolderNameClickAction()> folderNameClickAction;
    FolderNameClickAction folderNameClickChoice() const;

    // ---- the list's window
    ListScrollMetrics &listMetrics() { return m_listMetrics; }
    std::pair<qsizetype, qsizetype> listVisibleRange() const { return m_listVisibleRange; }
    int listLower() const { return int(m_listVisibleRange.first); }
    int listUpper() const { return int(m_listVisibleRange.second); }
    // The rows of the window that the viewport shows (at least partly); the whole window until
    // the list reported its viewport. Rows of the window outside it are kept but not drawn.
    std::pair<qsizetype, qsizetype> listShownRange() const { return m_listShownRange; }
    // Recomputes the list's window for an offset (stored unless `keepOffset`) and a viewport
    // height; switches back-to-top and asks the pane for more near the end.
    void updateListWindow(double offset, bool keepOffset, double viewportHeight);
    // The list reported an offset: the body of the pane's view mode follows.
    void reportOffset(double offset);
    // The scroll hooks of the two bodies: the memory records the offset, the list's window or
    // the grid's back-to-top follows.
    void listScrollOffsetDidChange(double offset, double viewportHeight);
    void gridScrollOffsetDidChange(double offset, double viewportHeight);
    // The shown items, their folder or loading changed: the memory binds the current key again
    // while its list is still shown, and the list's window or the grid's cells follow.
    void rebindListScrollMemory();
    void rebindGridScrollMemory();

    // ---- the grid
    int gridLower() const { return int(m_gridVisibleRange.first); }
    int gridUpper() const { return int(m_gridVisibleRange.second); }
    const FilesGridLayout &gridLayout() const { return m_gridLayout; }
    int gridColumns() const { return m_gridLayout.columns; }
    double gridCellWidth() const { return m_gridLayout.cellWidth; }
    double gridCellHeight() const { return m_gridLayout.cellHeight; }
    double gridContentHeight() const;
    // The grid's width: its columns, and the frame of every cell in the grid's coordinates.
    Q_INVOKABLE void setGridWidth(double width);
    // The height the cells' content needs at the text size in use (the grid keeps at least 152).
    Q_INVOKABLE void setGridCellHeight(double height);
    const QHash<QString, QRectF> &gridCellFrames() const override { return m_gridCellFrames; }
    std::optional<QRectF> gridCellFrame(const QString &id) const;
    // Merges frame reports: for an id in both, the next one's frame wins.
    static QHash<QString, QRectF> reduceGridCellFrames(QHash<QString, QRectF> value,
                                                       const QHash<QString, QRectF> &next);
    void storeGridCellFrames(const QHash<QString, QRectF> &frames);
    // A grid cell came on screen: the pane may load its next page after it.
    Q_INVOKABLE void gridCellAppeared(int position);

    // ---- the keyboard's scroll target
    const std::optional<KeyboardScrollTarget> &scrollTarget() const { return m_keyboardTarget; }
    void setScrollTarget(std::optional<KeyboardScrollTarget> target);
    // A new target for the item (a fresh nonce).
    void requestScrollTo(const QString &id);
    int scrollTargetRow() const;
    int currentRow() const;
    // The id of the shown item at a position, empty past the items.
    Q_INVOKABLE QString itemIdAt(int position) const { return itemID(position).value_or(QString()); }
    // The least scroll that shows the target's row or cell whole; a target not shown is ignored.
    void scrollListToTarget();
    void scrollGridToTarget();

    // ---- item rules of rows and cells
    std::optional<qsizetype> indexOfItem(const QString &id) const;
    std::optional<QString> itemID(qsizetype position) const;
    // The source folder of a selected item: its parent, or the shown folder when it has none.
    std::optional<QString> dragSourceDirectory(const czk::FileItem &item, const QSet<QString> &selection) const;
    // What a row shows as its time: the time column's time, else the modification time; an
    // entry never opened shows none in the opened column.
    static std::optional<QDateTime> displayTime(const czk::FileItem &item, int timeColumn);
    // The watch percentage of a video file with a play length and watched seconds; 0 is
    // raised to 1; nothing otherwise.
    static std::optional<qint64> watchPercent(const czk::FileItem &item);

    // ---- settings
    bool showListCheckboxes() const { return m_showListCheckboxes; }
    void setShowListCheckboxes(bool show);
    int folderNameClickSetting() const;
    void setFolderNameClickSetting(int action);

signals:
    void listVisibleRangeChanged();
    void listShownRangeChanged();
    void gridVisibleRangeChanged();
    void gridLayoutChanged();
    void scrollTargetChanged();
    void currentRowChanged();
    // The rows are to be built again (a setting, the layout or the cut marks changed).
    void bodySettingsChanged();

private:
    void paneDidChange(FilesViewModel *pane) override;
    void updateGridWindow(double offset, double viewportHeight);
    void loadMoreAfterLast();

    FilesScrollState &m_scroll;
    ListScrollMetrics m_listMetrics;
    std::pair<qsizetype, qsizetype> m_listVisibleRange{0, FilesListWindow::kInitialUpper};
    std::pair<qsizetype, qsizetype> m_listShownRange{0, FilesListWindow::kInitialUpper};
    std::pair<qsizetype, qsizetype> m_gridVisibleRange{0, 0};
    double m_listViewportHeight = 0;
    double m_gridOffset = 0;
    double m_gridViewportHeight = 0;
    FilesGridLayout m_gridLayout;
    double m_gridWidth = 0;
    double m_gridCellHeight = FilesGridLayout::kCellHeight;
    QHash<QString, QRectF> m_gridCellFrames;
    std::optional<KeyboardScrollTarget> m_keyboardTarget;
    bool m_showListCheckboxes = false;
};

} // namespace quorvel

#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quorvel {

// Runs an optional action of a row or cell; an absent one does nothing.
// Taken by value: the action can replace the row that holds it (opening a folder lists
// another one), so it runs from its own copy.
inline void runAction(std::function<void()> action)
{
    if (action)
        action();
}

// One row of the file list in list view, as a value: the entry, what the screen decided to
// show of it, and the actions its controls run (FileListRow.qml draws it; the view takes it as
// `row` and calls the invokable actions). The list draws a row again only when the new value
// differs from the old (operator==): the data is compared, closures are not (the optional ones
// only by presence). Every text the view shows is made here. Main thread.
struct FileListRow {
    Q_GADGET
    Q_PROPERTY(QString id READ id FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)
    Q_PROPERTY(qint64 thumbnailReloadToken MEMBER thumbnailReloadToken FINAL)
    Q_PROPERTY(FileThumb thumb READ thumb FINAL)
    Q_PROPERTY(QString nameText READ nameText FINAL)
    Q_PROPERTY(QString nameTooltip READ nameTooltip FINAL)
    Q_PROPERTY(bool hasHighlight READ hasHighlight FINAL)
    Q_PROPERTY(bool hasFolderNameClick READ hasFolderNameClick FINAL)
    Q_PROPERTY(bool showSelectionCheckbox MEMBER showSelectionCheckbox FINAL)
    Q_PROPERTY(QString checkboxTooltip READ checkboxTooltip FINAL)
    Q_PROPERTY(bool isStarred READ isStarred FINAL)
    Q_PROPERTY(int score READ score FINAL)
    Q_PROPERTY(bool hasRemark READ hasRemark FINAL)
    Q_PROPERTY(bool isHidden READ isHidden FINAL)
    Q_PROPERTY(QVariantList labels READ labels FINAL)
    Q_PROPERTY(QString videoDurationText READ videoDurationText FINAL)
    Q_PROPERTY(bool hasWatchPercent READ hasWatchPercent FINAL)
    Q_PROPERTY(QString watchText READ watchText FINAL)
    Q_PROPERTY(QString sizeText READ sizeText FINAL)
    Q_PROPERTY(QString timeText READ timeText FINAL)
    Q_PROPERTY(bool showStarTime MEMBER showStarTime FINAL)
    Q_PROPERTY(QString starTimeText READ starTimeText FINAL)
    Q_PROPERTY(bool showLocation MEMBER showLocation FINAL)
    Q_PROPERTY(QString locationShown READ locationShown FINAL)
    Q_PROPERTY(bool locationIsLink READ locationIsLink FINAL)
    Q_PROPERTY(QString locationTooltip READ locationTooltip FINAL)
    Q_PROPERTY(bool showReceiveStatus MEMBER showReceiveStatus FINAL)
    Q_PROPERTY(bool receiveHasText READ receiveHasText FINAL)
    Q_PROPERTY(bool receiveFinished READ receiveFinished FINAL)
    Q_PROPERTY(QString receiveText READ receiveText FINAL)
public:
    // Side of the row's thumbnail.
    static constexpr double kThumbSize = 30;
    // Labels shown as chips; further ones are not indicated.
    static constexpr int kShownLabels = 3;

    czk::FileItem item;
    bool selected = false;
    bool showCover = false;
    qint64 thumbnailReloadToken = 0;
    QString highlight;
    bool showStarTime = false;
    bool showLocation = false;
    std::optional<QString> locationText;
    std::function<void()> onOpenLocation;
    bool showReceiveStatus = false;
    std::function<void()> onDownload;
    std::function<void()> onShare;
    std::function<void()> onRename;
    std::function<void()> onRemark;
    std::optional<QDateTime> displayTime;
    std::optional<qint64> videoDurationSeconds;
    std::optional<qint64> watchPercent;
    bool showSelectionCheckbox = false;
    std::function<void()> onToggleSelection;
    std::function<void()> onMore;
    std::function<void()> onFolderNameClick;
    // The drag's MIME data (format to text) when a drag starts on the thumbnail or the name.
    std::function<QVariantMap()> dragProvider;

    bool operator==(const FileListRow &other) const;

    QString id() const { return item.id; }
    FileThumb thumb() const;
    QString nameText() const;
    QString nameTooltip() const { return item.name; }
    bool hasHighlight() const { return !highlight.trimmed().isEmpty(); }
    bool hasFolderNameClick() const { return bool(onFolderNameClick); }
    QString checkboxTooltip() const;
    bool isStarred() const { return item.isStarred; }
    int score() const { return int(item.score); }
    bool hasRemark() const { return item.hasRemark; }
    bool isHidden() const { return item.isHidden; }
    // The first three labels: {id, name, color}.
    QVariantList labels() const;
    // "(视频：…)", empty when not shown: for folders and files that are neither video nor audio,
    // with a positive duration.
    QString videoDurationText() const;
    bool hasWatchPercent() const { return watchPercent.has_value(); }
    QString watchText() const;
    QString sizeText() const;
    QString timeText() const;
    QString starTimeText() const;
    // The location with blanks trimmed, or "-".
    QString locationShown() const;
    bool locationIsLink() const;
    QString locationTooltip() const;
    bool receiveHasText() const;
    bool receiveFinished() const;
    // A key of the string tables, or "-".
    QString receiveText() const;

    // The name as rich text, keyword occurrences in bold `highlightColor`.
    Q_INVOKABLE QString nameHtml(const QColor &highlightColor) const;
    Q_INVOKABLE void download() const { runAction(onDownload); }
    Q_INVOKABLE void share() const { runAction(onShare); }
    Q_INVOKABLE void rename() const { runAction(onRename); }
    Q_INVOKABLE void remark() const { runAction(onRemark); }
    Q_INVOKABLE void more() const { runAction(onMore); }
    Q_INVOKABLE void toggleSelection() const { runAction(onToggleSelection); }
    Q_INVOKABLE void openLocation() const { runAction(onOpenLocation); }
    Q_INVOKABLE void folderNameClick() const { runAction(onFolderNameClick); }
    Q_INVOKABLE QVariantMap dragData() const { return dragProvider ? dragProvider() : QVariantMap(); }
};

// A row of the list as an object that keeps its identity while the rows it shows come and go:
// one per place in the list's window. Its properties read the row it holds through typed
// lookups, so a row entering the window is drawn again without copying the row into every
// binding. `changed` fires only when the row differs from the one held (FileListRow's
// equality), or, for a row given while its place is off screen, once the place comes on screen
// (`showPending`): views of rows nobody sees are not drawn again. The properties and actions
// always read the row held. Main thread.
class FileListRowObject : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ for the list's rows")
    Q_PROPERTY(QString id READ id NOTIFY changed FINAL)
    Q_PROPERTY(bool selected READ selected NOTIFY changed FINAL)
    // As the thumbnail takes it: any change of the token reloads it.
    Q_PROPERTY(int thumbnailReloadToken READ thumbnailReloadToken NOTIFY changed FINAL)
    Q_PROPERTY(quorvel::FileThumb thumb READ thumb NOTIFY changed FINAL)
    Q_PROPERTY(QString nameText READ nameText NOTIFY changed FINAL)
    Q_PROPERTY(QString nameTooltip READ nameTooltip NOTIFY changed FINAL)
    Q_PROPERTY(bool hasHighlight READ hasHighlight NOTIFY changed FINAL)
    Q_PROPERTY(bool hasFolderNameClick READ hasFolderNameClick NOTIFY changed FINAL)
    Q_PROPERTY(bool showSelectionCheckbox READ showSelectionCheckbox NOTIFY changed FINAL)
    Q_PROPERTY(QString checkboxTooltip READ checkboxTooltip NOTIFY changed FINAL)
    Q_PROPERTY(bool isStarred READ isStarred NOTIFY changed FINAL)
    Q_PROPERTY(int score READ score NOTIFY changed FINAL)
    Q_PROPERTY(bool hasRemark READ hasRemark NOTIFY changed FINAL)
    Q_PROPERTY(bool isHidden READ isHidden NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList labels READ labels NOTIFY changed FINAL)
    Q_PROPERTY(QString videoDurationText READ videoDurationText NOTIFY changed FINAL)
    Q_PROPERTY(bool hasWatchPercent READ hasWatchPercent NOTIFY changed FINAL)
    Q_PROPERTY(QString watchText READ watchText NOTIFY changed FINAL)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed FINAL)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed FINAL)
    Q_PROPERTY(bool showStarTime READ showStarTime NOTIFY changed FINAL)
    Q_PROPERTY(QString starTimeText READ starTimeText NOTIFY changed FINAL)
    Q_PROPERTY(bool showLocation READ showLocation NOTIFY changed FINAL)
    Q_PROPERTY(QString locationShown READ locationShown NOTIFY changed FINAL)
    Q_PROPERTY(bool locationIsLink READ locationIsLink NOTIFY changed FINAL)
    Q_PROPERTY(QString locationTooltip READ locationTooltip NOTIFY changed FINAL)
    Q_PROPERTY(bool showReceiveStatus READ showReceiveStatus NOTIFY changed FINAL)
    Q_PROPERTY(bool receiveHasText READ receiveHasText NOTIFY changed FINAL)
    Q_PROPERTY(bool receiveFinished READ receiveFinished NOTIFY changed FINAL)
    Q_PROPERTY(QString receiveText READ receiveText NOTIFY changed FINAL)
public:
    explicit FileListRowObject(QObject *parent = nullptr) : QObject(parent) {}

    const FileListRow &row() const { return m_row; }
    // The row to show; with `notify` false `changed` waits for showPending.
    void setRow(FileListRow row, bool notify = true);
    // Announces a row given without notice, if any.
    void showPending();

    QString id() const { return m_row.id(); }
    bool selected() const { return m_row.selected; }
    int thumbnailReloadToken() const { return int(m_row.thumbnailReloadToken); }
    FileThumb thumb() const { return m_row.thumb(); }
    QString nameText() const { return m_row.nameText(); }
    QString nameTooltip() const { return m_row.nameTooltip(); }
    bool hasHighlight() const { return m_row.hasHighlight(); }
    bool hasFolderNameClick() const { return m_row.hasFolderNameClick(); }
    bool showSelectionCheckbox() const { return m_row.showSelectionCheckbox; }
    QString checkboxTooltip() const { return m_row.checkboxTooltip(); }
    bool isStarred() const { return m_row.isStarred(); }
    int score() const { return m_row.score(); }
    bool hasRemark() const { return m_row.hasRemark(); }
    bool isHidden() const { return m_row.isHidden(); }
    QVariantList labels() const { return m_row.labels(); }
    QString videoDurationText() const { return m_row.videoDurationText(); }
    bool hasWatchPercent() const { return m_row.hasWatchPercent(); }
    QString watchText() const { return m_row.watchText(); }
    QString sizeText() const { return m_row.sizeText(); }
    QString timeText() const { return m_row.timeText(); }
    bool showStarTime() const { return m_row.showStarTime; }
    QString starTimeText() const { return m_row.starTimeText(); }
    bool showLocation() const { return m_row.showLocation; }
    QString locationShown() const { return m_row.locationShown(); }
    bool locationIsLink() const { return m_row.locationIsLink(); }
    QString locationTooltip() const { return m_row.locationTooltip(); }
    bool showReceiveStatus() const { return m_row.showReceiveStatus; }
    bool receiveHasText() const { return m_row.receiveHasText(); }
    bool receiveFinished() const { return m_row.receiveFinished(); }
    QString receiveText() const { return m_row.receiveText(); }

    Q_INVOKABLE QString nameHtml(const QColor &highlightColor) const { return m_row.nameHtml(highlightColor); }
    // How many of a row's fixed columns (size, time, then the star time, location and receive
    // status when shown) fit beside the name in `available` points (the header's rule).
    Q_INVOKABLE static int fittingColumns(double available, bool starTime, bool location, bool receiveStatus);
    // Each action runs from its own copy (runAction): it may put another row here.
    Q_INVOKABLE void download() const { m_row.download(); }
    Q_INVOKABLE void share() const { m_row.share(); }
    Q_INVOKABLE void rename() const { m_row.rename(); }
    Q_INVOKABLE void remark() const { m_row.remark(); }
    Q_INVOKABLE void more() const { m_row.more(); }
    Q_INVOKABLE void toggleSelection() const { m_row.toggleSelection(); }
    Q_INVOKABLE void openLocation() const { m_row.openLocation(); }
    Q_INVOKABLE void folderNameClick() const { m_row.folderNameClick(); }
    Q_INVOKABLE QVariantMap dragData() const { return m_row.dragData(); }

signals:
    void changed();

private:
    FileListRow m_row;
    bool m_pending = false;
};

// The label dots and chips: {id, name, color} of the first `count` labels.
QVariantList labelMaps(const QList<czk::FileLabel> &labels, int count);

} // namespace quorvel

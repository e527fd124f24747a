#pragma once

#include "Quorvel/listen/ListenDetailViewModel.h"
#include "Quorvel/medialibrary/MediaDetailRules.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// The state and rules of one detail page over its model: the file list's mode (stored in
// "listen.detail.fileViewMode"), its page and the rows of that page, the grid's measured width,
// the sort menu, the tab shown, and the header's rows. Made by the page with its model.
// Main thread.
class ListenDetailPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::ListenDetailViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The page: its window hosts the alerts and confirmations.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY modelChanged FINAL)
    // "list", "grid" or "number"; any other stored value reads as "list".
    Q_PROPERTY(QString fileViewMode READ fileViewMode WRITE setFileViewMode NOTIFY fileViewModeChanged FINAL)
    Q_PROPERTY(int filePage READ filePage WRITE setFilePage NOTIFY pageChanged FINAL)
    Q_PROPERTY(int shownPage READ shownPage NOTIFY pageChanged FINAL)
    Q_PROPERTY(QStringList pageChips READ pageChips NOTIFY pageChanged FINAL)
    // [{index, position, name, sizeText, durationText, coverUrl, canDownload, canMoveUp, canMoveDown, pill}]
    Q_PROPERTY(QVariantList pageRows READ pageRows NOTIFY pageChanged FINAL)
    Q_PROPERTY(double gridWidth READ gridWidth WRITE setGridWidth NOTIFY gridChanged FINAL)
    Q_PROPERTY(int gridColumns READ gridColumns NOTIFY gridChanged FINAL)
    Q_PROPERTY(double gridCellWidth READ gridCellWidth NOTIFY gridChanged FINAL)
    // [{name, checked}] in menu order, and the menu's label ("排序" for an order it lacks).
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY pageChanged FINAL)
    // "files", or "related" while the entry has children.
    Q_PROPERTY(QString detailTab READ detailTab WRITE setDetailTab NOTIFY pageChanged FINAL)
    // [{label, value}]
    Q_PROPERTY(QVariantList metaRows READ metaRows NOTIFY pageChanged FINAL)
    // [{label, score}] with the scores as "%.1f".
    Q_PROPERTY(QVariantList ratingColumns READ ratingColumns NOTIFY pageChanged FINAL)
    // [{name, role}] of the people.
    Q_PROPERTY(QVariantList people READ people NOTIFY pageChanged FINAL)
public:
    static const QString kFileViewModeKey;

    explicit ListenDetailPage(QObject *parent = nullptr);
    ~ListenDetailPage() override;

    ListenDetailViewModel *model() const { return m_model; }
    void setModel(ListenDetailViewModel *model);
    QString fileViewMode() const;
    void setFileViewMode(const QString &mode);
    int filePage() const { return m_filePage; }
    void setFilePage(int page);
    int shownPage() const;
    QStringList pageChips() const;
    QVariantList pageRows() const;
    double gridWidth() const { return m_gridWidth; }
    void setGridWidth(double width);
    int gridColumns() const { return MediaFileGrid::forMeasuredWidth(m_gridWidth).columns; }
    double gridCellWidth() const { return MediaFileGrid::forMeasuredWidth(m_gridWidth).cellWidth; }
    QVariantList sortOptions() const;
    QString sortLabel() const;
    Q_INVOKABLE void chooseSort(int option);
    QString detailTab() const;
    void setDetailTab(const QString &tab);
    QVariantList metaRows() const;
    QVariantList ratingColumns() const;
    QVariantList people() const;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    // Asks "删除「title」？" and deletes the entry: entryChanged then back on success, the
    // failure as the model's action error.
    Q_INVOKABLE void confirmDeleteEntry();
    // Asks before the file leaves the entry (the cloud file stays).
    Q_INVOKABLE void confirmRemoveFile(int index);
    // Marks or unmarks the entry as a playlist; entryChanged follows either way.
    Q_INVOKABLE void toggleCollection();
    // The cloud file picker for audio files ("添加音频文件"); those picked join the entry.
    Q_INVOKABLE void addFiles();
    // The picker of other entries ("关联详情"); those confirmed are related under this one.
    Q_INVOKABLE void relateDetails();
    // The share confirmation, then the friend picker; the entry goes to the friends chosen.
    Q_INVOKABLE void share();
    // The edit sheet of the entry as shown; once saved the entry reloads and entryChanged follows.
    Q_INVOKABLE void editDetail();

signals:
    // The entry changed: the opener's lists reload.
    void entryChanged();
    // The page is to close.
    void back();
    void modelChanged();
    void fileViewModeChanged();
    void pageChanged();
    void gridChanged();

private:
    void modelDidChange();
    // Shows the model's action error, then its note, one at a time; each clears when dismissed.
    void showPendingAlerts();
    static QCoro::Task<void> runAlert(QPointer<ListenDetailPage> self, bool failure);
    static QCoro::Task<void> runDelete(QPointer<ListenDetailPage> self);
    static QCoro::Task<void> runRemoveFile(QPointer<ListenDetailPage> self, czk::ListenFile file);
    static QCoro::Task<void> runAddFiles(QPointer<ListenDetailPage> self);
    static QCoro::Task<void> runRelateDetails(QPointer<ListenDetailPage> self);
    static QCoro::Task<void> runShare(QPointer<ListenDetailPage> self);
    static QCoro::Task<void> runEdit(QPointer<ListenDetailPage> self);

    QPointer<ListenDetailViewModel> m_model;
    QPointer<QQuickItem> m_view;
    bool m_alertShown = false;
    bool m_picking = false;
    bool m_relating = false;
    bool m_sharing = false;
    bool m_editing = false;
    platform::CancelToken m_lifetime;
    int m_filePage = 0;
    double m_gridWidth = 0;
    QString m_detailTab = QStringLiteral("files");
    czk::ListenFileSort m_lastSort = czk::ListenFileSort::custom;
    bool m_lastAsc = false;
};

} // namespace quorvel

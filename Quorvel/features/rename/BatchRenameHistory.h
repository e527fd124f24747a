#pragma once

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/rename/BatchRenameRecords.h"

#include <QObject>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class BatchRenameHistoryModel;
class BatchRenameNotices;

// The rename history page of one batch rename: the entries of the chosen files, page by page,
// the ones chosen for restore and the restore itself. Main thread.
class BatchRenameHistory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of a BatchRenameViewModel")
    Q_PROPERTY(bool shows READ shows WRITE setShows NOTIFY showsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isRestoring READ isRestoring NOTIFY isRestoringChanged)
    Q_PROPERTY(int selectedRestoreCount READ selectedRestoreCountForView NOTIFY selectedIdsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY itemsChanged)
    // The texts with a count, in the interface language.
    Q_PROPERTY(QString restoreTitleText READ restoreTitleText NOTIFY textsChanged)
    Q_PROPERTY(QString restoreSelectionText READ restoreSelectionText NOTIFY textsChanged)
    Q_PROPERTY(quorvel::BatchRenameHistoryModel *listModel READ listModel CONSTANT)
    Q_MOC_INCLUDE("Quorvel/features/rename/BatchRenameHistoryModel.h")
public:
    static constexpr qint64 kPageSize = 100;

    // What the history uses of the dialog: the rows' file ids, a hold on the dialog for a load
    // or restore that outlives it, and where a restore's count goes.
    struct Uses {
        std::function<QStringList()> fileIds;
        std::function<std::shared_ptr<const void>()> retain;
        std::function<void(qint64)> restored;
    };

    BatchRenameHistory(czk::FileService files, BatchRenameNotices &notices, Uses uses, QObject *parent);

    bool shows() const { return m_shows; }
    void setShows(bool shows);
    const QList<czk::RenameHistoryEntry> &items() const { return m_items; }
    qint64 total() const { return m_total; }
    bool isLoading() const { return m_isLoading; }
    const QSet<QUuid> &selectedIds() const { return m_selectedIds; }
    void setSelectedIds(QSet<QUuid> ids);
    bool isRestoring() const { return m_isRestoring; }
    int count() const { return int(m_items.size()); }
    bool hasMore() const { return m_items.size() < m_total; }
    BatchRenameHistoryModel *listModel() const { return m_listModel; }

    // Shows the page, loading the first entries when none are loaded.
    Q_INVOKABLE void open();
    QCoro::Task<void> load(bool reset);
    Q_INVOKABLE void loadMore();
    qint64 restorableCount() const;
    int selectedRestoreCountForView() const { return int(restorableCount()); }
    // The number of files restored, or nothing (nothing chosen, or the rename failed).
    QCoro::Task<std::optional<qint64>> restoreSelected();
    // The restore button: runs to its end even when the dialog closes.
    Q_INVOKABLE void restore();
    QString restoreTitleText() const;
    QString restoreSelectionText() const;

signals:
    void showsChanged();
    void itemsChanged();
    void isLoadingChanged();
    void selectedIdsChanged();
    void isRestoringChanged();
    void textsChanged();

private:
    void setLoading(bool on);
    void setRestoring(bool on);

    czk::FileService m_files;
    BatchRenameNotices &m_notices;
    Uses m_uses;
    bool m_shows = false;
    QList<czk::RenameHistoryEntry> m_items;
    qint64 m_total = 0;
    bool m_isLoading = false;
    QSet<QUuid> m_selectedIds;
    bool m_isRestoring = false;
    // Pages asked for and not answered yet; a reset supersedes them.
    qint64 m_generation = 0;
    BatchRenameHistoryModel *m_listModel = nullptr;
};

} // namespace quorvel

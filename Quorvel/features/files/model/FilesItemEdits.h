#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/model/FileChangeTurns.h"
#include "Quorvel/features/files/model/FilesPaneHost.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// What the item edits ask of the pane that owns them, beside FilesPaneHost. Main thread.
class FilesItemEditsHost {
public:
    virtual ~FilesItemEditsHost() = default;
    // Runs one change through the pane's file service: true when it succeeded and the pane is
    // still there; a failure is shown (after `failurePrefix` when one is given).
    virtual QCoro::Task<bool> changeFiles(std::function<QCoro::Task<void>(czk::FileService &)> call,
                                          std::optional<QString> failurePrefix) = 0;
    // After a change of the pane's own: the shown folder's and these folders' cached pages go,
    // the other panes showing one of them are told, and the list is read again.
    virtual QCoro::Task<void> refresh(QStringList invalidating) = 0;
    // Re-reads the shown folder without showing the loading state.
    virtual QCoro::Task<void> refreshInBackground() = 0;
    virtual const QList<czk::FileItem> &items() const = 0;
    // Applies the change to the item's shown row, if any, and to its copies in the cached pages.
    virtual void updateItemEverywhere(const czk::FileItem &item, const std::function<void(czk::FileItem &)> &change) = 0;
    virtual void setSelection(QSet<QString> selection) = 0;
    // The folder now shows its play duration or no longer does.
    virtual void playDurationShownDidChange(const QString &folderId, bool shown) = 0;
};

// The pane's edits of the marks of cloud items: copies, stars, pins, ratings, remarks, hiding,
// covers and their display, and play durations. Each runs on the service and then updates the
// rows it changed, or lists again. A file's rating, cover display and play-duration changes reach
// the service one after another in the order they were asked for (`turns`). Main thread.
class FilesItemEdits : public QObject {
    Q_OBJECT

public:
    // `lifetime` is cancelled when the pane goes: the cover re-reads end with it.
    FilesItemEdits(FilesPaneHost &pane, FilesItemEditsHost &host, std::shared_ptr<czk::FileService> service,
                   platform::CancelToken lifetime, QObject *parent = nullptr);
    ~FilesItemEdits() override;

    QCoro::Task<void> copyItems(QList<czk::FileItem> items, QString targetId);
    QCoro::Task<void> setStarred(QList<czk::FileItem> items, bool starred);
    QCoro::Task<void> setPinned(QList<czk::FileItem> items, bool pinned);
    // A star set elsewhere shown on the item's row and cached pages, without asking the service.
    void applyStarredLocally(const QString &id, bool isStarred);
    QCoro::Task<void> setScore(qint64 score, czk::FileItem item);
    QCoro::Task<void> setRemark(QString text, czk::FileItem item);
    // The item's remark, empty when it has none or it cannot be read.
    QCoro::Task<QString> loadRemark(czk::FileItem item);
    QCoro::Task<void> setHidden(QList<czk::FileItem> items, bool hidden);
    QCoro::Task<void> setCover(QString coverFileId, czk::FileItem folder);
    QCoro::Task<void> setCoverDisplay(QList<czk::FileItem> items, bool on);
    QCoro::Task<void> setShowsPlayDuration(bool show, czk::FileItem folder);
    const FileChangeTurns &turns() const { return m_turns; }

private:
    using FileChange = std::function<QCoro::Task<void>(czk::FileService &)>;
    // Runs the change; when it succeeded, the items' folders are listed again.
    QCoro::Task<void> changeThenRefreshParents(QList<czk::FileItem> items, FileChange change);
    void announceRowChanged(const czk::FileItem &item);
    // The service extracts covers in the background: the folder is re-read a few times.
    void scheduleCoverRefresh();

    FilesPaneHost &m_pane;
    FilesItemEditsHost &m_host;
    std::shared_ptr<czk::FileService> m_service;
    platform::CancelToken m_lifetime;
    platform::CancelToken m_coverRefreshTask;
    FileChangeTurns m_turns;
};

} // namespace quorvel

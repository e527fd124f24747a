#pragma once

#include "CoreZarnKit/upload/FolderUploadOrchestratorError.h"
#include "platform/async/CancelToken.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace czk {

// Builds the cloud folder tree of one folder upload: for every relative folder path found on
// disk it finds or creates one cloud folder, parents before children, and answers the folder
// id (cid) of each path. Folders that exist under the same name are reused; what it learns of
// each cloud folder's children is kept for the life of the orchestrator; parents with more than
// 1,000 child folders are never listed whole; creation is retried while the service asks to
// slow down; the work stops at the next check once the upload is cancelled, suspended or its
// group removed.
//
// It makes no service call of its own: everything comes in through Dependencies. One
// orchestrator serves one folder upload, on the main thread; its owner keeps it alive while an
// operation runs. Two operations running at once may interleave at their suspension points;
// every cache write replaces a whole entry, so the caches stay consistent.
class FolderUploadOrchestrator {
public:
    // Listing pages are this long; a folder is listed whole for at most this many pages.
    static constexpr qint64 kListPageSize = 200;
    static constexpr qint64 kMaxListPages = 5;
    // A folder's creation is tried at most this many times while the service rate-limits it,
    // waiting 1, 2, 3 and 4 s in between.
    static constexpr int kMaxCreateAttempts = 5;
    static inline const QString kExistsWord = QStringLiteral("已存在");
    static constexpr qint64 kFolderExistsCode = 20004;

    struct ChildFolder {
        QString name;
        QString id;
        bool operator==(const ChildFolder &) const = default;
    };
    // One page of a folder's child folders in the service's order, and the total count the
    // listing reported.
    struct ChildFolderPage {
        QList<ChildFolder> folders;
        qint64 totalCount = 0;
    };

    // Every closure must be set. The asynchronous ones may do their work on any thread but
    // resume their caller on the main thread.
    struct Dependencies {
        // The new folder's id; a name that exists already fails with the service's code 20004
        // or a message containing "已存在".
        std::function<QCoro::Task<QString>(QString parentId, QString name)> createFolder;
        std::function<QCoro::Task<ChildFolderPage>(QString parentId, qint64 offset, qint64 limit)> listChildFolders;
        // True while the folder upload is suspended.
        std::function<bool()> isSuspended;
        // False once the upload's group is gone (removed or cancelled).
        std::function<bool()> isGroupAlive;
        // Waits the seconds given; fails with the cancellation error when the token is cancelled.
        std::function<QCoro::Task<void>(double seconds, platform::CancelToken token)> sleep;
    };

    // A folder that was neither found nor created; `underlying` is the error that stopped it.
    class CreationFailure : public std::runtime_error {
    public:
        CreationFailure(QString name, std::exception_ptr underlying);
        QString name;
        std::exception_ptr underlying;
    };

    explicit FolderUploadOrchestrator(Dependencies deps);

    // Finds or creates the folder of every path (components joined by "/") below rootCid,
    // shallowest first, and answers path → folder id for every non-empty path resolved so far
    // (also by earlier calls, which are not looked up again). A path in lookupPaths may exist
    // already and is looked for on the first listing page even under a parent too large to
    // list. Fails with the cancellation error, FolderUploadOrchestratorError, or
    // CreationFailure naming the first folder that failed; paths resolved before stay resolved.
    QCoro::Task<QHash<QString, QString>> ensureFolders(QString rootCid, QStringList relativePaths,
                                                       QSet<QString> lookupPaths, platform::CancelToken token = {});

    // The id of the child folder `name` of parentId, created when none is known. Under a parent
    // too large to list, lookupWhenOversized says whether to look on its first listing page
    // before creating. Fails with the cancellation error, FolderUploadOrchestratorError or the
    // error of the service call that failed.
    QCoro::Task<QString> folderId(QString parentId, QString name, bool lookupWhenOversized,
                                  platform::CancelToken token = {});

private:
    void runCheck(const platform::CancelToken &token) const;
    // The known child folders (name → id) of a folder, listed once; nothing for a folder with
    // more child folders than kMaxListPages pages hold.
    QCoro::Task<std::optional<QHash<QString, QString>>> childFolders(QString folder, platform::CancelToken token);
    QCoro::Task<std::optional<QString>> existingChild(QString parentId, QString name, bool lookupWhenOversized,
                                                      platform::CancelToken token);
    QCoro::Task<QString> createChild(QString parentId, QString name, platform::CancelToken token);
    QCoro::Task<std::optional<QString>> findOnFirstPage(QString folder, QString name, platform::CancelToken token);
    QCoro::Task<std::optional<QString>> findAfterExists(QString parentId, QString name, platform::CancelToken token);
    void recordCreatedChild(const QString &parentId, const QString &name, const QString &cid);

    Dependencies m_deps;
    QHash<QString, QHash<QString, QString>> m_folderMaps;
    QSet<QString> m_oversizedParents;
    // The empty path stands for the receiving folder of the last ensureFolders.
    QHash<QString, QString> m_resolvedRelCids;
};

} // namespace czk

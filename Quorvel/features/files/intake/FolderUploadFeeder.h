#pragma once

#include "CoreZarnKit/upload/FolderUploadOrchestratorError.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadFolderScanner.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quorvel::FilesUploadIntake {

// The part of a folder upload that deals with the upload engine alone: the waiting rules of
// its group and the feeder that hands the folder's files to the engine in batches. It needs
// nothing of the application's windows, so the upload benchmark runs it on a bare engine.

using Entry = czk::UploadFolderScanner::Entry;

// A folder with more files is refused (the scan stops one file past it).
inline constexpr qsizetype kMaxFolderFiles = czk::UploadFolderScanner::maxFileCount;
// A folder deeper than this many levels, itself counted, is refused.
inline constexpr qint64 kMaxFolderLevels = 25;
// Files reach the engine in batches of at most this many.
inline constexpr qsizetype kBatchSize = 500;
// Seconds between looks at a suspended or paused group: the feeder's wait before a batch, and
// the other waits (the waiting rule, the feeder's hand-over, the first file's progress).
inline constexpr double kFeederSuspendedPoll = 0.5;
inline constexpr double kSuspendedPoll = 0.25;
inline constexpr double kFirstFilePoll = 0.25;

// A file's bookmark: its absolute path as UTF-8, empty when nothing is there. Any thread.
QByteArray makeUploadBookmark(const QString &path);

// What holds the groups of one engine: the engine (gone: every wait ends as cancelled), the
// groups the user suspended (none when unset), and the clock the waits run on.
struct GroupHold {
    QPointer<czk::UploadEngine> engine;
    std::function<bool(const QString &groupId)> isSuspendedByUser;
    std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
};

// The waiting rules of one group: a group is held while the user suspended it or the engine
// counts it paused. With checkGroup (the folder upload has a first file, so the group exists in
// the engine from the start) a group that has left the engine's statistics counts as removed by
// the user. Main thread.
class GroupWaiter {
public:
    GroupWaiter(GroupHold hold, QString groupId, bool checkGroup);

    bool isSuspended() const;
    // Whether the engine's statistics hold the group.
    bool isAlive() const;
    // Returns once the group may go on; fails with the cancellation error (also when the engine
    // has gone) or FolderUploadOrchestratorError::groupCancelled.
    QCoro::Task<void> waitWhileGroupSuspended(platform::CancelToken token) const;
    // Runs the operation once when the group may go on; fails at once otherwise (with
    // FolderUploadOrchestratorError::suspended for a held group).
    template<typename T>
    QCoro::Task<T> runUnlessGroupSuspended(platform::CancelToken token, std::function<QCoro::Task<T>()> operation) const
    {
        check(token);
        if (isSuspended())
            throw czk::FolderUploadOrchestratorError::suspended();
        co_return co_await operation();
    }
    // Waits on the hold's clock; false when the wait was cancelled or the engine is gone.
    QCoro::Task<bool> pauseFor(double seconds, platform::CancelToken token) const;

private:
    void check(const platform::CancelToken &token) const;

    GroupHold m_hold;
    QString m_groupId;
    bool m_checkGroup = false;
};

// Hands the entries to the engine as members of the group that wait for their folder, in
// batches of kBatchSize built on the thread pool, holding while the group is suspended or
// paused. True once every batch is in (at once for no entry); false when the token is
// cancelled or the group has left the engine. Main thread.
QCoro::Task<bool> enqueueFolderFilesInBatches(QList<Entry> entries, QString groupId, QString groupName,
                                              GroupHold hold, platform::CancelToken token);

} // namespace quorvel::FilesUploadIntake

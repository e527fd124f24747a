#pragma once

#include "CoreZarnKit/download/DownloadEngineInterface.h"
#include "CoreZarnKit/download/DownloadGroupCompletion.h"
#include "CoreZarnKit/download/DownloadRequest.h"
#include "CoreZarnKit/download/DownloadTaskState.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace czk {

class TransferFailureLogger;

// The download queue: the ordered task list with the rules by which files, requests and folder
// placeholders are added, kept, replaced, sealed and failed. This is the list and its rules
// only; the transfers themselves, the task store and the group statistics come with the
// engine's own subsystem, behind the same members. Main thread only.
class DownloadEngine final : public DownloadEngineInterface {
public:
    // The folder that holds the per-user task store.
    explicit DownloadEngine(QString storeDirectory, TransferFailureLogger *failureLogger = nullptr);

    // Hooks set by the application.
    std::function<bool()> networkReachable;
    std::function<void(const DownloadTaskState &)> onCompleted;
    std::function<void(const DownloadGroupCompletion &)> onGroupFinished;
    TransferFailureLogger *failureLogger = nullptr;

    const QString &storeDirectory() const { return m_storeDirectory; }
    bool integrityCheckEnabled() const { return m_integrityCheckEnabled; }
    qint64 speedLimitBytesPerSec() const { return m_speedLimitBytesPerSec; }
    qint64 maxConcurrent() const { return m_maxConcurrent; }
    std::optional<DownloadTaskState> task(const QString &id) const;
    bool isGroupSealed(const QString &groupId) const { return m_sealedGroups.contains(groupId); }

    // DownloadEngineInterface
    QList<DownloadTaskState> tasks() const override { return m_tasks; }
    void setIntegrityCheckEnabled(bool on) override { m_integrityCheckEnabled = on; }
    void setSpeedLimitBytesPerSec(qint64 limit) override { m_speedLimitBytesPerSec = limit; }
    void setMaxConcurrent(qint64 count) override { m_maxConcurrent = count; }
    void resume(const QStringList &ids) override;

    // One file; a task of that id that is preparing, waiting, running or paused is kept,
    // a completed or failed one replaced. The stale partial file is removed first.
    void addFile(const QString &id, const QString &fileName, qint64 size, const QString &destinationDirectory,
                 std::optional<QString> groupId = std::nullopt, std::optional<QString> groupName = std::nullopt,
                 std::optional<QString> relativePath = std::nullopt,
                 std::optional<QString> expectedSHA1 = std::nullopt);
    // Many files at once, at the front of the list in request order. With restartFinished the
    // rule above applies; without it every id already listed is skipped. Repeated pick codes
    // of one call are added once.
    void addRequests(const QList<DownloadRequest> &requests, std::optional<QString> groupId,
                     std::optional<QString> groupName, bool restartFinished);
    // The task "__folder_download__" + group id that stands for a folder while it is listed.
    void addFolderPlaceholder(const QString &groupId, const QString &name, const QString &destinationDirectory);
    // The group's list is complete: its placeholder goes when the group has members, or is
    // completed (and its folder created) when the folder was empty.
    void sealGroup(const QString &groupId);
    // Seals the group and fails its placeholder with the message.
    void failFolderEnumeration(const QString &groupId, const QString &message);

    // Reloads the tasks of another store folder (none are kept in memory across stores).
    void switchStore(const QString &storeDirectory);
    QCoro::Task<void> prepareForTermination();
    void resumeAfterNetworkRecovery();

    static QString placeholderId(const QString &groupId);

private:
    static bool isActive(DownloadTaskState::Status status);
    qsizetype indexOf(const QString &id) const;
    // A task of that id is preparing, waiting, running or paused: an adder leaves it alone.
    bool hasActiveTask(const QString &id) const;
    // Puts the task first, in place of any task of its id.
    void insertAtFront(const DownloadTaskState &task);
    static void removePartialFile(const QString &destinationPath);

    QString m_storeDirectory;
    QList<DownloadTaskState> m_tasks;
    QSet<QString> m_sealedGroups;
    bool m_integrityCheckEnabled = true;
    qint64 m_speedLimitBytesPerSec = 0;
    qint64 m_maxConcurrent = 3;
    bool m_terminating = false;
};

} // namespace czk

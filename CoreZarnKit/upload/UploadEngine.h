#pragma once

#include "CoreZarnKit/upload/UploadEngineInterface.h"
#include "CoreZarnKit/upload/UploadGroupCompletion.h"
#include "CoreZarnKit/upload/UploadTaskState.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace czk {

class APIError;
class TransferFailureLogger;
class UploadService;

// The upload queue. Here the task list and the intake of single uploads; the transfers, the
// task store, folder uploads and group statistics come with the upload engine's own subsystem,
// behind the same members. Main thread unless a member says otherwise.
class UploadEngine final : public UploadEngineInterface {
public:
    // One file handed to the engine.
    struct UploadItem {
        QUrl fileURL;
        QString targetDirectoryId;
        QString relativePath;
        QString uploadPath;
        // Makes the file addressable again after a restart (here: its path as UTF-8); empty when
        // none could be made.
        QByteArray bookmark;
        std::optional<qint64> size;
        std::optional<QString> shareId;
        bool operator==(const UploadItem &) const = default;
    };

    UploadEngine(UploadService &service, QString storeDirectory);

    // Whether the object storage refused the temporary credentials, so that new ones are
    // worth a try: a server error with code 403 whose message names "InvalidAccessKeyId",
    // "SecurityToken" or "AccessDenied".
    static bool isCredentialError(const APIError &error);

    // Hooks set by the application.
    std::function<bool()> networkReachable;
    std::function<void(const UploadTaskState &)> onCompleted;
    std::function<void(const UploadGroupCompletion &)> onGroupFinished;
    std::function<void(const QString &directoryId)> onDirectorySettled;
    std::function<void(const UploadTaskState &, const std::exception_ptr &)> onFailed;
    TransferFailureLogger *failureLogger = nullptr;

    UploadService &service() const { return m_service; }
    const QString &storeDirectory() const { return m_storeDirectory; }
    const QList<UploadTaskState> &tasks() const { return m_tasks; }
    // The uploads into that cloud folder that have not ended (neither completed, failed nor
    // paused).
    qint64 activeCount(const QString &directoryId) const;
    qint64 speedLimitBytesPerSec() const { return m_speedLimitBytesPerSec; }
    qint64 maxConcurrent() const { return m_maxConcurrent; }

    // One item per URL, in order, built off the main thread: the file's size (0 when it
    // cannot be read), a bookmark, the target and share id given, no relative or upload path.
    // Never fails and does not look into folders.
    static QCoro::Task<QList<UploadItem>> makeItems(QList<QUrl> urls, QString targetDirectoryId,
                                                    std::optional<QString> shareId);
    // Adds the items as single tasks (no group), each with a fresh upper-case UUID.
    void enqueueUngrouped(const QList<UploadItem> &items);

    // UploadEngineInterface
    QList<TaskSummary> taskSummaries() const override;
    void setSpeedLimitBytesPerSec(qint64 limit) override { m_speedLimitBytesPerSec = limit; }
    void setMaxConcurrent(qint64 count) override { m_maxConcurrent = count; }
    void resume(const QStringList &ids) override;

    // Reloads the tasks of another store folder (none are kept in memory across stores).
    void switchStore(const QString &storeDirectory);
    QCoro::Task<void> prepareForTermination();
    void resumeAfterNetworkRecovery();

private:
    UploadService &m_service;
    QString m_storeDirectory;
    QList<UploadTaskState> m_tasks;
    qint64 m_speedLimitBytesPerSec = 0;
    qint64 m_maxConcurrent = 3;
    bool m_terminating = false;
};

} // namespace czk

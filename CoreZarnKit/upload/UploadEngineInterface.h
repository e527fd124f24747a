#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace czk {

// What the transfer preferences and the launch resumer reach of the upload engine, which
// implements it. Main thread only.
class UploadEngineInterface {
public:
    // The members of one upload task that the launch resumer reads.
    struct TaskSummary {
        QString id;
        // The raw status ("preparing", "waiting", "hashing", "running", "paused", "failed",
        // "completed").
        QString status;
        std::optional<QString> groupId;
        // Empty while the remote folder of a folder-upload member has not been created.
        QString targetDirectoryId;
        bool operator==(const TaskSummary &) const = default;
    };

    virtual ~UploadEngineInterface() = default;

    // The engine's tasks, in its order.
    virtual QList<TaskSummary> taskSummaries() const = 0;
    // Bytes per second, 0 for no limit; passed on to the upload rate limiter.
    virtual void setSpeedLimitBytesPerSec(qint64 limit) = 0;
    // Starts waiting uploads up to the new limit.
    virtual void setMaxConcurrent(qint64 count) = 0;
    // Paused and failed tasks among the ids go back to waiting; then the engine pumps.
    virtual void resume(const QStringList &ids) = 0;
};

} // namespace czk

#pragma once

#include "CoreZarnKit/download/DownloadTaskState.h"

#include <QList>
#include <QStringList>

namespace czk {

// What the transfer preferences and the launch resumer reach of the download engine, which
// implements it. Main thread only.
class DownloadEngineInterface {
public:
    virtual ~DownloadEngineInterface() = default;

    // The engine's task list, in its order.
    virtual QList<DownloadTaskState> tasks() const = 0;
    // Finished files are verified against their expected SHA-1 while this is on.
    virtual void setIntegrityCheckEnabled(bool on) = 0;
    // Bytes per second, 0 for no limit; a fresh rate bucket, and held-back segments go on.
    virtual void setSpeedLimitBytesPerSec(qint64 limit) = 0;
    // Starts waiting tasks up to the new limit.
    virtual void setMaxConcurrent(qint64 count) = 0;
    // Paused and failed tasks among the ids go back to waiting; then the engine pumps.
    virtual void resume(const QStringList &ids) = 0;
};

} // namespace czk

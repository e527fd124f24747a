#include "CoreZarnKit/transfercontrol/TransferLaunchResumer.h"

#include "CoreZarnKit/download/DownloadEngineInterface.h"
#include "CoreZarnKit/transfercontrol/TransferPreferences.h"
#include "CoreZarnKit/upload/UploadEngineInterface.h"

#include <QStringList>

namespace czk {

namespace {

bool isPausedOrFailedUpload(const QString &status)
{
    return status == u"paused" || status == u"failed";
}

} // namespace

void TransferLaunchResumer::resumeIfNeeded(bool hasSession, const TransferPreferences &preferences,
                                           DownloadEngineInterface &downloadEngine, UploadEngineInterface &uploadEngine)
{
    if (!hasSession || hasHandledLaunch)
        return;
    // Used up before the preference is looked at: a later login in this run resumes nothing.
    hasHandledLaunch = true;
    if (!preferences.resumeUnfinishedTransfersOnLaunch)
        return;

    using Status = DownloadTaskState::Status;
    QStringList downloads;
    for (const DownloadTaskState &task : downloadEngine.tasks()) {
        if ((task.status == Status::paused || task.status == Status::failed) && !task.isFolderPlaceholder())
            downloads << task.id;
    }
    QStringList uploads;
    for (const auto &task : uploadEngine.taskSummaries()) {
        if (!isPausedOrFailedUpload(task.status))
            continue;
        // A folder-upload member whose remote folder was never created cannot start.
        if (task.groupId && task.targetDirectoryId.isEmpty())
            continue;
        uploads << task.id;
    }
    downloadEngine.resume(downloads);
    uploadEngine.resume(uploads);
}

} // namespace czk

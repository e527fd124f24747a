#include "CoreZarnKit/upload/UploadEngine.h"

// The seams of the multipart path. Until it is in, a file from the threshold on goes up in one
// PUT like a smaller one, and a stored resume state (which nothing here writes) sends its task
// back to the queue to start over.

namespace czk {

QCoro::Task<bool> UploadEngine::startMultipart(QString taskId, QString filePath,
                                               InitUploadResult::NeedUpload destination, platform::CancelToken token)
{
    co_return co_await putWholeFile(taskId, filePath, destination, token);
}

QCoro::Task<bool> UploadEngine::runMultipart(QString taskId, QString filePath, MultipartResumeState resume,
                                             bool listExisting, bool allowRestart,
                                             std::optional<OSSCredentials> credentials, platform::CancelToken token)
{
    Q_UNUSED(filePath);
    Q_UNUSED(resume);
    Q_UNUSED(listExisting);
    Q_UNUSED(allowRestart);
    Q_UNUSED(credentials);
    Q_UNUSED(token);
    resetForRestart(taskId);
    co_return false;
}

} // namespace czk

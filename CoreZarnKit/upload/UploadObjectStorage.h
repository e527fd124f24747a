#pragma once

#include "CoreZarnKit/upload/InitUploadResult.h"
#include "CoreZarnKit/upload/MultipartResumeState.h"
#include "CoreZarnKit/upload/OSSCredentials.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "platform/async/CancelToken.h"
#include "platform/async/SharedTask.h"

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {

class UploadEngine;
class UploadService;

// The object-storage transfer of a run: a file below the threshold goes up in one PUT; from the
// threshold on part by part, every stored part recorded in the task's resume state, so that a
// later run (after a pause, a failure or a crash) lists what the storage holds and sends only
// the parts that neither side has. Each request may refresh refused credentials once; a
// resumed upload that the storage no longer knows starts over from the queue. Holds the
// storage client and the completion requests in flight. Main thread.
class UploadObjectStorage {
public:
    // The answer of a completion request: nothing when the request was given up (a pause
    // during a credential refresh), else the pick code, when the answer carried one.
    using Completion = platform::SharedTask<std::optional<std::optional<QString>>>;

    UploadObjectStorage(UploadEngine &engine, UploadService &service);

    // The object-storage client; a run holds this handle across its requests.
    const std::shared_ptr<OSSUploader> &oss() const { return m_oss; }
    // The object-storage region label every request passes.
    QString storageRegion() const;
    // The bytes the recorded parts of a multipart upload cover, part n counting
    // min(partSize, totalBytes - (n - 1) x partSize) and never below 0.
    static qint64 recordedPartBytes(const MultipartResumeState &resume, qint64 totalBytes);

    // The completion request of the task's upload in flight, if any.
    bool isCompleting(const QString &taskId) const { return m_completing.contains(taskId); }
    std::optional<Completion> completion(const QString &taskId) const;

    // The single PUT of a file below the threshold with one credential refresh; true when the
    // object was stored (its pick code and bytes written into the task). `sha1`: the file's, as
    // its initialisation sent it. A PUT whose answer was lost, or says that the storage kept the
    // object while its callback failed, is settled by the drive's entry of the file in the
    // task's folder (UploadedFileLookup): its pick code completes the task, and without one the
    // task fails with "上传未能完成，请重试"; when the drive cannot be asked it fails as the lost
    // answer did (or as the listing did), never completes.
    // `source`: the file as hashed; the body is read only from it, and a source that changes
    // while it is read fails the task with "源文件已被修改或无法读取".
    QCoro::Task<bool> putWholeFile(QString taskId, QString filePath, InitUploadResult::NeedUpload destination,
                                   OSSUploader::Source source, platform::CancelToken token);
    // Before anything of a task marked answerLost is sent again: asks the drive for the file of
    // its SHA-1 and size in its folder (as a lost answer is settled). True when the drive holds
    // it (its pick code and bytes written into the task; it is complete); false when it does not
    // (the mark is cleared and the upload goes on), or the task stopped running. When the drive
    // cannot be asked, fails as its listing did and the mark stays.
    QCoro::Task<bool> settleLostAnswer(QString taskId, QString filePath, qint64 size, QString sha1,
                                       platform::CancelToken token);
    // Ends the task's multipart upload (`resume`) whose source is gone or no longer a file, at
    // the start of a run: the storage drops it, and once it has, the task forgets it. Nothing
    // fails here but a cancellation: an upload the storage could not be told about (no
    // credentials, no answer) stays in the task for the next run to end. The task's failure is
    // the caller's.
    QCoro::Task<void> endUploadOfLostSource(QString taskId, MultipartResumeState resume, platform::CancelToken token);
    // Initiates a multipart upload for a file from the threshold on and sends it; true when
    // the upload was completed at the service.
    QCoro::Task<bool> startMultipart(QString taskId, QString filePath, InitUploadResult::NeedUpload destination,
                                     OSSUploader::Source source, platform::CancelToken token);
    // Continues a multipart upload from its resume state; true when it was completed at the
    // service, false when the task stopped running or was sent back to the queue. The
    // completion is settled as putWholeFile's PUT is; the source's SHA-1 is worked out from the
    // file when the drive must be asked and it is not given (a resumed upload). Every part is
    // read from the source's file (its identity); one that changes, goes or can no longer be
    // read while the parts go, or before the completion, fails the task with "源文件已被修改或无法读取",
    // the upload ended at the storage and forgotten, so that a retry starts over.
    QCoro::Task<bool> runMultipart(QString taskId, QString filePath, MultipartResumeState resume,
                                   bool listExisting, bool allowRestart, std::optional<OSSCredentials> credentials,
                                   OSSUploader::Source source, platform::CancelToken token);

private:
    UploadEngine &m_engine;
    UploadService &m_uploadService;
    // Keeps its network session alive: a run that holds it may outlive the engine by a turn.
    std::shared_ptr<OSSUploader> m_oss;
    // The completion request of a multipart upload in flight, by task id. A pause lets it
    // finish, since only its answer tells whether the drive now holds the file; a later run of
    // the same task waits for it.
    QHash<QString, Completion> m_completing;
};

} // namespace czk

/*
 * Turns an upload task into its stored JSON object and back, and answers small questions about its
 * status, progress and speed. toJson and decode have to agree on every key and on which fields may
 * be absent. decode fills a local task and returns it only at the end, so a throw leaves the
 * caller with no half-read task.
 */
#include "CoreZarnKit/upload/UploadTaskState.h"

#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

// The enum's number is the index into the text table, so the table must list its texts in the
// order of the enum. Moving a status in one alone would change what stored tasks mean.
QString UploadTaskState::toRaw(Status status)
{
    return TaskStatusTexts::kUpload.at(static_cast<qsizetype>(status));
}

std::optional<UploadTaskState::Status> UploadTaskState::statusFromRaw(const QString &raw)
{
    const qsizetype index = TaskStatusTexts::kUpload.indexOf(raw);
    if (index < 0)
        return std::nullopt;
    return static_cast<Status>(index);
}

// Worded by exclusion: a status added to the enum counts as pending unless it is named here, while
// UploadTaskBook::isActive has to name it to count it.
bool UploadTaskState::isPending(Status status)
{
    return status != Status::completed && status != Status::failed;
}

double UploadTaskState::progress() const
{
    // Guards the division. The result is not capped: 50 of 200 bytes gives 0.25, and more sent
    // than the total gives a value above 1.
    if (totalBytes <= 0)
        return 0;
    return static_cast<double>(sentBytes) / static_cast<double>(totalBytes);
}

std::optional<qint64> UploadTaskState::averageSpeed() const
{
    return averageBytesPerSecond(totalBytes, startedAt, completedAt);
}

nlohmann::json UploadTaskState::toJson() const
{
    using strict::toStd;
    // These nine are written whatever they hold, because decode refuses a task that lacks one. The
    // library makes an object of the list since each entry is a pair that begins with a string.
    nlohmann::json json = {
        {"id", toStd(id)},
        {"fileName", toStd(fileName)},
        {"sourceBookmark", sourceBookmark.toBase64().toStdString()},
        {"sourcePath", toStd(sourcePath)},
        {"targetDirectoryId", toStd(targetDirectoryId)},
        {"totalBytes", totalBytes},
        {"sentBytes", sentBytes},
        {"status", toStd(toRaw(status))},
        {"addedAt", addedAt.seconds},
    };
    // An absent value leaves its key out instead of writing null.
    const auto putText = [&json](const char *key, const std::optional<QString> &value) {
        if (value)
            json[key] = toStd(*value);
    };
    writeKeptText(json, "errorMessage", "errorText", errorMessage);
    putText("pickCode", pickCode);
    if (resume)
        json["resume"] = resume->toJson();
    putText("groupId", groupId);
    putText("groupName", groupName);
    putText("relativePath", relativePath);
    putText("uploadPath", uploadPath);
    putText("resultCid", resultCid);
    putText("shareId", shareId);
    if (answerLost)
        json["answerLost"] = true;
    if (startedAt)
        json["startedAt"] = startedAt->seconds;
    if (completedAt)
        json["completedAt"] = completedAt->seconds;
    return json;
}

UploadTaskState UploadTaskState::decode(const nlohmann::json &value)
{
    using namespace strict;
    requireObject(value, "upload task");
    UploadTaskState task;
    task.id = requiredString(value, "id");
    task.fileName = requiredString(value, "fileName");
    // Without the abort option Qt skips characters outside the alphabet, and a damaged bookmark
    // would turn into other bytes unnoticed. toLatin1 does not hide damage either: a character it
    // cannot hold no longer passes as Base64.
    const auto bookmark = QByteArray::fromBase64Encoding(requiredString(value, "sourceBookmark").toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    if (!bookmark)
        throw JsonDecodingError("upload task: \"sourceBookmark\" is not Base64");
    task.sourceBookmark = *bookmark;
    task.sourcePath = requiredString(value, "sourcePath");
    task.targetDirectoryId = requiredString(value, "targetDirectoryId");
    task.totalBytes = requiredInteger(value, "totalBytes");
    task.sentBytes = requiredInteger(value, "sentBytes");
    const auto status = statusFromRaw(requiredString(value, "status"));
    if (!status)
        throw JsonDecodingError("upload task: unknown \"status\"");
    task.status = *status;
    // Unlike the two dates at the end, this one has no fallback: missing or out of range, it fails
    // the whole task.
    const auto addedAt = optionalNumber(value, "addedAt");
    if (!addedAt)
        throw JsonDecodingError("upload task: \"addedAt\" is missing");
    const auto date = ReferenceDate::fromReferenceSeconds(*addedAt);
    if (!date)
        throw JsonDecodingError("upload task: \"addedAt\" is out of range");
    task.addedAt = *date;
    task.errorMessage = readKeptText(value, "errorMessage", "errorText");
    task.pickCode = optionalString(value, "pickCode");
    // Nothing is caught here, so resume data that throws while decoding fails the task as well.
    if (const auto *resume = optionalMember(value, "resume"))
        task.resume = MultipartResumeState::decode(*resume);
    task.groupId = optionalString(value, "groupId");
    task.groupName = optionalString(value, "groupName");
    task.relativePath = optionalString(value, "relativePath");
    task.uploadPath = optionalString(value, "uploadPath");
    task.resultCid = optionalString(value, "resultCid");
    task.shareId = optionalString(value, "shareId");
    // A missing key reads as false, which matches toJson leaving it out then.
    task.answerLost = optionalBool(value, "answerLost").value_or(false);
    // Kept only by later versions: a value out of range reads as none.
    const auto optionalDate = [&value](const char *key) -> std::optional<ReferenceDate> {
        const auto seconds = optionalNumber(value, key);
        return seconds ? ReferenceDate::fromReferenceSeconds(*seconds) : std::nullopt;
    };
    task.startedAt = optionalDate("startedAt");
    task.completedAt = optionalDate("completedAt");
    return task;
}

} // namespace czk

/*
 * Converts a download task to its stored JSON record and back, and derives values such as progress
 * from its fields. toJson and decode mirror each other key by key, so a field added to one needs
 * the other. Decoding is strict about what identifies and places a task and throws there, but is
 * lenient about the partial file's identity, the start and finish times and the synced progress,
 * where an unusable value falls back to none or to zero counts.
 */
#include "CoreZarnKit/download/DownloadTaskState.h"

#include "CoreZarnKit/download/DownloadPaths.h"

#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

QString DownloadTaskState::toRaw(Status status)
{
    // The enum value is the position in the text table, from preparing at 0 to failed at 5. Table
    // and enum must keep the same order, or stored records would read back with another status.
    return TaskStatusTexts::kDownload.at(static_cast<qsizetype>(status));
}

std::optional<DownloadTaskState::Status> DownloadTaskState::statusFromRaw(const QString &raw)
{
    const qsizetype index = TaskStatusTexts::kDownload.indexOf(raw);
    if (index < 0)
        return std::nullopt;
    return static_cast<Status>(index);
}

bool DownloadTaskState::isFolderPlaceholder() const
{
    return id.startsWith(kFolderPlaceholderPrefix) && groupId.has_value() && !relativePath.has_value();
}

QString DownloadTaskState::partialFilePath() const
{
    return partialPath.value_or(DownloadPaths::partialPath(destinationPath));
}

double DownloadTaskState::progress() const
{
    // Guards the division for placeholders and unknown sizes. The result is not capped: 1200 bytes
    // received of 1000 gives 1.2.
    if (totalBytes <= 0)
        return 0;
    return static_cast<double>(receivedBytes) / static_cast<double>(totalBytes);
}

std::optional<qint64> DownloadTaskState::averageSpeed() const
{
    return averageBytesPerSecond(totalBytes, startedAt, completedAt);
}

nlohmann::json DownloadTaskState::toJson() const
{
    using strict::toStd;
    // nlohmann reads a braced list as an object when every element is a pair that starts with a
    // string; an element of another shape would turn the whole record into an array.
    nlohmann::json json = {
        {"id", toStd(id)},
        {"fileName", toStd(fileName)},
        {"totalBytes", totalBytes},
        {"receivedBytes", receivedBytes},
        {"status", toStd(toRaw(status))},
        {"destinationPath", toStd(destinationPath)},
        {"addedAt", addedAt.seconds},
        {"needsNameResolution", needsNameResolution},
    };
    const auto putText = [&json](const char *key, const std::optional<QString> &value) {
        // Absent texts leave no key at all, while an empty text is still written, so the record
        // keeps the two apart.
        if (value)
            json[key] = toStd(*value);
    };
    writeKeptText(json, "errorMessage", "errorText", errorMessage);
    // An empty list is written as an empty array, which stays distinct from segments that were not
    // planned yet.
    if (segments) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto &segment : *segments)
            list.push_back(segment.toJson());
        json["segments"] = std::move(list);
    }
    putText("groupId", groupId);
    putText("groupName", groupName);
    putText("relativePath", relativePath);
    putText("expectedSHA1", expectedSHA1);
    if (subtitleSource)
        json["subtitleSource"] = subtitleSource->toJson();
    putText("partialPath", partialPath);
    if (partialFileId)
        json["partialFileId"] = {{"device", partialFileId->device}, {"inode", partialFileId->inode}};
    if (startedAt)
        json["startedAt"] = startedAt->seconds;
    if (completedAt)
        json["completedAt"] = completedAt->seconds;
    if (synced) {
        nlohmann::json received = nlohmann::json::array();
        // Only the counts are written, without segment indexes, so their order is what ties them
        // to the task's segments.
        for (const qint64 bytes : synced->segmentReceived)
            received.push_back(bytes);
        json["synced"] = {{"bootId", toStd(synced->bootId)},
                          {"receivedBytes", synced->receivedBytes},
                          {"segments", std::move(received)}};
    }
    return json;
}

DownloadTaskState DownloadTaskState::decode(const nlohmann::json &value)
{
    using namespace strict;
    requireObject(value, "download task");
    // The record is read into a local task, so an exception at any field leaves the caller with no
    // half-filled one.
    DownloadTaskState task;
    task.id = requiredString(value, "id");
    task.fileName = requiredString(value, "fileName");
    task.totalBytes = requiredInteger(value, "totalBytes");
    task.receivedBytes = requiredInteger(value, "receivedBytes");
    const auto status = statusFromRaw(requiredString(value, "status"));
    if (!status)
        throw JsonDecodingError("download task: unknown \"status\"");
    task.status = *status;
    task.destinationPath = requiredString(value, "destinationPath");
    const auto addedAt = optionalNumber(value, "addedAt");
    // The two checks tell apart a date that is missing or null from a number that cannot be a
    // date. Unlike the other dates, this one is required, so both cases reject the record.
    if (!addedAt)
        throw JsonDecodingError("download task: \"addedAt\" is missing");
    const auto date = ReferenceDate::fromReferenceSeconds(*addedAt);
    if (!date)
        throw JsonDecodingError("download task: \"addedAt\" is out of range");
    task.addedAt = *date;
    task.errorMessage = readKeptText(value, "errorMessage", "errorText");
    task.segments = optionalArray<DownloadSegment>(value, "segments");
    task.groupId = optionalString(value, "groupId");
    task.groupName = optionalString(value, "groupName");
    task.relativePath = optionalString(value, "relativePath");
    task.needsNameResolution = optionalBool(value, "needsNameResolution").value_or(false);
    task.expectedSHA1 = optionalString(value, "expectedSHA1");
    if (const auto *source = optionalMember(value, "subtitleSource"))
        task.subtitleSource = SubtitleDownloadSource::decode(*source);
    task.partialPath = optionalString(value, "partialPath");
    // Kept only by later versions; one that does not read names no file, and the partial file
    // is then judged by its kind alone.
    if (const auto *id = optionalMember(value, "partialFileId"); id && id->is_object()) {
        // The sign is checked only for values held as signed. nlohmann keeps large positive
        // numbers as unsigned, and reading 9223372036854775808 as qint64 would make it look
        // negative and refuse a valid inode. Fractions, texts and negative numbers give nothing.
        const auto unsignedMember = [id](const char *key) -> std::optional<quint64> {
            const auto found = id->find(key);
            if (found == id->end() || !found->is_number_integer()
                || (!found->is_number_unsigned() && found->get<qint64>() < 0))
                return std::nullopt;
            return found->get<quint64>();
        };
        const auto device = unsignedMember("device");
        const auto inode = unsignedMember("inode");
        // Device and inode identify a file only together, so one without the other is dropped.
        if (device && inode)
            task.partialFileId = DownloadPartialFileId{*device, *inode};
    }
    // Kept only by later versions: a value out of range reads as none.
    const auto optionalDate = [&value](const char *key) -> std::optional<ReferenceDate> {
        const auto seconds = optionalNumber(value, key);
        return seconds ? ReferenceDate::fromReferenceSeconds(*seconds) : std::nullopt;
    };
    task.startedAt = optionalDate("startedAt");
    task.completedAt = optionalDate("completedAt");
    if (const auto *synced = optionalMember(value, "synced")) {
        // A part that does not read trusts nothing beyond the synced bytes it cannot tell:
        // none, whatever boot starts next.
        DownloadSyncedProgress progress;
        try {
            progress.bootId = requiredString(*synced, "bootId");
            progress.receivedBytes = requiredInteger(*synced, "receivedBytes");
            const auto *list = optionalMember(*synced, "segments");
            // A missing or null list is accepted and leaves no synced bytes for any segment; only
            // a value of another type counts as unreadable.
            if (list && !list->is_array())
                throw JsonDecodingError("download task: \"synced\" segments are not a list");
            if (list) {
                for (const auto &bytes : *list) {
                    if (!bytes.is_number_integer())
                        throw JsonDecodingError("download task: \"synced\" segment is not a number");
                    progress.segmentReceived << bytes.get<qint64>();
                }
            }
        } catch (const std::exception &) {
            // The fields are filled one by one, so a failure can come late. With receivedBytes
            // 4096 and segments [1024, "x"], the second segment throws after 4096 and 1024 were
            // stored; the reset drops both, so no half-read progress is believed.
            progress = DownloadSyncedProgress();
        }
        // Set even after a failed read, so the record still shows that its counts ran ahead of the
        // synced bytes. Leaving it absent would make those counts look fully synced.
        task.synced = progress;
    }
    return task;
}

} // namespace czk

/*
 * Reads viewing-history and received-file entries from JSON and converts them into the FileItem
 * the file lists use. Each decode() checks for an object, lets decodeShared() fill the common
 * members and then reads its own. Each toFileItem() likewise starts from commonItem() and then
 * sets or overrides what its kind of entry adds. Absent members stay empty optionals until the
 * conversion, which picks the defaults.
 */
#include "CoreZarnKit/files/HistoryEntry.h"

#include "CoreZarnKit/files/RawEntry.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

namespace {

template<typename Wrapper>
std::optional<Wrapper> lenient(const nlohmann::json &object, const char *key)
{
    return decodeOptionalMember<Wrapper>(object, key);
}

std::optional<QDateTime> historyDate(const std::optional<FlexibleInt> &seconds)
{
    return seconds ? positiveUnixSeconds(seconds->value) : std::nullopt;
}

// An absent flag counts as off, and so does a number other than 1, such as 2.
bool isOne(const std::optional<FlexibleInt> &value)
{
    return value && value->value == 1;
}

// The shared members, read before an entry's own ones. Only the text members can fail,
// so the first of those that is of another JSON type names the error.
void decodeShared(HistoryFileFields &e, const nlohmann::json &v)
{
    e.id = lenient<FlexibleID>(v, "id");
    e.fileId = lenient<FlexibleID>(v, "file_id");
    e.parentId = lenient<FlexibleID>(v, "parent_id");
    e.fileName = strict::optionalString(v, "file_name");
    e.fileCategory = lenient<FlexibleInt>(v, "file_category");
    e.fileSize = lenient<FlexibleInt>(v, "file_size");
    e.sha1 = strict::optionalString(v, "sha1");
    e.pickCode = strict::optionalString(v, "pick_code");
    e.createTime = lenient<FlexibleInt>(v, "create_time");
    e.updateTime = lenient<FlexibleInt>(v, "update_time");
    e.isv = lenient<FlexibleInt>(v, "isv");
    e.ico = strict::optionalString(v, "ico");
    e.thumb = strict::optionalString(v, "thumb");
    e.playLong = lenient<FlexibleInt>(v, "play_long");
    e.vdi = lenient<FlexibleInt>(v, "vdi");
}

// The fields history and received entries fill alike.
FileItem commonItem(const HistoryFileFields &e)
{
    FileItem item;
    // An entry without a category is treated as a file, since only a present 0 marks a folder.
    const bool isFolder = e.fileCategory && e.fileCategory->value == 0;
    const bool isVideo = isOne(e.isv);
    item.id = e.fileId ? e.fileId->value : QString();
    item.parentId = e.parentId ? e.parentId->value : QString();
    item.name = e.fileName.value_or(QString());
    item.isFolder = isFolder;
    item.size = e.fileSize ? e.fileSize->value : 0;
    // Both times come from create_time; update_time fills updateTime alone.
    item.modifiedTime = historyDate(e.createTime);
    item.createTime = item.modifiedTime;
    item.updateTime = historyDate(e.updateTime);
    // The extension prefers a non-empty ico and falls back to the name; a folder keeps the
    // default.
    if (!isFolder)
        item.ext = e.ico && !e.ico->isEmpty() ? *e.ico : fileNameExtension(item.name);
    item.sha1 = e.sha1;
    item.pickCode = e.pickCode;
    if (e.thumb && !e.thumb->isEmpty())
        item.thumbURL = strict::urlFromText(*e.thumb);
    // Length and definition are copied only when isv is 1, even if other entries carry the
    // members.
    if (isVideo) {
        if (e.playLong)
            item.playDuration = e.playLong->value;
        if (e.vdi)
            item.videoDefinition = e.vdi->value;
    }
    if (e.id)
        item.historyId = e.id->value;
    return item;
}

} // namespace

HistoryEntry HistoryEntry::decode(const nlohmann::json &v)
{
    strict::requireObject(v, "history entry");
    HistoryEntry e;
    decodeShared(e, v);
    e.isMark = lenient<FlexibleInt>(v, "is_mark");
    e.currentTime = lenient<FlexibleInt>(v, "current_time");
    return e;
}

FileItem HistoryEntry::toFileItem() const
{
    FileItem item = commonItem(*this);
    item.isStarred = isOne(isMark);
    item.watchedSeconds = currentTime ? currentTime->value : 0;
    return item;
}

ReceiveEntry ReceiveEntry::decode(const nlohmann::json &v)
{
    strict::requireObject(v, "received entry");
    ReceiveEntry e;
    // Shared members go first: if both sha1 and share_state_text have the wrong type, the error
    // names sha1.
    decodeShared(e, v);
    e.ism = lenient<FlexibleInt>(v, "ism");
    e.isp = lenient<FlexibleInt>(v, "isp");
    e.shareState = lenient<FlexibleInt>(v, "share_state");
    e.shareStateText = strict::optionalString(v, "share_state_text");
    e.parentName = strict::optionalString(v, "parent_name");
    return e;
}

FileItem ReceiveEntry::toFileItem() const
{
    FileItem item = commonItem(*this);
    // A missing or empty file_id is replaced by the entry's own id: with no file_id and id "7",
    // both item.id and historyId are "7".
    if (fileId && !fileId->value.isEmpty())
        item.id = fileId->value;
    else
        item.id = id ? id->value : QString();
    item.isStarred = isOne(ism);
    item.isHidden = isOne(isp);
    if (shareState)
        item.receiveState = shareState->value;
    // The service's own text wins; without it the text is derived from the state number, and with
    // neither the field keeps its default.
    if (shareStateText && !shareStateText->isEmpty())
        item.receiveStateText = *shareStateText;
    else if (shareState)
        item.receiveStateText = receiveStateText(shareState->value);
    item.parentName = parentName;
    item.isMultiFile = fileCategory && fileCategory->value == 2;
    return item;
}

} // namespace czk

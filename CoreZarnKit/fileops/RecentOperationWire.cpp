/*
 * Reads the JSON answers of the recent-operations calls into raw records, then turns those into
 * the records the rest of the program uses. Each decode walks an object's members, fills the
 * optionals it knows and passes over unknown keys; a wrong shape throws. The conversions
 * afterwards apply defaults and derive values without seeing JSON again. Decoding nests from page
 * data to groups to items, so an error in one item ends the decode of the whole answer.
 */
#include "CoreZarnKit/fileops/RecentOperationWire.h"

#include "CoreZarnKit/files/RawEntry.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <string_view>

namespace czk::recentops {

namespace {

// Walks the members of an object, skipping null ones, and hands each to `read` with its key.
template<typename Read>
void forEachMember(const nlohmann::json &object, const char *what, Read read)
{
    // An array could be iterated too, but key() throws for its elements, so the object test has to
    // come before the loop.
    strict::requireObject(object, what);
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Skipping null here leaves the optional unset, just as a missing key does; otherwise
        // text() and decodeList() would throw for it. The key view points into `object` and is
        // valid while `read` runs.
        if (!it.value().is_null())
            read(std::string_view(it.key()), it.value());
    }
}

// Throws instead of converting, so a number such as 12 in a text member is an error. The key
// serves only the message.
QString text(const nlohmann::json &value, std::string_view key)
{
    if (!value.is_string())
        throw JsonDecodingError("member \"" + std::string(key) + "\" is not a string");
    return strict::toQString(value);
}

// When an element's decode throws, the partly filled list is lost with it, so a caller gets every
// element or an exception, not a shortened list.
template<typename Record>
QList<Record> decodeList(const nlohmann::json &value, std::string_view key)
{
    if (!value.is_array())
        throw JsonDecodingError("member \"" + std::string(key) + "\" is not an array");
    QList<Record> records;
    records.reserve(qsizetype(value.size()));
    for (const auto &element : value)
        records.append(Record::decode(element));
    return records;
}

std::optional<qint64> valueOf(const std::optional<FlexibleInt> &member)
{
    return member ? std::optional<qint64>(member->value) : std::nullopt;
}

// The instant of a Unix-seconds member when it is above 0.
std::optional<QDateTime> positiveTime(const std::optional<FlexibleInt> &member)
{
    return member ? positiveUnixSeconds(member->value) : std::nullopt;
}

// Makes an empty text count as missing, so callers need one test for both.
std::optional<QString> nonEmpty(const std::optional<QString> &member)
{
    return member && !member->isEmpty() ? member : std::nullopt;
}

} // namespace

RawItem RawItem::decode(const nlohmann::json &object)
{
    RawItem r;
    forEachMember(object, "recent operation item", [&](std::string_view k, const nlohmann::json &v) {
        if (k == "id")
            r.id = FlexibleID::decode(v);
        else if (k == "file_id")
            r.fileId = FlexibleID::decode(v);
        else if (k == "parent_id")
            r.parentId = FlexibleID::decode(v);
        else if (k == "file_name")
            r.fileName = text(v, k);
        else if (k == "file_category")
            r.fileCategory = FlexibleInt::decode(v);
        else if (k == "file_type")
            r.fileType = FlexibleInt::decode(v);
        else if (k == "file_size")
            r.fileSize = FlexibleInt::decode(v);
        else if (k == "sha1")
            r.sha1 = text(v, k);
        else if (k == "pick_code")
            r.pickCode = text(v, k);
        else if (k == "update_time")
            r.updateTime = FlexibleInt::decode(v);
        else if (k == "create_time")
            r.createTime = FlexibleInt::decode(v);
        else if (k == "source")
            r.source = text(v, k);
        else if (k == "iv")
            r.iv = FlexibleInt::decode(v);
        else if (k == "isv")
            r.isv = FlexibleInt::decode(v);
        else if (k == "is_mark")
            r.isMark = FlexibleInt::decode(v);
        else if (k == "parent_name")
            r.parentName = text(v, k);
        else if (k == "ico")
            r.ico = text(v, k);
        else if (k == "d_img")
            r.dImg = text(v, k);
        else if (k == "thumb_l")
            r.thumbL = text(v, k);
        else if (k == "play_long")
            r.playLong = FlexibleInt::decode(v);
        else if (k == "vdi")
            r.vdi = FlexibleInt::decode(v);
        else if (k == "current_time")
            r.currentTime = FlexibleInt::decode(v);
        else if (k == "old_file_name")
            r.oldFileName = text(v, k);
    });
    return r;
}

// Both members stay optional here; toPage drops a tab that lacks either.
RawTab RawTab::decode(const nlohmann::json &object)
{
    RawTab r;
    forEachMember(object, "recent operation tab", [&](std::string_view k, const nlohmann::json &v) {
        if (k == "type")
            r.type = FlexibleInt::decode(v);
        else if (k == "name")
            r.name = text(v, k);
    });
    return r;
}

RawGroup RawGroup::decode(const nlohmann::json &object)
{
    RawGroup r;
    forEachMember(object, "recent operation group", [&](std::string_view k, const nlohmann::json &v) {
        if (k == "total")
            r.total = FlexibleInt::decode(v);
        else if (k == "update_time")
            r.updateTime = FlexibleInt::decode(v);
        else if (k == "source")
            r.source = text(v, k);
        else if (k == "date")
            r.date = text(v, k);
        else if (k == "behavior_type")
            r.behaviorType = text(v, k);
        else if (k == "tab_title")
            r.tabTitle = text(v, k);
        else if (k == "relation_id")
            r.relationId = text(v, k);
        else if (k == "items")
            r.items = decodeList<RawItem>(v, k);
    });
    return r;
}

RawData RawData::decode(const nlohmann::json &object)
{
    RawData r;
    forEachMember(object, "recent operations", [&](std::string_view k, const nlohmann::json &v) {
        if (k == "count")
            r.count = FlexibleInt::decode(v);
        else if (k == "last_data")
            r.lastData = text(v, k);
        else if (k == "list")
            r.list = decodeList<RawGroup>(v, k);
        else if (k == "operation_type")
            r.operationType = decodeList<RawTab>(v, k);
    });
    return r;
}

// Shares RawItem with the groups, so a file listed by the items call and one inside a group follow
// the same decoding rules.
ItemsData ItemsData::decode(const nlohmann::json &object)
{
    ItemsData r;
    forEachMember(object, "recent operation items", [&](std::string_view k, const nlohmann::json &v) {
        if (k == "count")
            r.count = FlexibleInt::decode(v);
        else if (k == "list")
            r.list = decodeList<RawItem>(v, k);
    });
    return r;
}

OptionData OptionData::decode(const nlohmann::json &object)
{
    OptionData r;
    forEachMember(object, "recording option", [&](std::string_view k, const nlohmann::json &v) {
        if (k == "open_life")
            r.openLife = FlexibleInt::decode(v);
    });
    return r;
}

// The order of steps matters: the modified time needs both converted times, and the extension
// needs the name and the folder flag set before it.
RecentOperationItem toItem(const RawItem &raw)
{
    FileItem file;
    file.id = raw.fileId ? raw.fileId->value : QString();
    file.parentId = raw.parentId ? raw.parentId->value : QString();
    file.name = raw.fileName.value_or(QString());
    // A present category of 0 makes a folder; a missing category reads as a file.
    file.isFolder = raw.fileCategory && raw.fileCategory->value == 0;
    file.size = raw.fileSize ? raw.fileSize->value : 0;
    file.createTime = positiveTime(raw.createTime);
    file.updateTime = positiveTime(raw.updateTime);
    // With update_time 0 and create_time 1700000000, updateTime stays none and the modified time
    // is the creation time. With neither above 0 it is none as well.
    file.modifiedTime = file.updateTime ? file.updateTime : file.createTime;
    // A non-empty "ico" wins over the extension taken from the name. Folders skip this, so a
    // folder named "v1.2" gets no extension from its name.
    if (!file.isFolder)
        file.ext = raw.ico && !raw.ico->isEmpty() ? *raw.ico : fileNameExtension(file.name);
    file.sha1 = raw.sha1;
    file.pickCode = raw.pickCode;
    // Exactly 1 means starred; a missing mark, 0 or 2 does not.
    file.isStarred = raw.isMark && raw.isMark->value == 1;
    // "thumb_l" comes first and "d_img" steps in when it is missing or empty. With neither,
    // thumbURL keeps its default.
    if (const auto address = nonEmpty(raw.thumbL) ? raw.thumbL : nonEmpty(raw.dImg))
        file.thumbURL = strict::urlFromText(*address);
    file.playDuration = valueOf(raw.playLong);
    file.watchedSeconds = raw.currentTime ? raw.currentTime->value : 0;
    // A present "iv" decides, even when it is 0; "isv" stands in only for a missing one.
    const qint64 videoFlag = raw.iv ? raw.iv->value : raw.isv ? raw.isv->value : 0;
    // With iv 0 and isv 1 the flag is 0 and "vdi" is ignored; with iv missing and isv 1 it is
    // used. A flag of 1 without "vdi" still gives no definition.
    if (videoFlag == 1)
        file.videoDefinition = valueOf(raw.vdi);
    // The entry's own "id" goes to historyId, while file.id was taken from "file_id"; the two must
    // not be swapped.
    if (raw.id)
        file.historyId = raw.id->value;
    file.parentName = nonEmpty(raw.parentName);
    return RecentOperationItem{file, nonEmpty(raw.oldFileName)};
}

RecentOperationGroup toGroup(const RawGroup &raw)
{
    RecentOperationGroup group;
    // A total the service gives wins even when it is 0 or differs from the list: total 5 with 2
    // items stays 5. Without one, the list's size is used, or 0 when there is no list.
    group.total = raw.total ? raw.total->value : (raw.items ? raw.items->size() : 0);
    group.updateTime = positiveTime(raw.updateTime);
    group.source = raw.source.value_or(QString());
    group.date = raw.date.value_or(QString());
    group.behaviorType = raw.behaviorType.value_or(QString());
    group.tabTitle = raw.tabTitle.value_or(QString());
    group.relationId = raw.relationId.value_or(QString());
    if (raw.items) {
        for (const RawItem &item : *raw.items)
            group.items.append(toItem(item));
    }
    return group;
}

RecentOperationsPage toPage(const std::optional<RawData> &raw)
{
    RecentOperationsPage page;
    if (!raw)
        return page;
    if (raw->list) {
        for (const RawGroup &group : *raw->list)
            page.groups.append(toGroup(group));
    }
    if (raw->operationType) {
        for (const RawTab &tab : *raw->operationType) {
            // A tab lacking its type or name is left out and the others are kept. A type of 0 or
            // an empty name is present, so it passes.
            if (tab.type && tab.name)
                page.tabs.append(RecentOperationTab{tab.type->value, *tab.name});
        }
    }
    // Has to follow the loop over the groups, since their number is the fallback count.
    page.count = raw->count ? raw->count->value : page.groups.size();
    // An empty cursor is passed on as it is; fetchOperations leaves it out when it sends the next
    // request.
    page.lastData = raw->lastData;
    return page;
}

} // namespace czk::recentops

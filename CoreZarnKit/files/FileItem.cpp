/*
 * Compares file records, names their video definition and converts them to and from stored JSON.
 * The small put helpers leave out absent optionals, and decode reads a left-out member back as
 * absent, so absence survives a round trip without null values. Equality, toJson and decode each
 * spell out the fields by hand: a new field has to be added to all three, or it is ignored in
 * comparisons or lost in storage.
 */
#include "CoreZarnKit/files/FileItem.h"

#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

namespace {

// An absent text differs from a present empty one. After the first check both sides are present or
// both absent, so testing `a` alone is enough before dereferencing the two.
bool sameOptionalText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameText(*a, *b);
}

// Compares the encoded bytes, the same form toJson stores, and treats absence as sameOptionalText
// does.
bool sameURL(const std::optional<QUrl> &a, const std::optional<QUrl> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || a->toEncoded() == b->toEncoded();
}

void putDate(nlohmann::json &object, const char *key, const std::optional<QDateTime> &date)
{
    if (date)
        object[key] = strict::referenceSeconds(*date);
}

void putText(nlohmann::json &object, const char *key, const std::optional<QString> &text)
{
    if (text)
        object[key] = text->toStdString();
}

void putInteger(nlohmann::json &object, const char *key, const std::optional<qint64> &value)
{
    if (value)
        object[key] = *value;
}

// The counterpart of putDate. A missing member gives no date, but a number that no date can
// represent throws, so damaged data is not mistaken for an absent time.
std::optional<QDateTime> readDate(const nlohmann::json &object, const char *key)
{
    auto seconds = strict::optionalNumber(object, key);
    if (!seconds)
        return std::nullopt;
    auto date = strict::dateFromReferenceSeconds(*seconds);
    if (!date)
        throw JsonDecodingError(std::string("member \"") + key + "\" is not a representable date");
    return date;
}

} // namespace

bool FileItem::operator==(const FileItem &o) const
{
    // Texts go through sameText, so two spellings of one accented letter count as equal. QDateTime
    // compares instants, so the same moment given in two time zones is equal too.
    return sameText(id, o.id) && sameText(parentId, o.parentId) && sameText(name, o.name) && isFolder == o.isFolder
           && size == o.size && modifiedTime == o.modifiedTime && createTime == o.createTime
           && updateTime == o.updateTime && openTime == o.openTime && sameText(ext, o.ext)
           && sameOptionalText(sha1, o.sha1) && sameOptionalText(pickCode, o.pickCode) && isStarred == o.isStarred
           && isTop == o.isTop && isHidden == o.isHidden && labels == o.labels && starTime == o.starTime
           && sameURL(thumbURL, o.thumbURL) && playDuration == o.playDuration && watchedSeconds == o.watchedSeconds
           && videoDefinition == o.videoDefinition && score == o.score && hasRemark == o.hasRemark
           && showsPlayDuration == o.showsPlayDuration && sameOptionalText(historyId, o.historyId)
           && receiveState == o.receiveState && sameOptionalText(receiveStateText, o.receiveStateText)
           && sameOptionalText(parentName, o.parentName) && isMultiFile == o.isMultiFile && isShared == o.isShared;
}

std::optional<QString> FileItem::definitionLabel() const
{
    // The folder check comes first, so a folder gets no label even if it carries a code. For a
    // file, code 4 gives "1080P" and code 6 falls to the default and gives nothing.
    if (isFolder || !videoDefinition)
        return std::nullopt;
    switch (*videoDefinition) {
    case 1:
        return QStringLiteral("标清");
    case 2:
        return QStringLiteral("高清");
    case 3:
        return QStringLiteral("超清");
    case 4:
        return QStringLiteral("1080P");
    case 5:
        return QStringLiteral("4K");
    case 100:
        return QStringLiteral("原画");
    default:
        return std::nullopt;
    }
}

nlohmann::json FileItem::toJson() const
{
    nlohmann::json o = nlohmann::json::object();
    o["id"] = id.toStdString();
    o["parentId"] = parentId.toStdString();
    o["name"] = name.toStdString();
    o["isFolder"] = isFolder;
    o["size"] = size;
    putDate(o, "modifiedTime", modifiedTime);
    putDate(o, "createTime", createTime);
    putDate(o, "updateTime", updateTime);
    putDate(o, "openTime", openTime);
    o["ext"] = ext.toStdString();
    putText(o, "sha1", sha1);
    putText(o, "pickCode", pickCode);
    o["isStarred"] = isStarred;
    o["isTop"] = isTop;
    o["isHidden"] = isHidden;
    // Built as an explicit array so that a record without labels stores [] and not null; decode
    // requires an array here.
    nlohmann::json labelArray = nlohmann::json::array();
    for (const auto &label : labels)
        labelArray.push_back(label.toJson());
    o["labels"] = std::move(labelArray);
    putDate(o, "starTime", starTime);
    if (thumbURL)
        o["thumbURL"] = QString::fromUtf8(thumbURL->toEncoded()).toStdString();
    // Presence decides, not the value: a duration of 0 is written as 0 and stays distinct from an
    // unknown one.
    putInteger(o, "playDuration", playDuration);
    o["watchedSeconds"] = watchedSeconds;
    putInteger(o, "videoDefinition", videoDefinition);
    o["score"] = score;
    o["hasRemark"] = hasRemark;
    o["showsPlayDuration"] = showsPlayDuration;
    putText(o, "historyId", historyId);
    putInteger(o, "receiveState", receiveState);
    putText(o, "receiveStateText", receiveStateText);
    putText(o, "parentName", parentName);
    o["isMultiFile"] = isMultiFile;
    o["isShared"] = isShared;
    return o;
}

FileItem FileItem::decode(const nlohmann::json &v)
{
    using namespace strict;
    requireObject(v, "file record");
    FileItem item;
    // Members are read in a fixed order into a local record, and the first bad one throws, so a
    // caller never receives a half-filled item.
    item.id = requiredString(v, "id");
    item.parentId = requiredString(v, "parentId");
    item.name = requiredString(v, "name");
    item.isFolder = requiredBool(v, "isFolder");
    item.size = requiredInteger(v, "size");
    item.modifiedTime = readDate(v, "modifiedTime");
    item.createTime = readDate(v, "createTime");
    item.updateTime = readDate(v, "updateTime");
    item.openTime = readDate(v, "openTime");
    item.ext = requiredString(v, "ext");
    item.sha1 = optionalString(v, "sha1");
    item.pickCode = optionalString(v, "pickCode");
    item.isStarred = requiredBool(v, "isStarred");
    item.isTop = requiredBool(v, "isTop");
    item.isHidden = requiredBool(v, "isHidden");
    // The array itself is required, while the members inside each label follow the more lenient
    // rules of FileLabel::decode.
    item.labels = FileLabel::decodeList(requiredArray(v, "labels"));
    item.starTime = readDate(v, "starTime");
    // A record may lack a thumbnail, but text that does not form a URL fails the whole record
    // instead of just dropping the picture.
    if (auto text = optionalString(v, "thumbURL")) {
        item.thumbURL = urlFromText(*text);
        if (!item.thumbURL)
            throw JsonDecodingError("member \"thumbURL\" is not a URL");
    }
    item.playDuration = optionalInteger(v, "playDuration");
    item.watchedSeconds = requiredInteger(v, "watchedSeconds");
    item.videoDefinition = optionalInteger(v, "videoDefinition");
    item.score = requiredInteger(v, "score");
    item.hasRemark = requiredBool(v, "hasRemark");
    item.showsPlayDuration = requiredBool(v, "showsPlayDuration");
    item.historyId = optionalString(v, "historyId");
    item.receiveState = optionalInteger(v, "receiveState");
    item.receiveStateText = optionalString(v, "receiveStateText");
    item.parentName = optionalString(v, "parentName");
    item.isMultiFile = requiredBool(v, "isMultiFile");
    item.isShared = requiredBool(v, "isShared");
    return item;
}

} // namespace czk

/*
 * Turns the service's JSON answers into records with optional members, and some of those records
 * into the values callers get. Every decoder first insists on an object, then picks a strict or a
 * lenient reader for each member, and that choice decides how an oddly typed member is treated.
 * The decode functions take a whole answer, while the from_json overloads fill an envelope payload
 * in place. For properties, cover counts and exports, defaults are applied only in the last step,
 * so absence stays visible until then.
 */
#include "CoreZarnKit/fileops/FileOperationAnswers.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/NumericText.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk::answers {

namespace {

// Gives a null pointer both for a missing member and for an explicit JSON null, so the readers
// built on it know one kind of absence. The pointer refers into the object and must not outlive
// it.
const nlohmann::json *member(const nlohmann::json &object, const char *key)
{
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// An absent member gives nothing rather than 0, so callers can tell a missing count from a count
// of zero.
std::optional<qint64> lenientInt(const nlohmann::json &object, const char *key)
{
    const auto *value = member(object, key);
    return value ? std::optional<qint64>(FlexibleInt::decode(*value).value) : std::nullopt;
}

std::optional<QString> lenientText(const nlohmann::json &object, const char *key)
{
    const auto *value = member(object, key);
    return value ? std::optional<QString>(FlexibleString::decode(*value).value) : std::nullopt;
}

// A string, else an integer number written in decimal, else nothing.
std::optional<QString> stringOrInteger(const nlohmann::json &object, const char *key)
{
    const auto *value = member(object, key);
    if (!value)
        return std::nullopt;
    // A string is kept as written, so "007" keeps its zeros, while the number 7 becomes "7".
    if (value->is_string())
        return strict::toQString(*value);
    if (auto whole = jsonWholeNumber(*value))
        return QString::number(*whole);
    return std::nullopt;
}

} // namespace

// An answer without a state counts as failed: success has to be stated. The number 2 reads as
// true, 0 as false.
bool lenientState(const nlohmann::json &object)
{
    const auto *state = member(object, "state");
    if (!state)
        return false;
    if (state->is_boolean())
        return state->get<bool>();
    if (auto whole = jsonWholeNumber(*state))
        return *whole != 0;
    return false;
}

// The three ids are kept side by side without choosing one, and a false state does not throw here,
// so the caller can still read the error members.
AddFolderResponse AddFolderResponse::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "answer");
    AddFolderResponse r;
    r.state = lenientState(value);
    r.errnoCode = lenientInt(value, "errno");
    r.error = lenientString(value, "error");
    r.cid = lenientText(value, "cid");
    r.fileId = lenientText(value, "file_id");
    r.categoryId = lenientText(value, "category_id");
    return r;
}

MoveProgressResponse MoveProgressResponse::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "answer");
    return {lenientState(value), lenientInt(value, "progress")};
}

FolderPlayLengthResponse FolderPlayLengthResponse::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "answer");
    FolderPlayLengthResponse r;
    // A missing "data" leaves the map unset, while an empty object gives an empty map; the two
    // stay distinct for the caller.
    if (const auto *data = strict::optionalMember(value, "data")) {
        if (!data->is_object())
            throw JsonDecodingError("member \"data\" is not an object");
        QMap<QString, qint64> lengths;
        for (auto it = data->begin(); it != data->end(); ++it)
            lengths.insert(QString::fromStdString(it.key()), FlexibleInt::decode(it.value()).value);
        r.data = std::move(lengths);
    }
    return r;
}

DescriptionResponse DescriptionResponse::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "answer");
    return {strict::optionalString(value, "desc")};
}

// Counts and times go through the lenient readers, since they may come as numbers or as text;
// names, hashes and the size text use the strict string reader, where a wrong type fails the whole
// answer.
PropertiesResponse PropertiesResponse::decode(const nlohmann::json &v)
{
    using namespace strict;
    requireObject(v, "answer");
    PropertiesResponse r;
    r.count = lenientInt(v, "count");
    r.size = optionalString(v, "size");
    r.folderCount = lenientInt(v, "folder_count");
    r.playLong = lenientInt(v, "play_long");
    r.showPlayLong = lenientInt(v, "show_play_long");
    r.ptime = lenientText(v, "ptime");
    r.ctime = lenientText(v, "ctime");
    r.utime = lenientText(v, "utime");
    r.openTime = lenientInt(v, "open_time");
    r.rtime = lenientText(v, "rtime");
    r.fileName = optionalString(v, "file_name");
    r.pickCode = optionalString(v, "pick_code");
    r.sha1 = optionalString(v, "sha1");
    r.isMark = lenientText(v, "is_mark");
    r.score = lenientInt(v, "score");
    r.desc = optionalString(v, "desc");
    r.fileCategory = lenientText(v, "file_category");
    if (const auto *fl = optionalMember(v, "fl"))
        r.fl = FileLabel::decodeList(*fl);
    if (const auto *paths = optionalMember(v, "paths")) {
        if (!paths->is_array())
            throw JsonDecodingError("member \"paths\" is not an array");
        // The steps keep the order of the answer, which fileProperties later relies on for the
        // path text. One element that is not an object fails the answer.
        QList<PropertiesPath> steps;
        for (const auto &element : *paths) {
            requireObject(element, "path");
            steps.append({lenientText(element, "file_id"), optionalString(element, "file_name")});
        }
        r.paths = std::move(steps);
    }
    return r;
}

SearchResponse SearchResponse::decode(const nlohmann::json &v, bool labelSearch)
{
    using namespace strict;
    requireObject(v, "answer");
    SearchResponse r;
    r.state = requiredBool(v, "state");
    r.error = optionalString(v, "error");
    r.errNo = optionalInteger(v, "errNo");
    // For a label search these three members are not read at all, so their content cannot fail the
    // decode and they stay unset. searchPage depends on this when it picks the error code.
    if (!labelSearch) {
        r.errCode = optionalInteger(v, "errCode");
        r.errnoCode = lenientInt(v, "errno");
        r.pageSize = lenientInt(v, "page_size");
    }
    r.count = optionalInteger(v, "count");
    r.offset = optionalInteger(v, "offset");
    r.data = optionalArray<RawEntry>(v, "data");
    return r;
}

void from_json(const nlohmann::json &value, CoverData &out)
{
    strict::requireObject(value, "payload");
    out.affectedCount = lenientInt(value, "affected_count");
    out.videoCount = lenientInt(value, "video_count");
    out.audioCount = lenientInt(value, "audio_count");
}

void from_json(const nlohmann::json &value, ShortcutListData &out)
{
    strict::requireObject(value, "payload");
    // Cleared before decoding, so a bad entry cannot leave an earlier list standing in a reused
    // record.
    out.list.reset();
    out.list = strict::optionalArray<ShortcutEntry>(value, "list");
}

void from_json(const nlohmann::json &value, LabelListData &out)
{
    strict::requireObject(value, "payload");
    out.list.reset();
    if (const auto *list = strict::optionalMember(value, "list"))
        out.list = FileLabel::decodeList(*list);
}

// An id that is missing or of another type becomes an empty string rather than a failure, so the
// caller has to check for it.
void from_json(const nlohmann::json &value, AddLabelData &out)
{
    strict::requireObject(value, "payload");
    out.id = stringOrInteger(value, "id").value_or(QString());
}

void from_json(const nlohmann::json &value, ShowData &out)
{
    strict::requireObject(value, "payload");
    // Set first, so that a reused record does not keep an earlier value when the member is absent.
    // A number is taken as it stands, and text that does not parse falls back to 1 as well.
    out.show = 1;
    if (const auto *show = member(value, "show")) {
        if (auto whole = jsonWholeNumber(*show))
            out.show = *whole;
        else if (show->is_string())
            out.show = parseNumericText(strict::toQString(*show)).value_or(1);
    }
}

void from_json(const nlohmann::json &value, ExportStartData &out)
{
    strict::requireObject(value, "payload");
    out.exportId = stringOrInteger(value, "export_id").value_or(QString());
}

// All three members may be unset here without an error, because an export still running is a
// normal answer; dirTreeExport decides whether it is complete.
void from_json(const nlohmann::json &value, ExportStatusData &out)
{
    strict::requireObject(value, "payload");
    out.fileId = stringOrInteger(value, "file_id");
    out.fileName = lenientString(value, "file_name");
    out.pickCode = lenientString(value, "pick_code");
}

// Fills every gap with a neutral default, so the result needs no further checks for absence except
// on the times, which stay optional.
FileProperties fileProperties(const PropertiesResponse &a, APIClient::LanguageCookie language)
{
    FileProperties p;
    p.name = a.fileName.value_or(QString());
    // Category "0" marks a folder. A missing category counts as "1", so an unclear item is taken
    // for a file.
    p.isFolder = a.fileCategory.value_or(QStringLiteral("1")) == QLatin1String("0");
    p.sizeText = a.size.value_or(QString());
    p.fileCount = a.count.value_or(0);
    p.folderCount = a.folderCount.value_or(0);
    p.playLong = a.playLong.value_or(0);
    // Comparing the optional with 1 is false when it is unset, so absence and every value other
    // than 1 hide the play length.
    p.showPlayLong = a.showPlayLong == 1;
    p.sha1 = a.sha1.value_or(QString());
    p.pickCode = a.pickCode.value_or(QString());
    p.score = a.score.value_or(0);
    p.isStarred = a.isMark.value_or(QStringLiteral("0")) == QLatin1String("1");
    p.desc = a.desc.value_or(QString());
    p.createTime = dateFromUnixSecondsText(a.ctime.value_or(QString()));
    p.uploadTime = dateFromUnixSecondsText(a.ptime.value_or(QString()));
    p.modifyTime = dateFromUnixSecondsText(a.utime.value_or(QString()));
    // The open time is a number, unlike the other times, so its range is checked here. Zero and
    // below mean no time, and the upper bound of 2^50 seconds keeps the conversion to
    // milliseconds, about 1.1e18, within 64 bits.
    if (a.openTime && *a.openTime > 0 && *a.openTime < (qint64(1) << 50))
        p.openTime = QDateTime::fromSecsSinceEpoch(*a.openTime, Qt::UTC);
    p.receiveTime = dateFromUnixSecondsText(a.rtime.value_or(QString()));
    p.labels = a.fl.value_or(QList<FileLabel>());

    QString rootName;
    switch (language) {
    case APIClient::LanguageCookie::simplifiedChinese:
        rootName = QStringLiteral("根目录");
        break;
    case APIClient::LanguageCookie::traditionalChinese:
        rootName = QStringLiteral("根目錄");
        break;
    case APIClient::LanguageCookie::english:
        rootName = QStringLiteral("Root");
        break;
    }
    QStringList names;
    for (const auto &step : a.paths.value_or(QList<PropertiesPath>())) {
        FilePathNode node;
        // A step without an id counts as the root, and the root takes the name for the chosen
        // language in place of the one in the answer. In English, steps "0" and "12" named "Films"
        // give "Root / Films".
        node.id = step.fileId.value_or(QStringLiteral("0"));
        node.name = node.id == QLatin1String("0") ? rootName : step.fileName.value_or(QString());
        names << node.name;
        p.pathNodes.append(node);
    }
    p.pathText = names.join(QStringLiteral(" / "));
    if (p.pathText.isEmpty())
        p.pathText = QStringLiteral("根目录");
    return p;
}

// No payload gives three zeros, so the caller cannot tell it from a switch that affected nothing.
CoverDisplayResult coverDisplayResult(const std::optional<CoverData> &payload)
{
    if (!payload)
        return {};
    return {payload->affectedCount.value_or(0), payload->videoCount.value_or(0), payload->audioCount.value_or(0)};
}

std::optional<DirTreeExport> dirTreeExport(const std::optional<ExportStatusData> &payload)
{
    // Both the id and the pick code must be present and not empty. The file name is not required:
    // a finished export without one gets a default name.
    if (!payload || !payload->fileId || payload->fileId->isEmpty() || !payload->pickCode || payload->pickCode->isEmpty())
        return std::nullopt;
    return DirTreeExport{*payload->fileId, payload->fileName.value_or(QStringLiteral("目录树.txt")), *payload->pickCode};
}

} // namespace czk::answers

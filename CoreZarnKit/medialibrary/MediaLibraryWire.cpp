/*
 * Answers pass through here in two stages. The decode functions first copy JSON into Raw records,
 * where an absent field mostly stays distinct from zero or empty text. Then toItem, toDetail,
 * toFile and toFilePage turn those records into library records and settle most of the remaining
 * defaults. The catalogue, name, cover and date decoders do both stages at once. No state is kept
 * between calls, so the only order that matters is decode before convert.
 */
#include "CoreZarnKit/medialibrary/MediaLibraryWire.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/JsonQt.h"
#include "CoreZarnKit/video/VideoJson.h"

#include <charconv>
#include <set>

namespace czk::medialibrary::wire {

namespace {

using nlohmann::json;

// ---- field by field: a missing key (or an unreadable value of a strict kind) gives nothing

std::optional<qint64> presentInt(const json &object, const char *key)
{
    // Only a missing key gives nothing. A key that is present with null is decoded and counts as
    // 0, so a later value_or default does not apply to it.
    const json *value = findMember(object, key);
    return value ? std::optional<qint64>(FlexibleInt::decode(*value).value) : std::nullopt;
}

std::optional<QString> presentText(const json &object, const char *key)
{
    const json *value = findMember(object, key);
    return value ? std::optional<QString>(FlexibleString::decode(*value).value) : std::nullopt;
}

std::optional<QString> textOnly(const json &object, const char *key)
{
    // Unlike presentText, this does not go through FlexibleString, so it is meant for keys whose
    // value has to be a JSON text already.
    return jsonString(object, key);
}

std::optional<qint64> presentSize(const json &object, const char *key)
{
    const json *value = findMember(object, key);
    return value ? std::optional<qint64>(readSize(*value)) : std::nullopt;
}

// A strict nested list or object of a field-by-field record: its fallback (nothing) when it
// or any element does not read.
template<typename Reader>
auto orNothing(Reader read) -> decltype(std::optional(read()))
{
    // Both exception families are caught because the strict helpers throw JsonDecodingError while
    // the JSON library throws its own type. Anything else, such as a failed allocation, still
    // reaches the caller. A reader that returns an optional keeps that type: std::optional of an
    // optional deduces the same optional, not a nested one.
    try {
        return read();
    } catch (const JsonDecodingError &) {
        return std::nullopt;
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
}

// ---- strict: a missing key or null gives nothing, another kind throws

std::optional<qint64> strictInt(const json &object, const char *key)
{
    // With "count": null this gives nothing, where presentInt would give 0.
    const auto value = decodeOptionalMember<FlexibleInt>(object, key);
    return value ? std::optional<qint64>(value->value) : std::nullopt;
}

// A missing key or null gives nothing, while an empty array gives a list that is present and
// empty. An exception from read is not caught here, so one bad element discards the whole list.
// Whether that also fails the whole answer depends on the caller: inside orNothing it costs one
// field only.
template<typename Element, typename Read>
std::optional<QList<Element>> strictList(const json &object, const char *key, Read read)
{
    const json *value = strict::optionalMember(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_array())
        throw JsonDecodingError(std::string("member \"") + key + "\" is not an array");
    QList<Element> elements;
    elements.reserve(static_cast<qsizetype>(value->size()));
    for (const auto &element : *value)
        elements.append(read(element));
    return elements;
}

// For a value that is itself the array, not a member of an object. There is no absent case, so
// null throws like any other kind. The text in what only names the value in the error message.
template<typename Element, typename Read>
QList<Element> strictArray(const json &value, const char *what, Read read)
{
    if (!value.is_array())
        throw JsonDecodingError(std::string(what) + " is not an array");
    QList<Element> elements;
    for (const auto &element : value)
        elements.append(read(element));
    return elements;
}

ListenExtraInfo readExtra(const json &value)
{
    strict::requireObject(value, "extra_info");
    // The values are matched to the fields of ListenExtraInfo by position. All four have the same
    // type, so swapping two of them would still compile and silently mix up the texts.
    return {strict::optionalString(value, "version"), strict::optionalString(value, "timbre"),
            strict::optionalString(value, "track"), strict::optionalString(value, "scene")};
}

} // namespace

qint64 readSize(const json &value)
{
    // The text form is tried first so that a size written as digits is parsed as an integer
    // without a detour. "1048576" and "+1048576" both give 1048576, while "1.5" contains a
    // character that is not a digit and goes to FlexibleInt at the end.
    const QString text = FlexibleString::decode(value).value;
    if (!text.isEmpty()) {
        const std::string digits = text.toStdString();
        const char *begin = digits.data();
        const char *end = begin + digits.size();
        const bool negative = *begin == '-';
        if (*begin == '+' || negative)
            ++begin;
        // A lone sign leaves no characters after it, so it does not count as a number here.
        bool allDigits = begin != end;
        for (const char *c = begin; c != end; ++c)
            allDigits = allDigits && *c >= '0' && *c <= '9';
        if (allDigits) {
            // Read with the sign so that the most negative value stays in range.
            const std::string signedDigits = (negative ? "-" : "") + std::string(begin, end);
            qint64 exact = 0;
            // std::from_chars accepts a leading minus but no plus, which is why the sign was cut
            // off and only the minus put back. A number beyond 64 bits, such as
            // 9223372036854775808, reports an error and falls through to FlexibleInt.
            const auto [ptr, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), exact);
            if (error == std::errc() && ptr == signedDigits.data() + signedDigits.size())
                return exact;
        }
    }
    return FlexibleInt::decode(value).value;
}

RawItem RawItem::decode(const json &value, PlayedTimeKeys keys)
{
    strict::requireObject(value, "entry");
    RawItem raw;
    raw.id = presentInt(value, "id").value_or(0);
    // The entry's own id stands in only when the key is missing. An entry with just "id": 7 gets
    // multimediaId 7, but with "multimedia_id": null it gets 0.
    raw.multimediaId = presentInt(value, "multimedia_id").value_or(raw.id);
    if (keys == PlayedTimeKeys::listened)
        raw.channelId = presentInt(value, "channel_id");
    raw.title = textOnly(value, "title").value_or(QString());
    raw.fileName = textOnly(value, "file_name");
    raw.cover = textOnly(value, "cover");
    raw.coverURL = textOnly(value, "cover_url");
    raw.duration = presentInt(value, "duration");
    raw.playLong = presentInt(value, "play_long");
    raw.filesCount = presentInt(value, "files_count");
    raw.fileId = presentText(value, "file_id");
    raw.pickCode = presentText(value, "pick_code");
    raw.sha1 = textOnly(value, "sha1");
    raw.fileSize = presentSize(value, "file_size");
    raw.createdTime = presentInt(value, "created_time");
    // The presence of the key decides, not its value. A "watched_time" of 0 is taken as it is, and
    // "listened_time" is not consulted.
    if (keys == PlayedTimeKeys::watchedThenListened && findMember(value, "watched_time"))
        raw.playedTime = presentInt(value, "watched_time");
    else
        raw.playedTime = presentInt(value, "listened_time");
    raw.isMark = presentInt(value, "is_mark");
    return raw;
}

RawListData RawListData::decode(const json &value, PlayedTimeKeys keys)
{
    strict::requireObject(value, "data");
    RawListData data;
    data.count = strictInt(value, "count");
    // The reader gets only the element, so the lambda carries keys along. An element that is not
    // an object fails the whole listing, whereas an unreadable strict text inside an entry only
    // loses that field.
    data.list = strictList<RawItem>(value, "list", [keys](const json &e) { return RawItem::decode(e, keys); });
    return data;
}

// Each nested list is read strictly inside its own orNothing, so a fault in one of them leaves the
// other lists and the plain fields intact.
RawDetail RawDetail::decode(const json &value)
{
    strict::requireObject(value, "data");
    RawDetail raw;
    raw.id = presentInt(value, "id").value_or(0);
    raw.parentId = presentInt(value, "parent_id");
    raw.title = textOnly(value, "title");
    raw.cover = textOnly(value, "cover");
    raw.coverURL = textOnly(value, "cover_url");
    raw.description = textOnly(value, "description");
    raw.country = textOnly(value, "country");
    raw.language = textOnly(value, "language");
    raw.releaseDate = textOnly(value, "release_date");
    raw.duration = presentInt(value, "duration");
    raw.createdTime = presentInt(value, "created_time");
    raw.updatedTime = presentInt(value, "updated_time");
    raw.visitedTime = presentInt(value, "visited_time");
    raw.lastFileId = presentText(value, "last_file_id");
    // If the second of three elements is not an object, typeData becomes absent. It is not
    // shortened to the two good ones.
    raw.typeData = orNothing([&] {
        return strictList<Type>(value, "type_data", [](const json &e) {
            strict::requireObject(e, "type");
            return Type{strictInt(e, "type_id"), strict::optionalString(e, "type_name")};
        });
    });
    raw.relatedData = orNothing([&] {
        return strictList<Related>(value, "related_data", [](const json &e) {
            strict::requireObject(e, "related");
            return Related{strictInt(e, "id"), strictInt(e, "related_id"), strict::optionalString(e, "value"),
                           strict::optionalString(e, "related_name")};
        });
    });
    raw.ratingData = orNothing([&] {
        return strictList<Rating>(value, "rating_data", [](const json &e) {
            strict::requireObject(e, "rating");
            return Rating{strictInt(e, "platform_id"), strict::optionalNumber(e, "rating"),
                          strict::optionalString(e, "platform_name")};
        });
    });
    raw.extraInfo = orNothing([&]() -> std::optional<ListenExtraInfo> {
        const json *extra = strict::optionalMember(value, "extra_info");
        return extra ? std::optional(readExtra(*extra)) : std::nullopt;
    });
    raw.childrenCount = orNothing([&]() -> std::optional<qint64> {
        // The ids are thrown away, but reading them still checks each element, so a malformed
        // child makes the count absent. Three good children give 3, an empty array gives 0, and a
        // missing key gives nothing, which toDetail later turns into 0.
        const auto children = strictList<qint64>(value, "children_data", [](const json &e) {
            strict::requireObject(e, "child");
            return strictInt(e, "id").value_or(0);
        });
        return children ? std::optional<qint64>(children->size()) : std::nullopt;
    });
    raw.enableCover = presentInt(value, "enable_cover");
    return raw;
}

// Fields declared without optional get their default here, so toFile copies them as they are and
// cannot tell a missing size from a size of 0.
RawRelateFile RawRelateFile::decode(const json &value)
{
    strict::requireObject(value, "file");
    RawRelateFile raw;
    raw.fileId = presentText(value, "file_id").value_or(QString());
    raw.fileName = textOnly(value, "file_name").value_or(QString());
    raw.pickCode = presentText(value, "pick_code").value_or(QString());
    raw.fileSize = presentSize(value, "file_size").value_or(0);
    raw.fileType = presentInt(value, "file_type").value_or(0);
    raw.isMark = presentInt(value, "is_mark").value_or(0);
    raw.userPtime = presentInt(value, "user_ptime");
    raw.createdTime = presentInt(value, "created_time");
    raw.sha1 = textOnly(value, "sha1");
    raw.iv = presentInt(value, "iv");
    raw.vdi = presentInt(value, "vdi");
    raw.sort = presentInt(value, "sort").value_or(0);
    raw.playLong = presentInt(value, "play_long").value_or(0);
    raw.u = textOnly(value, "u");
    return raw;
}

RawRelateFileData RawRelateFileData::decode(const json &value)
{
    strict::requireObject(value, "data");
    RawRelateFileData data;
    data.list = strictList<RawRelateFile>(value, "list", RawRelateFile::decode);
    data.count = strictInt(value, "count");
    // Strict here, so a value of another kind fails the whole file listing. RawDetail reads the
    // same key with the lenient presentText.
    data.lastFileId = strict::optionalString(value, "last_file_id");
    return data;
}

// Takes the raw body, not a parsed value, because the fields sit at the top level of the answer.
// Only "state" is required; the rest may be missing.
RawFileDurationResponse RawFileDurationResponse::decode(const QByteArray &body)
{
    const json value = strict::parseBody(body);
    strict::requireObject(value, "answer");
    RawFileDurationResponse raw;
    raw.state = strict::requiredBool(value, "state");
    raw.playLong = strictInt(value, "play_long");
    // JSON keys are case-sensitive, so "errno" and "errNo" are two separate keys. Both are kept,
    // and the choice between them is left to the caller.
    raw.errnoCode = strictInt(value, "errno");
    raw.errNoCode = strictInt(value, "errNo");
    raw.error = strict::optionalString(value, "error");
    return raw;
}

// An element without an id or name is kept, with 0 or an empty text in its place. Only a value of
// the wrong kind fails the list.
QList<ListenType> decodeTypeNodes(const json &value)
{
    return strictArray<ListenType>(value, "type list", [](const json &e) {
        strict::requireObject(e, "type");
        return ListenType{strictInt(e, "id").value_or(0), strict::optionalString(e, "type_name").value_or(QString()),
                          strictInt(e, "parent_id").value_or(0)};
    });
}

QList<ListenRelatedCategory> decodeRelatedCategories(const json &value)
{
    return strictArray<ListenRelatedCategory>(value, "category list", [](const json &e) {
        strict::requireObject(e, "category");
        return ListenRelatedCategory{strictInt(e, "id").value_or(0),
                                     strict::optionalString(e, "related_name").value_or(QString())};
    });
}

// Empty and repeated names stay in the list, unlike in decodeDates. A null element throws, since
// it is not a text.
QStringList decodeNames(const json &value)
{
    return strictArray<QString>(value, "name list", [](const json &e) {
        if (!e.is_string())
            throw JsonDecodingError("a name is not a text");
        return strict::toQString(e);
    });
}

ListenCoverResult decodeCoverResult(const json &value)
{
    strict::requireObject(value, "cover result");
    // Matched to ListenCoverResult by position, and all four are integers, so the order must
    // follow its declaration.
    return {strictInt(value, "submitted_count").value_or(0), strictInt(value, "skipped_count").value_or(0),
            strictInt(value, "today_count").value_or(0), strictInt(value, "daily_limit").value_or(0)};
}

// An element without "date_time" is held as an empty optional and skipped below, so it does not
// fail the list. The texts b, empty, a, b give b, a.
QStringList decodeDates(const json &value)
{
    strict::requireObject(value, "date data");
    const auto dates = strictList<std::optional<QString>>(value, "list", [](const json &e) {
        strict::requireObject(e, "date");
        return strict::optionalString(e, "date_time");
    });
    QStringList result;
    std::set<QString> seen;
    for (const auto &date : dates.value_or(QList<std::optional<QString>>{})) {
        // The insertion comes last in the condition, so absent and empty texts do not enter the
        // set. Its second member is false for a text seen before. The set only tests membership;
        // result keeps the order of the answer.
        if (date && !date->isEmpty() && seen.insert(*date).second)
            result.append(*date);
    }
    return result;
}

// A count of 0 is a real time, the Unix epoch, and not an absent one. The result is in UTC, so it
// does not depend on the machine's time zone.
std::optional<QDateTime> timeFromUnix(const std::optional<qint64> &seconds)
{
    if (!seconds)
        return std::nullopt;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

namespace {

// Folds an empty text into an absent one, so that users of the library records have one case to
// test, not two.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// The member is chosen at compile time by what Item declares. The branch not taken is discarded,
// so an item type needs only one of the two members.
template<typename Item>
void setPlayedTime(Item &item, std::optional<QDateTime> time)
{
    if constexpr (requires { item.listenedTime; })
        item.listenedTime = std::move(time);
    else
        item.watchedTime = std::move(time);
}

} // namespace

// The duration comes from the caller, and raw.duration, raw.playLong and raw.channelId are not
// read here. A caller that needs them must use the raw record before converting. The sha1 is
// copied as it is, so an empty text stays present.
template<typename Item>
Item toItem(const RawItem &raw, std::optional<qint64> duration)
{
    Item item;
    item.id = raw.id;
    item.multimediaId = raw.multimediaId;
    item.title = raw.title;
    item.fileName = nonEmpty(raw.fileName);
    item.cover = nonEmpty(raw.cover);
    item.coverURL = videojson::parsedAddress(raw.coverURL);
    item.duration = duration;
    item.filesCount = raw.filesCount;
    item.fileId = nonEmpty(raw.fileId);
    item.pickCode = nonEmpty(raw.pickCode);
    item.sha1 = raw.sha1;
    item.fileSize = raw.fileSize;
    item.createdTime = timeFromUnix(raw.createdTime);
    setPlayedTime(item, timeFromUnix(raw.playedTime));
    item.isMark = raw.isMark.value_or(0) != 0;
    return item;
}

// The template's body is in this source file and the header only declares it, so these two lines
// provide the code other sources link to. A new item type needs its own line here.
template ListenItem toItem<ListenItem>(const RawItem &, std::optional<qint64>);
template WatchItem toItem<WatchItem>(const RawItem &, std::optional<qint64>);

// Absent lists become empty and absent numbers 0, so that difference ends here. Texts such as
// description and country stay optional.
ListenDetail toDetail(const RawDetail &raw)
{
    ListenDetail detail;
    detail.id = raw.id;
    detail.parentId = raw.parentId.value_or(0);
    detail.title = raw.title.value_or(QString());
    detail.cover = nonEmpty(raw.cover);
    detail.coverURL = videojson::parsedAddress(raw.coverURL);
    detail.description = raw.description;
    detail.country = raw.country;
    detail.language = raw.language;
    detail.releaseDate = raw.releaseDate;
    detail.duration = raw.duration;
    detail.createdTime = timeFromUnix(raw.createdTime);
    detail.updatedTime = timeFromUnix(raw.updatedTime);
    detail.visitedTime = timeFromUnix(raw.visitedTime);
    detail.lastFileId = nonEmpty(raw.lastFileId);
    // value_or returns a list by value, and the loop keeps that temporary alive until it ends. The
    // last value is the one decodeTypeNodes fills from "parent_id"; type_data is read without a
    // parent, so it is 0.
    for (const auto &type : raw.typeData.value_or(QList<RawDetail::Type>{}))
        detail.types.append({type.typeId.value_or(0), type.typeName.value_or(QString()), 0});
    for (const auto &person : raw.relatedData.value_or(QList<RawDetail::Related>{}))
        detail.relatedPeople.append({person.id.value_or(0), person.relatedId.value_or(0), person.value.value_or(QString()),
                                     person.relatedName.value_or(QString())});
    // A rating without a number becomes 0.0 and can no longer be told from a real zero.
    for (const auto &rating : raw.ratingData.value_or(QList<RawDetail::Rating>{}))
        detail.ratings.append({rating.platformId.value_or(0), rating.rating.value_or(0.0),
                               rating.platformName.value_or(QString())});
    detail.extra = raw.extraInfo.value_or(ListenExtraInfo{});
    detail.childrenCount = raw.childrenCount.value_or(0);
    detail.enableCover = raw.enableCover.value_or(0);
    return detail;
}

ListenFile toFile(const RawRelateFile &raw)
{
    ListenFile file;
    file.fileId = raw.fileId;
    file.fileName = raw.fileName;
    file.pickCode = raw.pickCode;
    file.fileSize = raw.fileSize;
    file.fileType = raw.fileType;
    file.isMark = raw.isMark != 0;
    file.createdTime = timeFromUnix(raw.createdTime);
    // The upload time comes from "user_ptime", not from "created_time", which fills the field
    // above.
    file.uploadTime = timeFromUnix(raw.userPtime);
    file.sha1 = raw.sha1;
    file.isVideo = raw.iv.value_or(0) != 0;
    file.videoDefinition = raw.vdi;
    file.sort = raw.sort;
    file.playLong = raw.playLong;
    file.coverURL = videojson::parsedAddress(raw.u);
    return file;
}

ListenFilePage toFilePage(const std::optional<RawRelateFileData> &data)
{
    ListenFilePage page;
    if (!data)
        return page;
    for (const auto &raw : data->list.value_or(QList<RawRelateFile>{}))
        page.files.append(toFile(raw));
    // Must follow the loop, since the number of files just added stands in for a missing count.
    // Twenty files without a count give 20, while a count of 57 stays 57 even if this page holds
    // only 20.
    page.totalCount = data->count.value_or(page.files.size());
    page.lastFileId = data->lastFileId;
    return page;
}

} // namespace czk::medialibrary::wire

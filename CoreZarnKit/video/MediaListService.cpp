/*
 * Fetches a page of the videos that share a folder with a given one. The first request goes by the
 * video's pick code; when its answer counts videos but lists none, the same page is asked of the
 * general file listing for the folder it names. Both answers pass through one decoder, which takes
 * the function that maps an entry, since the two listings name their members differently. Decoding
 * errors become an APIError that tells which of the two requests failed, while a refusal by the
 * service passes through unchanged.
 */
#include "CoreZarnKit/video/MediaListService.h"

#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/video/VideoJson.h"

namespace czk {

namespace {

using videojson::lenientInt;

// The count stays optional beside the page because the callers replace a missing one differently:
// fetch with 0, the fallback with the number of items it kept.
struct Answer {
    MediaListPage page;
    std::optional<qint64> count;
};

// Decodes a listing answer: "state", "error", "errno", "count", "offset", "data" (each entry
// mapped by `item`, none dropping it) and, for the media list, the folder's "cid". Throws
// JsonDecodingError for another shape and the refusal's APIError.
template<typename ItemReader>
Answer readAnswer(const QByteArray &body, qint64 requestedOffset, bool readsFolder, ItemReader item)
{
    const nlohmann::json json = strict::parseBody(body);
    strict::requireObject(json, "listing");
    const bool state = strict::requiredBool(json, "state");
    const auto error = strict::optionalString(json, "error");
    const auto code = lenientInt(json, "errno");
    Answer answer;
    answer.count = lenientInt(json, "count");
    // An answer without an offset is taken to start where the request asked.
    answer.page.offset = lenientInt(json, "offset").value_or(requestedOffset);
    if (readsFolder)
        answer.page.directoryId = strict::optionalString(json, "cid").value_or(QString());
    QList<MediaListItem> items;
    // Without a "data" member the list is simply empty, which by itself is no error.
    if (const auto *data = strict::optionalMember(json, "data")) {
        if (!data->is_array())
            throw JsonDecodingError("member \"data\" is not an array");
        for (const auto &entry : *data) {
            strict::requireObject(entry, "entry");
            // A mapper drops an entry by returning nothing, so the page may hold fewer items than
            // the answer lists.
            if (auto mapped = item(entry))
                items.append(std::move(*mapped));
        }
    }
    // Checked after the entries are read, so a refusal whose data is malformed is reported as a
    // decoding error and not as the refusal. A missing code counts as 0 and a missing message as
    // empty.
    if (!state)
        throw APIError::businessFailure(code.value_or(0), error.value_or(QString()));
    answer.page.items = std::move(items);
    return answer;
}

// Returns an item for every entry, with empty strings and zeros for absent members; the optional
// result is there to fit readAnswer. Callers may therefore meet an item without a pick code.
std::optional<MediaListItem> mediaListItem(const nlohmann::json &entry)
{
    MediaListItem item;
    item.fileId = strict::optionalString(entry, "file_id").value_or(QString());
    item.name = strict::optionalString(entry, "file_name").value_or(QString());
    item.pickCode = strict::optionalString(entry, "pick_code").value_or(QString());
    item.size = lenientInt(entry, "file_size").value_or(0);
    item.playDuration = lenientInt(entry, "play_duration").value_or(0);
    item.currentPlayTime = lenientInt(entry, "current_play_time").value_or(0);
    // Only the value 1 means played to the end; an absent member or another number reads as false.
    item.isPlayedEnd = lenientInt(entry, "is_played_end") == 1;
    item.coverURL = videojson::parsedAddress(strict::optionalString(entry, "url"));
    item.definition = lenientInt(entry, "video_definition");
    item.lastPlayTime = lenientInt(entry, "last_play_time").value_or(0);
    return item;
}

// Reads the file listing's shorter member names into the same item. It has no source for
// lastPlayTime, which stays 0.
std::optional<MediaListItem> fallbackItem(const nlohmann::json &entry)
{
    const auto fileId = strict::optionalString(entry, "fid");
    const auto name = strict::optionalString(entry, "n");
    const auto pickCode = strict::optionalString(entry, "pc");
    const auto cover = strict::optionalString(entry, "u");
    MediaListItem item;
    item.size = lenientInt(entry, "s").value_or(0);
    item.playDuration = lenientInt(entry, "play_long").value_or(0);
    item.currentPlayTime = lenientInt(entry, "current_time").value_or(0);
    item.isPlayedEnd = lenientInt(entry, "played_end") == 1;
    item.definition = lenientInt(entry, "vdi");
    // Tested after the other members have been read, so a malformed member fails the answer even
    // in an entry that would be dropped. Only presence counts here: an empty name is kept.
    if (!fileId || !name || !pickCode)
        return std::nullopt;
    item.fileId = *fileId;
    item.name = *name;
    item.pickCode = *pickCode;
    item.coverURL = videojson::parsedAddress(cover);
    return item;
}

} // namespace

MediaListService::MediaListService(APIClient &client) : m_client(client) {}

// Takes its arguments by value, since they are used again after the first request has suspended
// the coroutine.
QCoro::Task<MediaListPage> MediaListService::fetch(QString pickCode, qint64 offset, qint64 limit, platform::CancelToken token)
{
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/medialist");
    const auto response = co_await m_client.send(Endpoint::get(url, {{QStringLiteral("pick_code"), pickCode},
                                                                     {QStringLiteral("type"), QStringLiteral("4")},
                                                                     {QStringLiteral("offset"), QString::number(offset)},
                                                                     {QStringLiteral("limit"), QString::number(limit)},
                                                                     {QStringLiteral("o"), QStringLiteral("file_name")},
                                                                     {QStringLiteral("asc"), QStringLiteral("1")},
                                                                     {QStringLiteral("resp_ver"), QStringLiteral("1")}}),
                                                 {}, token);
    MediaListPage page;
    // The try covers decoding alone; errors of the request itself and the refusal thrown by
    // readAnswer reach the caller as they are.
    try {
        Answer answer = readAnswer(response.body, offset, true, mediaListItem);
        page = std::move(answer.page);
        // A missing count becomes 0, which also rules out the fallback below and makes hasMore
        // false.
        page.totalCount = answer.count.value_or(0);
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QStringLiteral("medialist 响应解析失败：") + QString::fromUtf8(e.what()));
    }
    // With no items, a count of 12 and a folder id, the listing is asked for the same offset and
    // limit; with a count of 0 the empty page is the answer. An offset past the last video can
    // meet the condition too. Passing no sort keeps the name order of the first request.
    if (page.items.isEmpty() && page.totalCount > 0 && !page.directoryId.isEmpty())
        co_return co_await fetchFilesFallback(page.directoryId, offset, limit, std::nullopt, token);
    co_return page;
}

// Also usable by itself for a known folder, with a sort of the caller's choice. An empty result is
// returned as it is; there is no further fallback.
QCoro::Task<MediaListPage> MediaListService::fetchFilesFallback(QString directoryId, qint64 offset, qint64 limit,
                                                                std::optional<FileSort> sort, platform::CancelToken token)
{
    const FileSort order = sort.value_or(FileSort{FileSort::Field::name, true});
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files");
    const auto response = co_await m_client.send(
        Endpoint::get(url, {{QStringLiteral("cid"), directoryId},
                            {QStringLiteral("aid"), QStringLiteral("1")},
                            {QStringLiteral("type"), QStringLiteral("4")},
                            {QStringLiteral("show_dir"), QStringLiteral("0")},
                            {QStringLiteral("offset"), QString::number(offset)},
                            {QStringLiteral("limit"), QString::number(limit)},
                            {QStringLiteral("o"), FileSort::toRaw(order.field)},
                            {QStringLiteral("asc"), order.ascending ? QStringLiteral("1") : QStringLiteral("0")},
                            {QStringLiteral("custom_order"), QStringLiteral("1")},
                            {QStringLiteral("natsort"), QStringLiteral("1")}}),
        {}, token);
    MediaListPage page;
    try {
        Answer answer = readAnswer(response.body, offset, false, fallbackItem);
        page = std::move(answer.page);
        // Read after the page has been moved in, so it counts the items kept. Without a count, 3
        // items at offset 0 give a total of 3, and hasMore is false.
        page.totalCount = answer.count.value_or(page.items.size());
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QStringLiteral("medialist 兜底 /files 响应解析失败：") + QString::fromUtf8(e.what()));
    }
    // readAnswer was told not to read a folder here, so the page gets the id that was asked for.
    page.directoryId = directoryId;
    co_return page;
}

} // namespace czk

/*
 * Fetches what can be played of a video, reads its place in the transcoding queue and asks for
 * faster transcoding, all through one APIClient. resolvePlayInfo runs playInfo up to twice, and
 * playInfo hands the body to parsePlayInfo. The parsers read the members inside a try block,
 * rethrow JSON errors as APIError and look at the service's own "state" afterwards. That
 * conversion matters to resolvePlayInfo, which catches nothing but APIError when it decides
 * whether to try again.
 */
#include "CoreZarnKit/video/VideoPlayService.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/video/VideoJson.h"

#include <algorithm>

namespace czk {

namespace {

using videojson::lenientInt;
using videojson::parsedAddress;

// A definition key: decimal digits with an optional sign and nothing else.
std::optional<qint64> definitionKey(const std::string &key)
{
    if (key.empty())
        return std::nullopt;
    const std::size_t digitsAt = (key[0] == '+' || key[0] == '-') ? 1 : 0;
    // The size test refuses a bare "+" or "-", for which all_of would be true over an empty range.
    if (digitsAt == key.size()
        || !std::all_of(key.begin() + static_cast<std::ptrdiff_t>(digitsAt), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = QByteArray::fromStdString(key).toLongLong(&ok);
    // Digits beyond the 64-bit range, such as "9223372036854775808", clear ok, and the key counts
    // as unreadable.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QList<VideoDefinition> definitions(const nlohmann::json &body)
{
    QList<VideoDefinition> result;
    const auto *list = strict::optionalMember(body, "definition_list");
    const auto *index = strict::optionalMember(body, "definition_index");
    if (list)
        strict::requireObject(*list, "definition_list");
    // The index is checked in full, even without a definition list and for keys the list lacks, so
    // one bad value fails the whole answer.
    if (index) {
        strict::requireObject(*index, "definition_index");
        for (const auto &[key, value] : index->items()) {
            if (!jsonWholeNumber(value))
                throw JsonDecodingError("definition_index." + key + " is not an integer");
        }
    }
    if (!list)
        return result;
    for (const auto &[key, value] : list->items()) {
        if (!value.is_string())
            throw JsonDecodingError("definition_list." + key + " is not a string");
        const auto bitrate = definitionKey(key);
        // A key that is no number, such as "auto", drops this entry alone, whereas a value of the
        // wrong type has already failed the answer.
        if (!bitrate)
            continue;
        VideoDefinition definition{*bitrate, strict::toQString(value), std::nullopt};
        if (index) {
            // Looked up by the key's text, not its number: "+5" in the list does not find "5" in
            // the index.
            if (auto it = index->find(key); it != index->end())
                definition.vdi = jsonWholeNumber(*it);
        }
        result.append(std::move(definition));
    }
    // The JSON object yields its keys in text order, "1000" before "800"; sorting by number puts
    // 800 first. Equal numbers, such as "+5" and "5", keep the order they were read in.
    std::stable_sort(result.begin(), result.end(),
                     [](const VideoDefinition &a, const VideoDefinition &b) { return a.bitrate < b.bitrate; });
    return result;
}

QStringList multitracks(const nlohmann::json &body)
{
    QStringList titles;
    const auto *list = strict::optionalMember(body, "multitrack_list");
    if (!list)
        return titles;
    if (!list->is_array())
        throw JsonDecodingError("multitrack_list is not an array");
    for (const auto &element : *list) {
        strict::requireObject(element, "multitrack_list element");
        // An element without a title adds nothing, so positions in the result count titled
        // elements only.
        if (auto title = strict::optionalString(element, "title"))
            titles.append(*title);
    }
    return titles;
}

// Selects the errors that end resolvePlayInfo without a second attempt. Cancellation is among
// them, though the name does not say so.
bool isLoginExpiry(const APIError &error)
{
    return error.kind() == APIError::Case::notLoggedIn || error.kind() == APIError::Case::cancelled
        || (error.kind() == APIError::Case::server
            && std::find(std::begin(APIError::kLoginExpiredCodes), std::end(APIError::kLoginExpiredCodes), error.serverCode())
                   != std::end(APIError::kLoginExpiredCodes));
}

} // namespace

VideoPlayService::VideoPlayService(APIClient &client) : m_client(client) {}

// The parameters are copies kept in the coroutine frame; a reference could dangle while the
// request is pending.
QCoro::Task<VideoPlayInfo> VideoPlayService::playInfo(QString pickCode, bool local, platform::CancelToken token)
{
    QMap<QString, QString> query{{QStringLiteral("pick_code"), pickCode},
                                 {QStringLiteral("share_id"), QStringLiteral("0")},
                                 {QStringLiteral("supports_origin_file"), QStringLiteral("1")}};
    if (local)
        query.insert(QStringLiteral("local"), QStringLiteral("1"));
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/video");
    const platform::HttpResponse response = co_await m_client.send(Endpoint::get(url, query), {}, token);
    // This runs after the suspension and uses m_client again, so the service must outlive the
    // task.
    VideoPlayInfo info = parsePlayInfo(response.body);
    // The cookies come from the response's header fields, which parsePlayInfo does not see.
    info.cdnCookies = videojson::responseCookies(response);
    co_return info;
}

QCoro::Task<VideoPlayInfo> VideoPlayService::resolvePlayInfo(QString pickCode, platform::CancelToken token)
{
    std::optional<APIError> remembered;
    // The first pass asks without the "local" parameter, the second with it. An answer ends the
    // loop only if it has an origin or download address; an HLS stream alone is not enough.
    for (const bool local : {false, true}) {
        token.throwIfCancelled();
        std::optional<VideoPlayInfo> info;
        std::optional<APIError> failure;
        try {
            info = co_await playInfo(pickCode, local, token);
        } catch (const APIError &error) {
            failure = error;
        }
        // Checked before the outcome is looked at, so a cancellation during the request wins over
        // whatever the request brought back.
        token.throwIfCancelled();
        if (info) {
            if (info->originFileURL || info->downloadURL)
                co_return std::move(*info);
            // When the first pass failed and the second answers without a usable address, the
            // first error is thrown, as it says more than the general message.
            if (local)
                throw remembered.value_or(APIError::decoding(QStringLiteral("服务端未返回可播放直链")));
            continue;
        }
        // An error in the second pass is thrown itself, even if the first pass left one in
        // remembered.
        if (isLoginExpiry(*failure) || local)
            throw *failure;
        remembered = failure;
    }
    throw APIError::decoding(QStringLiteral("服务端未返回可播放直链"));
}

VideoPlayInfo VideoPlayService::parsePlayInfo(const QByteArray &body) const
{
    VideoPlayInfo info;
    std::optional<QString> thumb, video, download, origin, queue, error;
    std::optional<qint64> errorNumber;
    bool state = false;
    try {
        const nlohmann::json json = strict::parseBody(body);
        strict::requireObject(json, "play information");
        // This is the one member that must be present. A refusal holding just "state" and "error"
        // therefore gets through this block and is reported below with the service's text.
        state = strict::requiredBool(json, "state");
        error = strict::optionalString(json, "error");
        errorNumber = lenientInt(json, "errno");
        info.fileName = strict::optionalString(json, "file_name").value_or(QString());
        info.fileId = strict::optionalString(json, "file_id").value_or(QString());
        info.pickCode = strict::optionalString(json, "pick_code").value_or(QString());
        info.sha1 = strict::optionalString(json, "sha1").value_or(QString());
        info.fileSize = lenientInt(json, "file_size").value_or(0);
        // An absent number compares unequal to 1, so a missing member gives false.
        info.isTranscoded = lenientInt(json, "file_status") == 1;
        info.duration = static_cast<double>(lenientInt(json, "play_long").value_or(0));
        info.width = lenientInt(json, "width").value_or(0);
        info.height = lenientInt(json, "height").value_or(0);
        thumb = strict::optionalString(json, "thumb_url");
        video = strict::optionalString(json, "video_url");
        origin = strict::optionalString(json, "origin_file_url");
        queue = strict::optionalString(json, "queue_url");
        // Any other form of the download address means that there is none.
        if (const auto *value = strict::optionalMember(json, "download_url"); value && value->is_string())
            download = strict::toQString(*value);
        info.definitions = definitions(json);
        info.userDef = lenientInt(json, "user_def");
        info.prefersOriginFile = lenientInt(json, "prefer_origin_file") == 1;
        info.multitracks = multitracks(json);
        info.userRotate = lenientInt(json, "user_rotate").value_or(0);
        info.hdrType = strict::optionalString(json, "hdr_type");
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
    // Tested before the links are built; a refusal without "errno" is reported with number 0.
    if (!state)
        throw APIError::businessFailure(errorNumber.value_or(0), error.value_or(QString()));
    // Missing, empty and invalid texts end as none; the others pass through the client's
    // intranetDirectLink, the queue address included.
    const auto link = [this](const std::optional<QString> &text) -> std::optional<QUrl> {
        auto url = parsedAddress(text);
        if (url)
            url = m_client.intranetDirectLink(*url);
        return url;
    };
    info.thumbURL = link(thumb);
    info.videoURL = link(video);
    info.downloadURL = link(download);
    info.originFileURL = link(origin);
    info.queueURL = link(queue);
    return info;
}

QCoro::Task<TranscodeStatus> VideoPlayService::transcodeStatus(QUrl queueURL, platform::CancelToken token)
{
    QUrl url = queueURL;
    // Only the scheme changes: an http address is asked over https with the same host, path and
    // query.
    if (url.isValid() && url.scheme() == QStringLiteral("http"))
        url.setScheme(QStringLiteral("https"));
    if (!url.isValid())
        url = queueURL;
    const platform::HttpResponse response =
        co_await m_client.send(Endpoint::get(url.toString(QUrl::FullyEncoded)), {}, token);
    co_return TranscodeStatus::decode(response.body);
}

QCoro::Task<void> VideoPlayService::accelerateTranscode(QString pickCode, platform::CancelToken token)
{
    const QString url = QStringLiteral("https://") + m_client.hosts().mainSite + QStringLiteral("/");
    const platform::HttpResponse response = co_await m_client.send(
        Endpoint::post(url, {{QStringLiteral("ct"), QStringLiteral("play")}, {QStringLiteral("ac"), QStringLiteral("push")}},
                       QMap<QString, QString>{{QStringLiteral("op"), QStringLiteral("vip_push")}, {QStringLiteral("pickcode"), pickCode}}),
        {}, token);
    // The caller gets no value: a normal return means that "state" was true, and a refusal arrives
    // as an exception.
    parseAccelerateResponse(response.body);
}

void VideoPlayService::parseAccelerateResponse(const QByteArray &body)
{
    bool state = false;
    QString message;
    qint64 code = 0;
    try {
        const nlohmann::json json = strict::parseBody(body);
        strict::requireObject(json, "acceleration answer");
        state = strict::requiredBool(json, "state");
        message = strict::requiredString(json, "msg");
        const auto it = json.find("msg_code");
        // The iterator must not be dereferenced at the end, so absence is ruled out before
        // decoding.
        if (it == json.end())
            throw JsonDecodingError("member \"msg_code\" is missing");
        code = FlexibleInt::decode(*it).value;
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QStringLiteral("加速接口响应解析失败：") + QString::fromUtf8(e.what()));
    }
    // Thrown once all three members are read, so the error carries both: false with code 5 and
    // text "busy" gives server(5, "busy").
    if (!state)
        throw APIError::server(code, message);
}

} // namespace czk

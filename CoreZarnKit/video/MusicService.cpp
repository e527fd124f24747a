/*
 * Asks the web API where a drive audio file can be played, by two independent calls that share
 * only the API client. Each builds a query, waits for the client, and reads the JSON answer. An
 * accepted address goes through the client's intranetDirectLink before it is handed back;
 * otherwise an APIError is thrown. The download call reads its members strictly, while the audio
 * call insists only on a JSON object and treats members of a wrong type as missing.
 */
#include "CoreZarnKit/video/MusicService.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/video/VideoJson.h"

namespace czk {

namespace {

using videojson::lenientInt;

// A member that is not a string counts as absent, so an odd "error" or "url" cannot turn the
// answer into a decoding failure.
std::optional<QString> textMember(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? std::optional<QString>(strict::toQString(*it)) : std::nullopt;
}

// A present member read as a lenient integer, null included (as 0).
std::optional<qint64> presentInt(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() ? std::optional<qint64>(FlexibleInt::decode(*it).value) : std::nullopt;
}

} // namespace

MusicService::MusicService(APIClient &client) : m_client(client) {}

// The strings are taken by value so that they live in the coroutine across the wait. m_client is
// used again after it, so the service itself must live until the task ends.
QCoro::Task<QUrl> MusicService::downloadURL(QString pickCode, QString platform, platform::CancelToken token)
{
    QMap<QString, QString> query{{QStringLiteral("pick_code"), pickCode},
                                 {QStringLiteral("from_play"), QStringLiteral("1")},
                                 {QStringLiteral("dl"), QStringLiteral("0")},
                                 {QStringLiteral("format"), QStringLiteral("json")}};
    if (!platform.isEmpty())
        query.insert(QStringLiteral("platform"), platform);
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/download");
    const auto response = co_await m_client.send(Endpoint::get(url, query), {}, token);

    // Declared before the try block because the refusal below still needs the code and message
    // once decoding is over.
    bool state = false;
    std::optional<QString> fileURL, message;
    std::optional<qint64> code;
    try {
        const nlohmann::json json = strict::parseBody(response.body);
        strict::requireObject(json, "download answer");
        state = strict::requiredBool(json, "state");
        fileURL = strict::optionalString(json, "file_url");
        message = strict::optionalString(json, "msg");
        code = lenientInt(json, "msg_code");
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QStringLiteral("下载地址解析失败：") + QString::fromUtf8(e.what()));
    }
    // A true "state" without a usable address falls through to the same error as a refusal, with
    // code 0 and the default text when the answer brings neither.
    if (state) {
        if (const auto address = videojson::parsedAddress(fileURL))
            co_return m_client.intranetDirectLink(*address);
    }
    throw APIError::businessFailure(code.value_or(0), message.value_or(AppLanguageBundle::localized(QStringLiteral("获取下载地址失败"))));
}

QCoro::Task<MusicPlayInfo> MusicService::playInfo(QString pickCode, QString platform, qint64 topicId, qint64 audioId,
                                                  platform::CancelToken token)
{
    QMap<QString, QString> query{{QStringLiteral("pick_code"), pickCode},
                                 {QStringLiteral("format"), QStringLiteral("json")},
                                 {QStringLiteral("share_id"), QStringLiteral("0")}};
    if (!platform.isEmpty())
        query.insert(QStringLiteral("platform"), platform);
    // Zero and negative ids mean "not given" and are left out of the query, while share_id is
    // always sent as 0.
    if (topicId > 0)
        query.insert(QStringLiteral("topic_id"), QString::number(topicId));
    if (audioId > 0)
        query.insert(QStringLiteral("audio_id"), QString::number(audioId));
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/audio");
    const auto response = co_await m_client.send(Endpoint::get(url, query), {}, token);
    const auto cookies = videojson::responseCookies(response);

    nlohmann::json json;
    try {
        json = strict::parseBody(response.body);
        strict::requireObject(json, "audio answer");
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QStringLiteral("音频播放地址解析失败：") + QString::fromUtf8(e.what()));
    }
    // Only a real boolean true is success: a missing "state", or 1 in its place, is handled as a
    // refusal.
    const auto stateIt = json.find("state");
    const bool state = stateIt != json.end() && stateIt->is_boolean() && stateIt->get<bool>();
    if (!state) {
        // "errNo" wins whenever it is present, even as 0; "errno" is read only when it is absent.
        const qint64 code = presentInt(json, "errNo").value_or(presentInt(json, "errno").value_or(0));
        // Tested before the text table, so that a lost login keeps its own error kind instead of
        // becoming a server error.
        if (code == APIError::kNotLoggedInCode)
            throw APIError::notLoggedIn();
        throw APIError::server(code, playErrorMessage(code, textMember(json, "error")));
    }
    std::optional<QUrl> address;
    // The first key with non-empty text decides. An empty "audio_url" lets "url" be used, but one
    // that is filled and does not parse ends the search without an address.
    for (const char *key : {"audio_url", "url"}) {
        if (auto text = textMember(json, key); text && !text->isEmpty()) {
            address = videojson::parsedAddress(text);
            break;
        }
    }
    if (!address)
        throw APIError::decoding(QStringLiteral("音频播放地址为空"));
    MusicPlayInfo info;
    info.url = m_client.intranetDirectLink(*address);
    info.cdnCookies = cookies;
    const auto appeal = json.find("can_appeal");
    info.canAppeal = appeal != json.end() && appeal->is_boolean() && appeal->get<bool>();
    info.wantAppealId = presentInt(json, "want_appeal_id");
    co_return info;
}

// For code 300104 the table's text wins over whatever the service wrote; an unlisted code shows
// the service's message, and the number appears only when that message is missing or empty.
QString MusicService::playErrorMessage(qint64 code, const std::optional<QString> &message)
{
    static const std::pair<qint64, const char16_t *> kTexts[] = {
        {50030, u"文件含违规内容，无法播放"},       {50031, u"文件含违规内容，可发起申诉"},
        {50032, u"文件审核中，暂不支持播放"},       {300100, u"获取播放地址失败，请稍后重试"},
        {300101, u"文件不存在或已删除"},            {300104, u"文件超过 500MB，不支持播放"},
        {300106, u"文件大于 50MB，需开通 VIP 才能播放"},
    };
    for (const auto &[known, text] : kTexts) {
        if (known == code)
            return AppLanguageBundle::localized(QString::fromUtf16(text));
    }
    if (message && !message->isEmpty())
        return *message;
    return AppLanguageBundle::localizedFormat(QStringLiteral("播放失败（%lld）"), code);
}

} // namespace czk

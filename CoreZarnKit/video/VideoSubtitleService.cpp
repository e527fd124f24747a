#include "CoreZarnKit/video/VideoSubtitleService.h"

#include "CoreZarnKit/api/APIEnvelope.h"
#include "platform/net/UrlError.h"

namespace czk {

VideoSubtitleService::VideoSubtitleService(APIClient &client) : m_client(client) {}

QCoro::Task<VideoSubtitleService::Subtitles> VideoSubtitleService::subtitles(QString pickCode, platform::CancelToken token)
{
    const auto session = m_client.sessionStore().session();
    if (!session)
        throw APIError::notLoggedIn();
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/movies/subtitle");
    const auto response = co_await m_client.send(
        Endpoint::get(url, {{QStringLiteral("user_id"), QString::number(session->userId)}, {QStringLiteral("pickcode"), pickCode}}),
        {}, token);
    APIEnvelope<nlohmann::json> envelope;
    try {
        envelope = APIEnvelope<nlohmann::json>::decode(response.body);
    } catch (const EnvelopeDecodingError &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
    envelope.ensureSuccess();

    Subtitles result;
    if (!envelope.data || !envelope.data->is_object())
        co_return result;
    const nlohmann::json &data = *envelope.data;
    if (auto list = data.find("list"); list != data.end() && list->is_array()) {
        try {
            for (const auto &entry : *list)
                result.tracks.append(SubtitleTrack::fromListEntry(entry));
        } catch (const std::exception &) {
            // One unreadable entry leaves the whole list out.
            result.tracks.clear();
        }
    }
    if (auto autoload = data.find("autoload"); autoload != data.end() && autoload->is_object()) {
        try {
            SubtitleTrack track = SubtitleTrack::fromListEntry(*autoload);
            if (!track.sid.isEmpty())
                result.autoload = std::move(track);
        } catch (const std::exception &) {
        }
    }
    co_return result;
}

QCoro::Task<void> VideoSubtitleService::updateUserSubtitle(QString pickCode, QString sid, platform::CancelToken token)
{
    co_await sendUserSubtitle({{QStringLiteral("pick_code"), pickCode}, {QStringLiteral("sid"), sid}, {QStringLiteral("action"), QStringLiteral("set")}},
                              std::move(token));
}

QCoro::Task<void> VideoSubtitleService::deleteUserSubtitle(QString pickCode, platform::CancelToken token)
{
    co_await sendUserSubtitle({{QStringLiteral("pick_code"), pickCode}, {QStringLiteral("action"), QStringLiteral("delete")}}, std::move(token));
}

QCoro::Task<void> VideoSubtitleService::sendUserSubtitle(QMap<QString, QString> form, platform::CancelToken token)
{
    const auto session = m_client.sessionStore().session();
    if (!session)
        throw APIError::notLoggedIn();
    form.insert(QStringLiteral("user_id"), QString::number(session->userId));
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/movies/user_subtitle");
    const auto envelope = co_await m_client.request<EmptyData>(Endpoint::post(url, {}, form), token);
    envelope.ensureSuccess();
}

QCoro::Task<void> VideoSubtitleService::setPreferredDefinition(qint64 definition, platform::CancelToken token)
{
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/video_def");
    const auto envelope = co_await m_client.request<EmptyData>(
        Endpoint::post(url, {}, QMap<QString, QString>{{QStringLiteral("definition"), QString::number(definition)}}), token);
    envelope.ensureSuccess();
}

QCoro::Task<QByteArray> VideoSubtitleService::downloadData(platform::HttpRequest request, QNetworkAccessManager &manager,
                                                           platform::CancelToken token, qint64 maxBytes)
{
    // The body is gathered here so that an oversized one is cut off as it arrives.
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    const platform::CancelToken exchangeToken = token.child();
    request.onData = [body, tooLarge, exchangeToken, maxBytes](const QByteArray &piece) {
        if (*tooLarge)
            return;
        if (body->size() + piece.size() > maxBytes) {
            *tooLarge = true;
            body->clear();
            exchangeToken.cancel();
            return;
        }
        body->append(piece);
    };
    std::optional<platform::HttpResponse> response;
    try {
        response = co_await platform::exchange(manager, std::move(request), exchangeToken);
    } catch (const platform::CancellationError &) {
        if (!*tooLarge || token.isCancelled())
            throw;
    }
    if (*tooLarge)
        throw platform::NetworkError(platform::UrlErrorCode::dataLengthExceedsMaximum, QStringLiteral("subtitle body over the size limit"));
    if (response->status <= 0)
        throw platform::NetworkError(platform::UrlErrorCode::badServerResponse, QStringLiteral("no HTTP answer"));
    if (response->status < 200 || response->status > 299)
        throw APIError::http(response->status);
    if (body->isEmpty())
        throw platform::NetworkError(platform::UrlErrorCode::zeroByteResource, QStringLiteral("empty subtitle body"));
    co_return std::move(*body);
}

} // namespace czk

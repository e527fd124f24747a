#include "CoreZarnKit/video/VideoSubtitleService.h"

#include "CoreZarnKit/api/APIEnvelope.h"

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
        true, true, true, token);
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

} // namespace czk

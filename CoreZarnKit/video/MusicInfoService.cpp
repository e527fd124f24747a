/*
 * Asks the service for a track's title, artist, album, lyric, cover and silent stretches, and
 * turns the answer into metadata. Request errors reach the caller of fetch, but an answer that is
 * refused, malformed or without data gives empty metadata, so callers cannot tell these cases from
 * a track nothing is known about.
 */
#include "CoreZarnKit/video/MusicInfoService.h"

#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/video/VideoJson.h"

#include <algorithm>

namespace czk {

namespace {

// Makes an empty text count as absent, so that a present value has something to show.
std::optional<QString> nonEmpty(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

MusicInfoService::MusicInfoService(APIClient &client) : m_client(client) {}

QCoro::Task<MusicMetadata> MusicInfoService::fetch(QString pickCode, qint64 shareId, bool withLyric, platform::CancelToken token)
{
    QMap<QString, QString> query{{QStringLiteral("pickcode"), pickCode}};
    // Zero or a negative id stands for no share, and the parameter is then left out.
    if (shareId > 0)
        query.insert(QStringLiteral("share_id"), QString::number(shareId));
    if (withLyric)
        query.insert(QStringLiteral("lrc"), QStringLiteral("1"));
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/audio_info");
    const auto response = co_await m_client.send(Endpoint::get(url, query), {}, token);
    co_return parse(response.body);
}

MusicMetadata MusicInfoService::parse(const QByteArray &body)
{
    using namespace strict;
    using videojson::lenientInt;
    try {
        const nlohmann::json json = parseBody(body);
        requireObject(json, "audio information");
        const bool state = requiredBool(json, "state");
        // Points into json, which must stay alive for as long as data and the pointers taken from
        // it are used.
        const auto *data = optionalMember(json, "data");
        if (data)
            requireObject(*data, "data");
        // Every member is read before the answer counts, so that a malformed one empties it.
        MusicMetadata metadata;
        if (data) {
            metadata.title = nonEmpty(optionalString(*data, "title"));
            metadata.artist = nonEmpty(optionalString(*data, "artist"));
            metadata.album = nonEmpty(optionalString(*data, "album"));
            if (const auto *lyric = optionalMember(*data, "lyric")) {
                requireObject(*lyric, "lyric");
                metadata.lyric = nonEmpty(optionalString(*lyric, "lyric"));
            }
            metadata.coverURL = videojson::parsedAddress(optionalString(*data, "album_pic"));
            if (const auto *silences = optionalMember(*data, "silence_segment")) {
                if (!silences->is_array())
                    throw JsonDecodingError("silence_segment is not an array");
                for (const auto &silence : *silences) {
                    requireObject(silence, "silence");
                    const auto start = lenientInt(silence, "start");
                    const auto end = lenientInt(silence, "end");
                    // A segment that lacks an end, is empty or runs backwards is skipped without
                    // failing the answer. The values are divided by 1000 as doubles, so 1500 to
                    // 4000 becomes 1.5 to 4.0; integer division would lose the half.
                    if (start && end && *start < *end)
                        metadata.silenceSegments.append({double(*start) / 1000, double(*end) / 1000});
                }
                // Orders the segments by start whatever order the answer has; equal starts keep
                // their order, and overlapping segments are not merged.
                std::stable_sort(metadata.silenceSegments.begin(), metadata.silenceSegments.end(),
                                 [](const SilenceSegment &a, const SilenceSegment &b) { return a.start < b.start; });
            }
        }
        // Metadata that was read without error is still discarded when the answer's state is
        // false.
        if (!state || !data)
            return {};
        return metadata;
    } catch (const JsonDecodingError &) {
        return {};
    }
}

} // namespace czk

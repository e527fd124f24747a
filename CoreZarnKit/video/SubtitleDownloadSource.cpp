/*
 * Gives a subtitle track and its video a stable task id and a stored JSON form, leaving the
 * track's own members to SubtitleTrack.
 */
#include "CoreZarnKit/video/SubtitleDownloadSource.h"

#include "CoreZarnKit/support/StrictJson.h"

#include <QCryptographicHash>

namespace czk {

QString SubtitleDownloadSource::downloadKey() const
{
    // Keeps neighbouring fields apart: without it sid "1" with title "23" and sid "12" with title
    // "3" would give one key.
    const QChar separator(0x0001);
    // With a SHA-1 the video plays no part, so the same subtitle content and format under two
    // videos share one key.
    QString text = track.sha1.isEmpty() ? videoPickCode + separator + track.sid + separator + track.title
                                        : track.sha1.toUpper();
    text += separator + track.type.toLower();
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("subtitle:") + QString::fromLatin1(digest.toHex());
}

nlohmann::json SubtitleDownloadSource::toJson() const
{
    return {{"videoPickCode", strict::toStd(videoPickCode)}, {"track", track.toJson()}};
}

SubtitleDownloadSource SubtitleDownloadSource::decode(const nlohmann::json &value)
{
    using namespace strict;
    requireObject(value, "subtitle source");
    SubtitleDownloadSource source;
    source.videoPickCode = requiredString(value, "videoPickCode");
    const auto *track = optionalMember(value, "track");
    if (!track)
        throw JsonDecodingError("subtitle source: \"track\" is missing");
    source.track = SubtitleTrack::decode(*track);
    return source;
}

} // namespace czk

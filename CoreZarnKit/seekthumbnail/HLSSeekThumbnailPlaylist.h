#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace czk {

// Reading the HLS playlists of a transcoded video for seek previews: the cheapest variant of
// a master playlist and the segments of a media playlist with their start times. Pure
// functions, callable from any thread.
namespace HLSSeekThumbnailPlaylist {

struct Segment {
    double start = 0;    // seconds from the start of the playlist
    double duration = 0; // seconds
    QUrl url;            // absolute
    bool operator==(const Segment &) const = default;
};

// The address of the variant with the lowest BANDWIDTH (the first of equals), or none when
// the text lists no usable variant (it is then a media playlist).
std::optional<QUrl> parseVariants(const QString &text, const QUrl &baseURL);
// The segments in playlist order, each start the sum of the durations before it.
std::vector<Segment> parseSegments(const QString &text, const QUrl &baseURL);
// The index of the last segment starting at or before the time (0 before the first); none
// for an empty list.
std::optional<qsizetype> segmentIndex(double at, const std::vector<Segment> &in);
// The integer value of an attribute of a tag's attribute list (commas inside double quotes
// do not separate), or none.
std::optional<qint64> attributeInt(const QString &name, const QString &in);

} // namespace HLSSeekThumbnailPlaylist

} // namespace czk

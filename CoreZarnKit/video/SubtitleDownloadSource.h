#pragma once

#include "CoreZarnKit/video/SubtitleTrack.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace czk {

// A subtitle track to download, with the video it belongs to.
struct SubtitleDownloadSource {
    // The video's pick code; empty for a subtitle that is only a web address.
    QString videoPickCode;
    SubtitleTrack track;

    bool operator==(const SubtitleDownloadSource &) const = default;

    // The id of the track's download task: "subtitle:" and the lower-case hexadecimal
    // SHA-256 of the track's identity (its upper-cased SHA-1 when known, else the video's
    // pick code, sid and title) and its lower-cased format, joined by U+0001.
    QString downloadKey() const;

    // Stored form: {"videoPickCode", "track"}, both required (JsonDecodingError otherwise).
    nlohmann::json toJson() const;
    static SubtitleDownloadSource decode(const nlohmann::json &value);
};

} // namespace czk

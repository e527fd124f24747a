#pragma once

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

struct FileItem;

// One subtitle track of a video, as every subtitle list and download task carries it.
struct SubtitleTrack {
    enum class Source { online = 1, external = 2, statical = 3, builtin = 4, unknown = 0 };
    static qint64 toRaw(Source source);
    // Nothing for a number outside 0...4.
    static std::optional<Source> sourceFromRaw(qint64 raw);

    // The service's subtitle id.
    QString sid;
    QString language;
    QString title;
    // Where the file can be fetched.
    std::optional<QUrl> url;
    // The format ("srt", "ass", "vtt", ...).
    QString type;
    Source source = Source::unknown;
    // SHA-1 of the file when known, else empty.
    QString sha1;
    // The pick code of the subtitle file itself when it lies in the drive, else empty.
    QString pickCode;

    bool operator==(const SubtitleTrack &) const = default;

    // An entry of the service's subtitle list: every member optional, all texts except
    // "from" (a lenient integer). Throws JsonDecodingError when a member has another type.
    static SubtitleTrack fromListEntry(const nlohmann::json &entry);

    // The sid prefix of a local file's track ("local:" and the file's path).
    static inline const QString localPrefix = QStringLiteral("local:");

    // A drive file as a track (sid "0", external, titled with the file name), or none when it
    // is a folder, has no pick code or its extension (dots and blanks trimmed, lower-cased) is
    // not srt, ass, ssa, vtt, sub, sup or pgs.
    static std::optional<SubtitleTrack> fromCloudFile(const FileItem &file);

    // A local file: its sid starts with localPrefix or its address is a file URL.
    bool isLocal() const;
    // A drive file (a pick code), or a service track with an http(s) address.
    bool isDownloadable() const;
    // Tells track records apart: sid, title and address text joined by U+0001.
    QString identity() const;
    // Tells subtitle files apart across videos: the upper-cased SHA-1, "___" and the
    // lower-cased format; the sid when the SHA-1 is unknown.
    QString contentKey() const;

    // A file name to save the track under: the trimmed title, else the last component of the
    // address, else "subtitle"; path separators and colons made "_", control characters
    // removed, and the format's extension added unless the name already ends in it.
    QString suggestedFileName() const;

    // The stored form: "sid", "language", "title", "type", "sha1", "pickCode" (texts),
    // "source" (the integer code) and "url" (only when present). Reading requires every key
    // but "url" and throws JsonDecodingError otherwise.
    nlohmann::json toJson() const;
    static SubtitleTrack decode(const nlohmann::json &value);
};

} // namespace czk

#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace czk {

// One transcoded definition of a video.
struct VideoDefinition {
    // The definition's number (the key of the answer's definition list).
    qint64 bitrate = 0;
    QString name;
    // Its index in "definition_index"; none when that object lacks the key.
    std::optional<qint64> vdi;
    bool operator==(const VideoDefinition &) const = default;
};

// What the service lets the client play of a video (answer of "files/video").
struct VideoPlayInfo {
    QString fileName;
    QString fileId;
    QString pickCode;
    QString sha1;
    qint64 fileSize = 0;
    // "file_status" is 1.
    bool isTranscoded = false;
    double duration = 0;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<QUrl> thumbURL;
    // The transcoded HLS stream.
    std::optional<QUrl> videoURL;
    std::optional<QUrl> downloadURL;
    std::optional<QUrl> originFileURL;
    // Where the file's place in the transcoding queue can be read.
    std::optional<QUrl> queueURL;
    // Ordered by bitrate.
    QList<VideoDefinition> definitions;
    std::optional<qint64> userDef;
    bool prefersOriginFile = false;
    // Titles of the audio tracks, in the order sent.
    QStringList multitracks;
    qint64 userRotate = 0;
    std::optional<QString> hdrType;
    // The cookies the answer set, for the CDN; name → value.
    QMap<QString, QString> cdnCookies;
};

// The one source the player opens for a video.
struct PlaybackSource {
    enum class Kind { hls, originFFmpeg, needTranscodeWait, upgradeRequired };
    Kind kind = Kind::upgradeRequired;
    // The stream (hls), the file (originFFmpeg) or the queue address (needTranscodeWait).
    std::optional<QUrl> url;

    bool operator==(const PlaybackSource &) const = default;

    static PlaybackSource hls(const QUrl &url) { return {Kind::hls, url}; }
    static PlaybackSource originFFmpeg(const QUrl &url) { return {Kind::originFFmpeg, url}; }
    static PlaybackSource needTranscodeWait(std::optional<QUrl> queue) { return {Kind::needTranscodeWait, std::move(queue)}; }
    static PlaybackSource upgradeRequired() { return {Kind::upgradeRequired, std::nullopt}; }

    // Reads only the four addresses: with wantOrigin the origin file, else the download
    // address, else upgradeRequired; without it the HLS stream, else the download address,
    // else a wait for transcoding with the queue address.
    static PlaybackSource decide(const VideoPlayInfo &info, bool wantOrigin);
};

} // namespace czk

/*
 * Keeps each user's attached subtitle files as one JSON value in the user defaults, read and
 * rewritten as a whole. Every change reads the video, edits a copy and passes it to writeVideo,
 * which reads the store again, replaces that one video, trims the oldest and saves. Because
 * nothing is held in memory between calls, two overlapping changes for one user could lose one of
 * them. Writing also makes a video the newest, which is why the operations return early when
 * nothing changes.
 */
#include "CoreZarnKit/video/LocalSubtitleStore.h"

#include "CoreZarnKit/support/RecentTextMap.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace czk::LocalSubtitleStore {

namespace {

// The hash has no order of its own, so the list of keys beside it decides which video is dropped
// first. Both should name the same videos; writeVideo updates them together.
struct Store {
    QHash<QString, Video> videos;
    // Oldest write first.
    QStringList order;
};

// All or nothing: one malformed entry, or a key in the order that is not a string, makes the whole
// store read as empty, not just the video concerned.
Store readStore(qint64 userId, platform::UserDefaults &defaults)
{
    const auto bytes = defaults.data(defaultsKey(userId));
    if (!bytes)
        return {};
    try {
        using namespace strict;
        const auto stored = parseBody(*bytes);
        requireObject(stored, "local subtitle store");
        const auto *videos = optionalMember(stored, "videos");
        if (!videos)
            return {};
        requireObject(*videos, "videos");
        Store store;
        for (auto it = videos->begin(); it != videos->end(); ++it) {
            Video video;
            for (const auto &entry : requiredArray(it.value(), "entries")) {
                requireObject(entry, "entry");
                video.entries.append({requiredString(entry, "path"), requiredString(entry, "type")});
            }
            // Taken as stored, without checking that an entry has this path; prunedVideo drops a
            // selection that matches no kept entry.
            video.selectedPath = optionalString(it.value(), "selectedPath");
            store.videos.insert(QString::fromStdString(it.key()), std::move(video));
        }
        for (const auto &videoKey : requiredArray(stored, "order")) {
            if (!videoKey.is_string())
                return {};
            store.order.append(toQString(videoKey));
        }
        return store;
    } catch (const std::exception &) {
        return {};
    }
}

// Replaces one video and makes it the newest: with the order a, b, c, writing a gives b, c, a. A
// video without entries is removed from both the hash and the order.
void writeVideo(const Video &video, qint64 userId, const QString &videoKey, platform::UserDefaults &defaults)
{
    Store store = readStore(userId, defaults);
    // Removed before it is appended again, so that a key stands in the order once.
    store.order.removeAll(videoKey);
    if (video.entries.isEmpty()) {
        store.videos.remove(videoKey);
    } else {
        store.videos.insert(videoKey, video);
        store.order.append(videoKey);
    }
    // Trimmed after the append, when the video just written is at the newest end and a 301st video
    // pushes out the first in the order instead.
    dropOldest(store.videos, store.order, kMaxVideos);

    try {
        nlohmann::json videos = nlohmann::json::object();
        for (auto it = store.videos.cbegin(); it != store.videos.cend(); ++it) {
            nlohmann::json entries = nlohmann::json::array();
            for (const Entry &entry : it->entries)
                entries.push_back({{"path", entry.path.toStdString()}, {"type", entry.type.toStdString()}});
            nlohmann::json stored{{"entries", std::move(entries)}};
            if (it->selectedPath)
                stored["selectedPath"] = it->selectedPath->toStdString();
            videos[it.key().toStdString()] = std::move(stored);
        }
        nlohmann::json order = nlohmann::json::array();
        for (const QString &key : store.order)
            order.push_back(key.toStdString());
        const nlohmann::json stored{{"videos", std::move(videos)}, {"order", std::move(order)}};
        // The JSON is complete before the defaults are touched, so a failure while building it
        // cannot leave half a store behind.
        defaults.set(defaultsKey(userId), QByteArray::fromStdString(stored.dump()));
    } catch (const std::exception &) {
        // Nothing is written; the previous value stays.
    }
}

// An unknown video reads as one without entries or selection; select, which must tell the two
// apart, reads the store itself.
Video readVideo(qint64 userId, const QString &videoKey, platform::UserDefaults &defaults)
{
    return readStore(userId, defaults).videos.value(videoKey);
}

bool hasPath(const Video &video, const QString &path)
{
    return std::any_of(video.entries.cbegin(), video.entries.cend(), [&](const Entry &e) { return e.path == path; });
}

void removePath(Video &video, const QString &path)
{
    video.entries.removeIf([&](const Entry &e) { return e.path == path; });
}

} // namespace

QString defaultsKey(qint64 userId)
{
    return QStringLiteral("localSubtitleStore_") + QString::number(userId);
}

// Builds the kept video from nothing and compares it with the stored one, so a selection that
// names no entry is also enough to cause a write. When no file passes, the write removes the
// video.
Video prunedVideo(qint64 userId, const QString &videoKey, const std::function<bool(const QString &)> &keep,
                  platform::UserDefaults &defaults)
{
    const Video video = readVideo(userId, videoKey, defaults);
    Video kept;
    for (const Entry &entry : video.entries) {
        if (keep(entry.path))
            kept.entries.append(entry);
    }
    if (video.selectedPath && hasPath(kept, *video.selectedPath))
        kept.selectedPath = video.selectedPath;
    if (kept != video)
        writeVideo(kept, userId, videoKey, defaults);
    return kept;
}

void add(const QString &path, const QString &type, qint64 userId, const QString &videoKey, platform::UserDefaults &defaults)
{
    Video video = readVideo(userId, videoKey, defaults);
    // Taking out the old entry first keeps paths unique and lets a new type replace the old: with
    // a and b attached, adding a again gives b, a.
    removePath(video, path);
    video.entries.append({path, type});
    video.selectedPath = path;
    writeVideo(video, userId, videoKey, defaults);
}

void remove(const QString &path, qint64 userId, const QString &videoKey, platform::UserDefaults &defaults)
{
    Video video = readVideo(userId, videoKey, defaults);
    if (!hasPath(video, path))
        return;
    removePath(video, path);
    // An absent selection equals no path, so this clears it only when the detached file was the
    // selected one.
    if (video.selectedPath == path)
        video.selectedPath.reset();
    writeVideo(video, userId, videoKey, defaults);
}

void select(const std::optional<QString> &path, qint64 userId, const QString &videoKey, platform::UserDefaults &defaults)
{
    const Store store = readStore(userId, defaults);
    const auto it = store.videos.constFind(videoKey);
    if (it == store.videos.cend())
        return;
    Video video = *it;
    // Clearing an absent selection, choosing the selected file again and choosing a file that is
    // not attached all leave without a write, and so without renewing the video's place in the
    // order.
    if (!path) {
        if (!video.selectedPath)
            return;
    } else if (video.selectedPath == *path || !hasPath(video, *path)) {
        return;
    }
    video.selectedPath = path;
    writeVideo(video, userId, videoKey, defaults);
}

// Works from the path's text and does not check that the file exists. Two files named x.srt in
// different folders share a title but differ in sid, which holds the whole path.
SubtitleTrack track(const QString &path, const QString &type)
{
    SubtitleTrack result;
    result.sid = SubtitleTrack::localPrefix + path;
    result.title = QFileInfo(path).fileName();
    result.url = QUrl::fromLocalFile(path);
    result.type = type;
    result.source = SubtitleTrack::Source::external;
    return result;
}

} // namespace czk::LocalSubtitleStore

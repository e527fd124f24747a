#pragma once

#include "CoreZarnKit/video/SubtitleTrack.h"
#include "platform/defaults/UserDefaults.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace czk {

// Per user and video, the subtitle files on the local disk the user attached to the video and
// which of them is selected, for up to kMaxVideos videos (the one written longest ago goes
// first). JSON data under "localSubtitleStore_<uid>" in the user defaults; an unreadable value
// reads as empty and is replaced by the next write. Operations that change nothing write
// nothing. Nothing throws; callers serialise one user's calls.
namespace LocalSubtitleStore {

inline constexpr qsizetype kMaxVideos = 300;

struct Entry {
    QString path;
    // The format, normally the file's lower-case extension.
    QString type;
    bool operator==(const Entry &) const = default;
};

struct Video {
    // In the order they were added; no two with one path.
    QList<Entry> entries;
    // The path of one of the entries.
    std::optional<QString> selectedPath;
    bool operator==(const Video &) const = default;
};

QString defaultsKey(qint64 userId);

// The video's files that pass `keep` (the caller's test that a file still exists), the
// selection kept only when its file is; the store is written only when something was dropped.
Video prunedVideo(qint64 userId, const QString &videoKey, const std::function<bool(const QString &)> &keep,
                  platform::UserDefaults &defaults = platform::UserDefaults::standard());
// Attaches the file (moving it to the end when it already is) and selects it.
void add(const QString &path, const QString &type, qint64 userId, const QString &videoKey,
         platform::UserDefaults &defaults = platform::UserDefaults::standard());
// Detaches the file, clearing the selection when it was this file; the video goes with its
// last file.
void remove(const QString &path, qint64 userId, const QString &videoKey,
            platform::UserDefaults &defaults = platform::UserDefaults::standard());
// Selects one of the video's files, or clears the selection; another path changes nothing.
void select(const std::optional<QString> &path, qint64 userId, const QString &videoKey,
            platform::UserDefaults &defaults = platform::UserDefaults::standard());

// The track that stands for a local file: sid "local:" and the path, titled with the file name.
SubtitleTrack track(const QString &path, const QString &type);

} // namespace LocalSubtitleStore
} // namespace czk

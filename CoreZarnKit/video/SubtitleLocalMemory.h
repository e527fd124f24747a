#pragma once

#include "platform/defaults/UserDefaults.h"

#include <QString>

#include <optional>

namespace czk {

// Per user and video, the content key (SubtitleTrack::contentKey) of the service or drive
// subtitle the user chose, for up to kMaxVideos videos (the one written longest ago goes
// first). JSON data under "subtitleLocalMemory_<uid>" in the user defaults; an unreadable
// value reads as empty. Nothing throws; callers serialise one user's calls.
namespace SubtitleLocalMemory {

inline constexpr qsizetype kMaxVideos = 300;

QString defaultsKey(qint64 userId);
std::optional<QString> rememberedKey(qint64 userId, const QString &videoKey,
                                     platform::UserDefaults &defaults = platform::UserDefaults::standard());
void remember(const QString &contentKey, const QString &videoKey, qint64 userId,
              platform::UserDefaults &defaults = platform::UserDefaults::standard());
// Writes nothing when there is no choice to forget.
void forget(qint64 userId, const QString &videoKey, platform::UserDefaults &defaults = platform::UserDefaults::standard());

} // namespace SubtitleLocalMemory
} // namespace czk

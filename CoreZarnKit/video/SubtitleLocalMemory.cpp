/*
 * Remembers a user's chosen subtitle per video in one stored map per user. Each call reads the
 * whole map afresh, and changes are made on that copy and written back, so overlapping calls for
 * one user could lose a choice.
 */
#include "CoreZarnKit/video/SubtitleLocalMemory.h"

#include "CoreZarnKit/support/RecentTextMap.h"

namespace czk::SubtitleLocalMemory {

QString defaultsKey(qint64 userId)
{
    return QStringLiteral("subtitleLocalMemory_") + QString::number(userId);
}

std::optional<QString> rememberedKey(qint64 userId, const QString &videoKey, platform::UserDefaults &defaults)
{
    const RecentTextMap store = RecentTextMap::read(defaults, defaultsKey(userId));
    const auto it = store.entries.constFind(videoKey);
    return it == store.entries.cend() ? std::nullopt : std::optional<QString>(*it);
}

// The content key comes first and the user third, unlike in the other functions; both keys are
// strings, so swapping them still compiles.
void remember(const QString &contentKey, const QString &videoKey, qint64 userId, platform::UserDefaults &defaults)
{
    RecentTextMap store = RecentTextMap::read(defaults, defaultsKey(userId));
    store.put(videoKey, contentKey, kMaxVideos);
    store.write(defaults, defaultsKey(userId));
}

void forget(qint64 userId, const QString &videoKey, platform::UserDefaults &defaults)
{
    RecentTextMap store = RecentTextMap::read(defaults, defaultsKey(userId));
    if (store.erase(videoKey))
        store.write(defaults, defaultsKey(userId));
}

} // namespace czk::SubtitleLocalMemory

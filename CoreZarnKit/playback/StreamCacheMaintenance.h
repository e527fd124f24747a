#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace czk {

// The play-while-download cache of the playback core: one sparse data file per video,
// "<key>.cache", with its block map "<key>.cache.map", in the folder VideoStreamCache of the
// application's cache folder. The key is the first piece of the stream's URL path. The map's
// modification time says when the video was last played.
//
// Maintenance keeps the folder within a budget taken from the free space of the home volume:
// videos not played for more than 10 days are deleted, for more than 5 days cut down to their
// first 64 MiB (a hole punched in place, the map's bits cleared beyond the head); beyond the
// budget older videos are cut down first. Runs happen at launch, every 12 hours, when a
// session claims its file and after every session, never two at once. Files that open
// sessions use (counted per path) are never touched. Every operation swallows file-system
// failures. All members are static and safe from any thread.
class StreamCacheMaintenance {
public:
    StreamCacheMaintenance() = delete;

    static constexpr qint64 kGiB = qint64(1) << 30;
    static constexpr qint64 kMiB = qint64(1) << 20;
    static constexpr qint64 kBlockBytes = 4 * kMiB;
    static constexpr qint64 kHeadBlocks = 16;
    static constexpr qint64 kHeadBytes = kHeadBlocks * kBlockBytes;

    // Where the files are and what "now" and "free space" mean. The program keeps the
    // defaults; tests point them elsewhere. Each empty field keeps its default.
    struct Configuration {
        QString cachesDirectory;    // default: $XDG_CACHE_HOME/Quorvel
        QString temporaryDirectory; // default: <cachesDirectory>/tmp, the program's own
        std::function<std::optional<qint64>()> freeSpace; // default: statvfs of the home folder
        std::shared_ptr<platform::Clock> clock;           // default: the system clock
    };
    static void configure(Configuration configuration);

    static QString cachesDirectory();
    static QString cacheFolder();        // <caches>/VideoStreamCache
    static QString temporaryDirectory(); // the program's own temporary folder
    static QString legacyPlayerFolder(); // <caches>/PlayerZarn

    // One run now on the maintenance queue, then one every 12 hours. Call once at launch.
    static void schedule();
    static void runMaintenanceAsync();
    // One run on the calling thread (waits for a run in progress).
    static void runMaintenance();
    // Blocks until the runs queued so far have finished (for tests and shutdown).
    static void waitForQueuedRuns();

    // The cache file of an http(s) URL whose first path piece is 16 to 64 letters, numbers,
    // "_" or "-"; none otherwise. Creates the folder, not the file.
    static std::optional<QString> cachePath(const QString &forURL);
    // Bytes the cache may hold on this disk; none below 15 GiB free.
    static std::optional<qint64> diskBudget();
    // Runs maintenance, then the budget of a new session: the disk budget less the other
    // cache files, but at least min(budget, 20 GiB).
    static std::optional<qint64> sessionBudget(const QString &excluding);
    // What a playback session does with its file when it opens: the run and the budget of
    // sessionBudget, and with a budget the path registered as in use and marked as played,
    // before any other run can start.
    static std::optional<qint64> claimSessionCache(const QString &cachePath);
    // When the session closes: one user fewer, marked as played, a run queued.
    static void releaseSessionCache(const QString &cachePath);
    static void markPlayed(const QString &cachePath);
    // Frees everything beyond the first 64 MiB of a video; the bytes freed.
    static qint64 trimToHead(const QString &cache, const QString &map);
    // Allocated bytes of everything under a folder (hidden files skipped).
    static qint64 allocatedSize(const QString &ofFolder);
    // Deletes every file of the cache folder no open session uses; the bytes freed.
    static qint64 clearVideoCache();
    // Empties the program's temporary folder and the legacy player folder (never the shared
    // temporary directory; symbolic links are removed, never followed); the bytes freed.
    static qint64 clearTemporaryFiles();

    // The paths in use with their number of users.
    static std::map<QString, int> inUsePaths();
};

} // namespace czk

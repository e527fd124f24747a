#pragma once

#include "CoreZarnKit/preview/PreviewAssetLease.h"
#include "CoreZarnKit/preview/PreviewAssetRequest.h"
#include "CoreZarnKit/preview/PreviewAssetSource.h"
#include "platform/async/CancelToken.h"
#include "platform/log/Logger.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace czk {

// The process-wide cache of downloaded preview files (book files among them) in one flat
// folder. A cached file is named by its key's hash; its last use is its modification time;
// a download in progress (or interrupted, in this run or an earlier one) lies beside it with
// ".partial" appended and is resumed from its length. Files nobody leases are evicted, least
// recently used first, once the complete files exceed the capacity.
//
// acquire and the in-flight bookkeeping run on the main thread; leases may be released on
// any thread; transfers run on worker threads of their own. The cache may end while a
// download runs (its owner gone): the waiting calls then touch nothing of it, and throw
// platform::CancellationError when the download ends.
class PreviewAssetCache {
public:
    // Names the download of a file the cache has no complete copy of. Called on the main
    // thread, once per attempt: again after the server refused the address with HTTP 403.
    using SourceStep = std::function<QCoro::Task<PreviewAssetSource>()>;
    // Bytes received, bytes in all (0 or less when unknown). Called on a transfer's thread.
    using Progress = std::function<void(qint64, qint64)>;
    // Free bytes of the volume holding a path; none when unknown. Any thread.
    using SpaceProbe = std::function<std::optional<qint64>(const QString &path)>;

    static constexpr qint64 kDefaultCapacityBytes = qint64(2) * 1024 * 1024 * 1024;
    // Room a download must leave free on the volume beyond its own size.
    static constexpr qint64 kSpareDiskBytes = qint64(200) * 1024 * 1024;
    // A refused address is fetched again this many times.
    static constexpr int kMaxReaddressing = 3;
    static constexpr qint64 kProgressStepBytes = qint64(1) << 20;
    static constexpr qsizetype kLoggedErrorBodyBytes = 300;

    // The one cache of the program, in "preview-assets" under the user's cache folder.
    static std::shared_ptr<PreviewAssetCache> shared();

    explicit PreviewAssetCache(QString folder, qint64 capacityBytes = kDefaultCapacityBytes);
    ~PreviewAssetCache();
    PreviewAssetCache(const PreviewAssetCache &) = delete;
    PreviewAssetCache &operator=(const PreviewAssetCache &) = delete;

    // A lease on a complete local copy. A copy of exactly the expected size is leased at once
    // (an unknown size never matches); otherwise the volume must hold the expected size plus
    // kSpareDiskBytes, and the file is downloaded: once for every caller asking at the same
    // time (only the one that started it has its source and progress called), resumed from
    // an earlier partial file, and re-addressed through `source` after a 403.
    //
    // Throws the errors of `source`, PreviewAssetError (http, insufficientDiskSpace),
    // platform::NetworkError or a file error. A cancelled token does not interrupt the wait:
    // the download stops when its last waiter is cancelled, and a cancelled caller throws
    // platform::CancellationError once the download has ended, dropping any lease it got.
    QCoro::Task<std::shared_ptr<PreviewAssetLease>> acquire(PreviewAssetRequest request, SourceStep source,
                                                            Progress progress, platform::CancelToken token = {});

    const QString &folder() const { return m_folder; }
    // Bytes of the complete files in the folder.
    qint64 totalBytes() const;

    // The steps of acquire, public for their tests.

    // The first 16 hex digits of the SHA-256 of the key, then "." and the extension. An
    // extension that could leave the folder or end the name ("/" or NUL in it) is left off.
    static QString fileName(const PreviewAssetRequest &request);
    // Whether the file is a complete copy: its size equals an expected size above 0.
    static bool isValid(const QString &path, qint64 expectedSize);
    // Marks the file as just used. Failures are ignored.
    static void touch(const QString &path);
    std::shared_ptr<PreviewAssetLease> lease(const QString &path);
    // Live leases on a file name.
    int leaseCount(const QString &name) const;
    // Throws insufficientDiskSpace when the volume lacks needed + kSpareDiskBytes; passes when
    // needed is 0 or less or the free space is unknown.
    void ensureDiskSpace(qint64 needed) const;
    // Removes unleased complete files, oldest use first, until the rest fit the capacity.
    void evictIfNeeded();
    // Replaces the volume's free-space reading (tests).
    void setSpaceProbe(SpaceProbe probe) { m_spaceProbe = std::move(probe); }

private:
    struct Leases;
    struct InFlight;
    struct Transfer;

    std::shared_ptr<InFlight> joinOrStart(const QString &name, const std::function<QCoro::Task<void>(platform::CancelToken)> &start,
                                          bool &started);
    static void leave(const std::shared_ptr<InFlight> &entry);
    static QCoro::Task<void> download(std::weak_ptr<const bool> alive, platform::Logger log, QString destination, SourceStep source,
                                      Progress progress, platform::CancelToken token);
    static QCoro::Task<void> stream(platform::Logger log, PreviewAssetSource source, QString partial, Progress progress,
                                    platform::CancelToken token);

    QString m_folder;
    qint64 m_capacity;
    platform::Logger m_log;
    SpaceProbe m_spaceProbe;
    std::shared_ptr<Leases> m_leases;
    std::mutex m_inFlightLock;
    std::map<QString, std::shared_ptr<InFlight>> m_inFlight;
    // Expires with the cache: what resumes after a wait checks it before touching the cache.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

} // namespace czk

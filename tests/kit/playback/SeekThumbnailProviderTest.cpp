// Seek previews: the stream cache's block map, the original-file backend over real media
// served by the stand-in, and the provider's scheduling over a scripted backend.
#include "CoreZarnKit/player/CachedRanges.h"
#include "CoreZarnKit/seekthumbnail/OriginSeekThumbnailBackend.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailProvider.h"
#include "ffcore/mcio/FFMcioBlocks.h"
#include "platform/async/Clock.h"

#include "PlaybackFixtures.h"
#include "tests/support/StandInService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>

using czk::CachedRange;
using czk::OriginSeekThumbnailBackend;
using czk::PixelBufferRef;
using czk::SeekFrameResult;
using czk::SeekThumbnailProvider;
using czk::SeekThumbnailSourceConfig;
using Kind = SeekFrameResult::Kind;
using playbacktest::waitUntil;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

QByteArray blockMap(qint64 length, const QByteArray &bitmap, const char *magic = "MVC3")
{
    QByteArray data(magic, 4);
    char size[8];
    qToLittleEndian<qint64>(length, size);
    data.append(size, 8);
    return data + bitmap;
}

} // namespace

TEST(CachedRanges, TheMapThePlaybackCoreWritesReadsBack)
{
    // The map the playback core's cached reader writes reads back as the blocks it holds.
    QTemporaryDir dir;
    FFMcioBlocks blocks;
    blocks.reset(40 * kMiB + 5);
    for (const int64_t i : {0, 1, 2, 9, 10})
        blocks.set(i);
    const QString path = dir.filePath(QStringLiteral("v.cache.map"));
    ASSERT_TRUE(mcio_map_write_file(blocks, path.toStdString()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto written = czk::parseCacheBlockMap(file.readAll());
    ASSERT_TRUE(written);
    const double length = 40.0 * kMiB + 5;
    EXPECT_EQ(*written, (QList<CachedRange>{{0, 12 * kMiB / length}, {36 * kMiB / length, 1.0}}));
}

// ---- the original-file backend, over media served by the stand-in

namespace {

quorvel::test::StandInService &standIn()
{
    auto &s = quorvel::test::StandInService::shared();
    s.reset();
    return s;
}

SeekThumbnailSourceConfig mediaSource(const QString &path, double duration)
{
    SeekThumbnailSourceConfig config;
    config.urlString = standIn().httpUrl(path).toString();
    config.headers = {{QStringLiteral("User-Agent"), QStringLiteral("QuorvelTest")}, {QStringLiteral("Cookie"), QStringLiteral("A=1")}};
    config.duration = duration;
    return config;
}

// The header `name` of every request the stand-in saw for `path`.
QList<QByteArray> sentFor(const QString &path, const char *name)
{
    QList<QByteArray> values;
    for (const auto &r : quorvel::test::StandInService::shared().requests()) {
        if (r.path == path)
            values.append(r.header(name));
    }
    return values;
}

QList<QByteArray> cookiesSentFor(const QString &path)
{
    return sentFor(path, "Cookie");
}

} // namespace

TEST(OriginSeekThumbnailBackend, CoarseKeyFrameFirstOnlyWhenItIsNearTheTarget)
{
    // long.mp4: 20 s, a key frame every second.
    OriginSeekThumbnailBackend near(mediaSource(QStringLiteral("/__media/long.mp4"), 20));
    EXPECT_FALSE(near.isRangeCached(5, 15)) << "no session yet";
    std::vector<double> coarse;
    const auto onCoarse = [&](PixelBufferRef picture, double target) {
        EXPECT_EQ(picture.width(), 320);
        coarse.push_back(target);
    };
    // Bucket 5 of 20: the centre 5.5 s; the seek lands on the key frame at 5 s.
    SeekFrameResult result = near.decodeFrame(5, 20, onCoarse);
    ASSERT_EQ(result.kind, Kind::ok) << result.word().toStdString();
    EXPECT_EQ(result.image.width(), 320);
    EXPECT_EQ(result.image.height(), 180);
    EXPECT_EQ(coarse, std::vector<double>{5.5});
    // A target on a key frame (bucket 2 of a 40 s timeline: 5 s): the first frame is the answer.
    coarse.clear();
    EXPECT_EQ(near.decodeFrame(2, 40, onCoarse).kind, Kind::ok);
    EXPECT_TRUE(coarse.empty());
    // Past the end.
    EXPECT_EQ(near.decodeFrame(19, 60, onCoarse).kind, Kind::eof);
    near.close();

    // sparse_keys.mp4: 40 s with its only key frame at 0; bucket 15 is 30.75 s: 30 s after the key
    // frame, too far to stand in, so no coarse picture and the exact frame still comes.
    OriginSeekThumbnailBackend far(mediaSource(QStringLiteral("/__media/sparse_keys.mp4"), 40));
    coarse.clear();
    result = far.decodeFrame(15, 40, onCoarse);
    ASSERT_EQ(result.kind, Kind::ok) << result.word().toStdString();
    EXPECT_TRUE(coarse.empty());
    // Within 15 s it stands in: bucket 5 is 11 s.
    EXPECT_EQ(far.decodeFrame(5, 40, onCoarse).kind, Kind::ok);
    EXPECT_EQ(coarse, std::vector<double>{11});
}

TEST(OriginSeekThumbnailBackend, AStalledOpenEndsAtOnceOnAbortAndTheNextDecodeStartsClean)
{
    // The first request of each address sends 2,000 bytes and then nothing until the client
    // goes: only an abort or the backend's own network time-out ends its open. A decode that
    // is not aborted, begun first, waits for that time-out; the aborted one must end while
    // it still waits.
    const QString path = QStringLiteral("/__media/long.mp4");
    OriginSeekThumbnailBackend patient(mediaSource(path + QStringLiteral("?stall_at=2000&waits=1"), 20));
    OriginSeekThumbnailBackend backend(mediaSource(path + QStringLiteral("?stall_at=2000"), 20));
    // Give-up only, far beyond any loaded machine: the open's request reaches the service.
    constexpr int kGiveUpMs = 60'000;
    const auto arrived = [&](size_t n) {
        return waitUntil([&] { return quorvel::test::StandInService::shared().requestsTo(path).size() >= n; }, kGiveUpMs);
    };
    std::atomic<bool> patientDone = false;
    SeekFrameResult patientResult;
    std::thread waiting([&] {
        patientResult = patient.decodeFrame(3, 20, {});
        patientDone = true;
    });
    ASSERT_TRUE(arrived(1));
    SeekFrameResult result;
    std::thread decoding([&] { result = backend.decodeFrame(3, 20, {}); });
    EXPECT_TRUE(arrived(2));
    backend.abort();
    decoding.join();
    EXPECT_EQ(result.kind, Kind::aborted);
    EXPECT_FALSE(patientDone) << "the aborted open lasted as long as the network time-out";
    patient.abort();
    waiting.join();
    EXPECT_EQ(patientResult.kind, Kind::aborted);
    // Later requests of the address are answered whole.
    EXPECT_EQ(backend.decodeFrame(3, 20, {}).kind, Kind::ok);
}

TEST(OriginSeekThumbnailBackend, AFreshAddressReopensWithItsOwnCookieOrTheConfiguredOne)
{
    OriginSeekThumbnailBackend backend(mediaSource(QStringLiteral("/__media/long.mp4"), 20));
    EXPECT_FALSE(backend.refreshSource()) << "no way to ask for one";
    backend.refreshURL = [] { return std::nullopt; };
    EXPECT_FALSE(backend.refreshSource());

    // The fresh address brings its own cookie; the configured agent stays.
    const QString second = QStringLiteral("/k2/media/long.mp4");
    backend.refreshURL = [&] {
        return std::optional<czk::SeekThumbnailOriginAddress>(
            {standIn().httpUrl(second).toString(), {{QStringLiteral("Cookie"), QStringLiteral("B=2")}}});
    };
    ASSERT_EQ(backend.decodeFrame(1, 20, {}).kind, Kind::ok);
    ASSERT_TRUE(backend.refreshSource());
    ASSERT_EQ(backend.decodeFrame(1, 20, {}).kind, Kind::ok);
    ASSERT_FALSE(cookiesSentFor(second).isEmpty());
    for (const QByteArray &cookie : cookiesSentFor(second))
        EXPECT_EQ(cookie, QByteArray("B=2"));
    for (const QByteArray &agent : sentFor(second, "User-Agent"))
        EXPECT_EQ(agent, QByteArray("QuorvelTest"));

    // A fresh address without a cookie goes back to the configured one, not the one before it;
    // a Referer it brings goes along.
    const QString third = QStringLiteral("/k3/media/long.mp4");
    backend.refreshURL = [&] {
        return std::optional<czk::SeekThumbnailOriginAddress>(
            {quorvel::test::StandInService::shared().httpUrl(third).toString(),
             {{QStringLiteral("Referer"), QStringLiteral("https://ref.example/")}}});
    };
    ASSERT_TRUE(backend.refreshSource());
    ASSERT_EQ(backend.decodeFrame(1, 20, {}).kind, Kind::ok);
    ASSERT_FALSE(cookiesSentFor(third).isEmpty());
    for (const QByteArray &cookie : cookiesSentFor(third))
        EXPECT_EQ(cookie, QByteArray("A=1"));
    for (const QByteArray &referer : sentFor(third, "Referer"))
        EXPECT_EQ(referer, QByteArray("https://ref.example/"));
    EXPECT_TRUE(sentFor(second, "Referer").first().isEmpty()) << "no Referer where none was given";
}

// ---- the provider over scripted backends

namespace {

PixelBufferRef picture()
{
    return PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_BGRA, 320, 180));
}

// A backend whose decodes the test steers: answers from a script (ok when it runs dry), a
// coarse picture first when asked, and decodes of held buckets that wait for release or abort.
class ScriptedBackend final : public czk::SeekThumbnailFrameBackend {
public:
    SeekFrameResult decodeFrame(qint64 bucket, double, const std::function<void(PixelBufferRef, double)> &onCoarse) override
    {
        std::unique_lock lock(m_mutex);
        m_decoded.push_back(bucket);
        m_aborted = false;
        m_changed.notify_all();
        if (m_held.contains(bucket))
            m_changed.wait(lock, [&] { return !m_held.contains(bucket) || m_aborted; });
        if (std::exchange(m_aborted, false))
            return SeekFrameResult::of(Kind::aborted);
        if (coarseFirst && onCoarse) {
            lock.unlock();
            onCoarse(picture(), 0);
            lock.lock();
        }
        const Kind kind = m_script.empty() ? Kind::ok : m_script.front();
        if (!m_script.empty())
            m_script.pop_front();
        return kind == Kind::ok ? SeekFrameResult::ok(picture()) : SeekFrameResult::of(kind);
    }
    bool refreshSource() override
    {
        std::lock_guard lock(m_mutex);
        ++m_refreshes;
        return refreshAnswer;
    }
    void close() override
    {
        std::lock_guard lock(m_mutex);
        ++m_closes;
    }
    void warmUp() override {}
    bool isRangeCached(double, double) override { return rangeCached; }
    void abort() override
    {
        std::lock_guard lock(m_mutex);
        ++m_aborts;
        m_aborted = true;
        m_changed.notify_all();
    }

    void hold(qint64 bucket)
    {
        std::lock_guard lock(m_mutex);
        m_held.insert(bucket);
    }
    void release(qint64 bucket)
    {
        std::lock_guard lock(m_mutex);
        m_held.erase(bucket);
        m_changed.notify_all();
    }
    void script(std::initializer_list<Kind> kinds)
    {
        std::lock_guard lock(m_mutex);
        m_script.insert(m_script.end(), kinds);
    }
    std::vector<qint64> decoded() const
    {
        std::lock_guard lock(m_mutex);
        return m_decoded;
    }
    int aborts() const
    {
        std::lock_guard lock(m_mutex);
        return m_aborts;
    }
    int closes() const
    {
        std::lock_guard lock(m_mutex);
        return m_closes;
    }
    int refreshes() const
    {
        std::lock_guard lock(m_mutex);
        return m_refreshes;
    }

    std::atomic<bool> coarseFirst = false;
    std::atomic<bool> refreshAnswer = false;
    std::atomic<bool> rangeCached = false;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<qint64> m_decoded;
    std::set<qint64> m_held;
    std::deque<Kind> m_script;
    bool m_aborted = false;
    int m_aborts = 0;
    int m_closes = 0;
    int m_refreshes = 0;
};

struct ProviderFixture {
    explicit ProviderFixture(double duration = 40, std::optional<SeekThumbnailProvider::LocalOriginSource> local = {},
                             std::shared_ptr<ScriptedBackend> localBackend = {})
        : backend(std::make_shared<ScriptedBackend>()), clock(std::make_shared<platform::ManualClock>())
    {
        SeekThumbnailProvider::BackendFactory factory;
        if (localBackend)
            factory = [localBackend](const SeekThumbnailSourceConfig &) { return localBackend; };
        provider = SeekThumbnailProvider::make(backend, duration, std::move(local), factory, clock);
        provider->onThumbnail = [this](qint64 bucket, const PixelBufferRef &) { delivered.push_back(bucket); };
        provider->onDisabled = [this] { ++disabledReports; };
    }
    bool settle(size_t decodes)
    {
        const bool reached = waitUntil([&] { return backend->decoded().size() >= decodes; });
        playbacktest::spin(50);
        return reached;
    }

    std::shared_ptr<ScriptedBackend> backend;
    std::shared_ptr<platform::ManualClock> clock;
    std::shared_ptr<SeekThumbnailProvider> provider;
    std::vector<qint64> delivered;
    int disabledReports = 0;
};

using Buckets = std::vector<qint64>;

} // namespace

TEST(SeekThumbnailProvider, TheLatestBucketWinsAndStaleDecodesAreAbortedAfterAPause)
{
    for (const double duration : {0.0, std::nan("")}) {
        ProviderFixture invalid(duration);
        invalid.provider->requestThumbnail(1);
        playbacktest::spin(50);
        EXPECT_TRUE(invalid.backend->decoded().empty());
    }

    ProviderFixture f; // 40 s: 20 buckets of 2 s
    f.backend->hold(0);
    f.provider->requestThumbnail(0.5);
    ASSERT_TRUE(waitUntil([&] { return f.backend->decoded() == Buckets{0}; }));
    // The bucket being decoded never aborts itself; another bucket does only after 0.3 s.
    f.provider->requestThumbnail(1.0);
    f.clock->advance(0.2);
    f.provider->requestThumbnail(4);
    EXPECT_EQ(f.backend->aborts(), 0);
    // A fast sweep: each request replaces the one before.
    for (double t = 6; t <= 18; t += 2)
        f.provider->requestThumbnail(t);
    EXPECT_EQ(f.backend->aborts(), 0);
    f.clock->advance(0.11);
    f.provider->requestThumbnail(19);
    EXPECT_EQ(f.backend->aborts(), 1);
    // Bucket 9 alone is decoded, then its neighbours +1, -1, +2, -2, each once.
    ASSERT_TRUE(f.settle(6));
    EXPECT_EQ(f.backend->decoded(), (Buckets{0, 9, 10, 8, 11, 7}));
    EXPECT_EQ(f.delivered, (Buckets{9, 10, 8, 11, 7}));

    // A decoded bucket is answered at once, without the queue.
    f.delivered.clear();
    f.provider->requestThumbnail(16.5);
    EXPECT_EQ(f.delivered, Buckets{8});
    EXPECT_EQ(f.backend->decoded().size(), 6u);
    // The nearest picture: the bucket, then one further on, then one further back.
    EXPECT_TRUE(f.provider->nearestThumbnail(13, 8)); // bucket 6: 7 is one away
    EXPECT_EQ(f.provider->nearestThumbnail(13, 8), f.provider->cachedThumbnail(7));
    EXPECT_FALSE(f.provider->nearestThumbnail(2, 4)); // bucket 1: nothing within 4
}

TEST(SeekThumbnailProvider, PrefetchesStayInsideTheTimelineAndNothingArrivesAfterClose)
{
    ProviderFixture f;
    f.provider->requestThumbnail(0);
    ASSERT_TRUE(f.settle(3));
    EXPECT_EQ(f.backend->decoded(), (Buckets{0, 1, 2}));

    ProviderFixture last;
    last.provider->requestThumbnail(40);
    ASSERT_TRUE(last.settle(3));
    EXPECT_EQ(last.backend->decoded(), (Buckets{19, 18, 17}));

    // A decode that ends after close delivers nothing, and the backend is closed.
    ProviderFixture closing;
    closing.backend->hold(5);
    closing.provider->requestThumbnail(10.5);
    ASSERT_TRUE(waitUntil([&] { return closing.backend->decoded() == Buckets{5}; }));
    closing.provider->close();
    closing.backend->release(5);
    ASSERT_TRUE(waitUntil([&] { return closing.backend->closes() == 1; }));
    playbacktest::spin(50);
    EXPECT_TRUE(closing.delivered.empty());
    closing.provider->requestThumbnail(20);
    playbacktest::spin(50);
    EXPECT_EQ(closing.backend->decoded(), Buckets{5});
}

TEST(SeekThumbnailProvider, ThreeFailuresInARowDisableItAndOneRefreshIsTried)
{
    using K = Kind;
    // Bucket 0 and its prefetches 1 and 2: fail, fail, ok. Still enabled; the first failure
    // asked for a fresh source once (refused here), never again.
    ProviderFixture f;
    f.backend->script({K::fail, K::badFrame, K::ok});
    f.provider->requestThumbnail(1);
    ASSERT_TRUE(f.settle(3));
    EXPECT_EQ(f.backend->decoded(), (Buckets{0, 1, 2}));
    EXPECT_FALSE(f.provider->isDisabled());
    EXPECT_EQ(f.backend->refreshes(), 1);

    // Bucket 15, then 16, 14, 17: fail, eof (neither a failure nor a success), bad frame, fail.
    f.backend->script({K::fail, K::eof, K::badFrame, K::fail});
    f.provider->requestThumbnail(31);
    ASSERT_TRUE(waitUntil([&] { return f.disabledReports == 1; }));
    EXPECT_EQ(f.backend->decoded(), (Buckets{0, 1, 2, 15, 16, 14, 17}));
    EXPECT_EQ(f.backend->refreshes(), 1);
    EXPECT_TRUE(f.provider->isDisabled());
    EXPECT_EQ(f.backend->closes(), 1);
    f.provider->requestThumbnail(21);
    playbacktest::spin(50);
    EXPECT_EQ(f.backend->decoded().size(), 7u);
    EXPECT_EQ(f.disabledReports, 1);

    // A refreshed source is decoded again at once.
    ProviderFixture refreshed;
    refreshed.backend->refreshAnswer = true;
    refreshed.backend->script({K::fail});
    refreshed.provider->requestThumbnail(1);
    ASSERT_TRUE(waitUntil([&] { return !refreshed.delivered.empty(); }));
    EXPECT_EQ(refreshed.delivered.front(), 0);
    EXPECT_EQ(refreshed.backend->decoded().at(1), 0);
}

TEST(SeekThumbnailProvider, BufferingPlaybackKeepsThePreviewsOffTheNetwork)
{
    ProviderFixture f;
    f.provider->setNetworkPaused(true);
    f.provider->requestThumbnail(3);
    playbacktest::spin(50);
    EXPECT_TRUE(f.backend->decoded().empty());
    f.provider->setNetworkPaused(false);
    f.provider->requestThumbnail(3);
    ASSERT_TRUE(waitUntil([&] { return f.delivered.size() == 1; }));
    EXPECT_EQ(f.delivered, Buckets{1});
}

TEST(SeekThumbnailProvider, MomentsInTheLocalStreamCacheAreDecodedFromDisk)
{
    // A 40 s video of a 16 MiB file with the first two of four blocks cached: 0 to 20 s.
    QTemporaryDir dir;
    const QString cachePath = dir.filePath(QStringLiteral("v.cache"));
    QFile map(cachePath + QStringLiteral(".map"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(blockMap(16 * kMiB, QByteArray(1, '\x03')));
    map.close();

    int fetches = 0;
    SeekThumbnailProvider::LocalOriginSource local{cachePath, false, [&] {
                                                       ++fetches;
                                                       return std::optional<SeekThumbnailProvider::OriginAddress>(
                                                           {QStringLiteral("http://origin/v.mkv"), {}});
                                                   }};
    auto localBackend = std::make_shared<ScriptedBackend>();
    localBackend->rangeCached = true;
    ProviderFixture f(40, local, localBackend);
    // 15 s is cached with its 15 s before: from disk. Its neighbours too (the local backend
    // says they are cached).
    f.provider->requestThumbnail(15);
    ASSERT_TRUE(waitUntil([&] { return localBackend->decoded().size() == 5; }));
    playbacktest::spin(30);
    EXPECT_EQ(localBackend->decoded(), (Buckets{7, 8, 6, 9, 5}));
    EXPECT_TRUE(f.backend->decoded().empty());
    EXPECT_EQ(fetches, 1);

    // The disk answers nothing: the network decodes the same bucket; a coarse picture already
    // shown from disk stands instead.
    localBackend->script({Kind::fail});
    f.provider->requestThumbnail(3);
    ASSERT_TRUE(waitUntil([&] { return f.backend->decoded() == Buckets{1}; }));
    ASSERT_TRUE(waitUntil([&] { return localBackend->decoded().size() == 9; })); // and 2, 0, 3 from disk
    localBackend->coarseFirst = true;
    localBackend->script({Kind::fail});
    f.provider->requestThumbnail(25);
    ASSERT_TRUE(waitUntil([&] { return localBackend->decoded().size() >= 10; }));
    playbacktest::spin(50);
    EXPECT_EQ(localBackend->decoded().at(9), 12);
    EXPECT_EQ(f.backend->decoded(), Buckets{1});
    EXPECT_FALSE(f.provider->cachedThumbnail(12));
    EXPECT_TRUE(f.provider->nearestThumbnail(25, 0)) << "the coarse picture";

    // No address for the disk: the network alone, and the address is never asked again.
    SeekThumbnailProvider::LocalOriginSource none{cachePath, false, [&] {
                                                      ++fetches;
                                                      return std::optional<SeekThumbnailProvider::OriginAddress>();
                                                  }};
    ProviderFixture g(40, none, std::make_shared<ScriptedBackend>());
    fetches = 0;
    g.provider->requestThumbnail(15);
    ASSERT_TRUE(g.settle(1));
    g.provider->requestThumbnail(17);
    ASSERT_TRUE(g.settle(2));
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(g.backend->decoded().front(), 7);
    // Past the cached part (and no session to ask) the network is not used for prefetches.
    ProviderFixture h(40, local, localBackend);
    localBackend->rangeCached = false;
    h.provider->requestThumbnail(35);
    ASSERT_TRUE(h.settle(1));
    EXPECT_EQ(h.backend->decoded(), Buckets{17});
}

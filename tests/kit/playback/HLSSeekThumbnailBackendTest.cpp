#include "CoreZarnKit/playback/PlaylistFetch.h"
#include "CoreZarnKit/seekthumbnail/HLSSeekThumbnailBackend.h"

#include "PlaybackFixtures.h"
#include "tests/support/StandInService.h"

#include <gtest/gtest.h>

using czk::HLSSeekThumbnailBackend;
using czk::PixelBufferRef;
using czk::SeekFrameResult;
using Kind = SeekFrameResult::Kind;

namespace {

quorvel::test::StandInService &service()
{
    auto &s = quorvel::test::StandInService::shared();
    s.reset();
    return s;
}

QUrl master(quorvel::test::StandInService &s)
{
    return s.httpUrl(QStringLiteral("/__media/hls/master.m3u8"));
}

int requestsEndingWith(quorvel::test::StandInService &s, const QString &suffix)
{
    int n = 0;
    for (const auto &r : s.requests())
        n += r.path.endsWith(suffix) ? 1 : 0;
    return n;
}

} // namespace

TEST(HLSSeekThumbnailBackend, DecodesABucketWithItsCoarseFrameFirst)
{
    auto &s = service();
    HLSSeekThumbnailBackend backend(master(s), {{QStringLiteral("User-Agent"), QStringLiteral("QuorvelTest")},
                                               {QStringLiteral("Cookie"), QStringLiteral("SEID=secret")}});
    ASSERT_TRUE(backend.prepare());
    EXPECT_EQ(backend.playURL(), s.httpUrl(QStringLiteral("/__media/hls/v0.m3u8")));
    ASSERT_EQ(backend.segments()->size(), 3u);
    EXPECT_EQ(backend.segments()->at(2).start, 2.0);
    EXPECT_FALSE(backend.isRangeCached(1, 15));
    // Playlist requests carry the headers, but the cookie only to the service's own hosts.
    for (const auto &r : s.requests()) {
        if (r.path.endsWith(QStringLiteral(".m3u8"))) {
            EXPECT_EQ(r.header("User-Agent"), QByteArray("QuorvelTest"));
            EXPECT_FALSE(r.hasHeader("Cookie"));
        }
    }

    // Bucket 10 of a 3 s video: its centre 1.575 s; the seek lands on the key frame at 1 s.
    std::vector<std::pair<int, double>> coarse;
    const auto result = backend.decodeFrame(10, 3.0, [&](PixelBufferRef image, double t) {
        coarse.emplace_back(image.width(), t);
    });
    ASSERT_EQ(result.kind, Kind::ok) << result.word().toStdString();
    EXPECT_EQ(result.image.width(), 320);
    EXPECT_EQ(result.image.height(), 180);
    EXPECT_EQ(result.image->format, FF_PIXFMT_BGRA);
    ASSERT_EQ(coarse.size(), 1u);
    EXPECT_EQ(coarse[0].first, 320);
    EXPECT_DOUBLE_EQ(coarse[0].second, 1.575);
    // The core's own requests (the media playlist and its segments) carry them the same way.
    int coreRequests = 0;
    for (const auto &r : s.requests()) {
        if (!r.path.startsWith(QStringLiteral("/__media/hls/")) || r.path.endsWith(QStringLiteral(".m3u8")))
            continue;
        ++coreRequests;
        EXPECT_EQ(r.header("User-Agent"), QByteArray("QuorvelTest")) << r.path.toStdString();
        EXPECT_FALSE(r.hasHeader("Cookie")) << r.path.toStdString();
    }
    EXPECT_GT(coreRequests, 0);

    // A first frame already at the target (0.01 s, bucket 0 of 0.4 s) is the answer at once.
    coarse.clear();
    EXPECT_EQ(backend.decodeFrame(0, 0.4, [&](PixelBufferRef, double t) { coarse.emplace_back(0, t); }).kind, Kind::ok);
    EXPECT_TRUE(coarse.empty());
    backend.close();
    // After close a decode opens a new session on the kept playlist.
    const int playlists = requestsEndingWith(s, QStringLiteral(".m3u8"));
    EXPECT_EQ(backend.decodeFrame(5, 3.0, {}).kind, Kind::ok);
    EXPECT_EQ(requestsEndingWith(s, QStringLiteral(".m3u8")), playlists + 1); // the core reads the media playlist
}

TEST(HLSSeekThumbnailBackend, PastTheEndIsEofWithoutOpeningTheStream)
{
    auto &s = service();
    HLSSeekThumbnailBackend backend(master(s), {});
    // A 100 s duration puts bucket 49 at 99 s, beyond the 3 s of segments.
    EXPECT_EQ(backend.decodeFrame(49, 100, {}).kind, Kind::eof);
    EXPECT_EQ(requestsEndingWith(s, QStringLiteral(".ts")), 0);
    EXPECT_EQ(requestsEndingWith(s, QStringLiteral("v0.m3u8")), 1); // fetched by the backend, not the core
}

TEST(HLSSeekThumbnailBackend, AbortTurnsAFailureIntoAborted)
{
    auto &s = service();
    HLSSeekThumbnailBackend backend(master(s), {});
    // An abort before the decode starts is cleared by it.
    backend.abort();
    EXPECT_EQ(backend.decodeFrame(0, 3.0, {}).kind, Kind::ok);
    // An abort in the middle (from the coarse picture's callback) ends it as aborted.
    const auto result = backend.decodeFrame(10, 3.0, [&](PixelBufferRef, double) { backend.abort(); });
    EXPECT_EQ(result.kind, Kind::aborted) << result.word().toStdString();
    // The next decode works again.
    EXPECT_EQ(backend.decodeFrame(12, 3.0, {}).kind, Kind::ok);
}

TEST(HLSSeekThumbnailBackend, AMissingPlaylistFailsAndRefreshLoadsItAgain)
{
    auto &s = service();
    HLSSeekThumbnailBackend backend(s.httpUrl(QStringLiteral("/__media/hls/none.m3u8")), {});
    EXPECT_EQ(backend.decodeFrame(0, 3.0, {}).kind, Kind::fail);
    EXPECT_FALSE(backend.prepare());
    EXPECT_TRUE(backend.refreshSource());

    // A media playlist given as the master is used as it is.
    HLSSeekThumbnailBackend media(s.httpUrl(QStringLiteral("/__media/hls/v1.m3u8")), {});
    ASSERT_TRUE(media.prepare());
    EXPECT_EQ(media.playURL(), s.httpUrl(QStringLiteral("/__media/hls/v1.m3u8")));
    const auto result = media.decodeFrame(3, 3.0, {});
    ASSERT_EQ(result.kind, Kind::ok);
    EXPECT_EQ(result.image.height(), 180);
}

TEST(PlaylistFetch, RoutesToServiceHostsWithTheirCookieAndRefusesOversizedBodies)
{
    auto &s = service();
    s.routeAllHosts();
    const QUrl cdn(QStringLiteral("https://cdn.zarncdn.example/__media/hls/master.m3u8"));
    const auto text = czk::PlaylistFetch::fetchText(cdn, {{QStringLiteral("Cookie"), QStringLiteral("SEID=x")}});
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(QStringLiteral("#EXTM3U")));
    const auto log = s.requests();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().host, QStringLiteral("cdn.zarncdn.example"));
    EXPECT_EQ(log.back().header("Cookie"), QByteArray("SEID=x"));

    quorvel::test::ScriptedAnswer big;
    big.path = QStringLiteral("/big.m3u8");
    big.body = QByteArray(int(czk::PlaylistFetch::kMaxBytes) + 1, 'a');
    s.script(big);
    EXPECT_FALSE(czk::PlaylistFetch::fetchText(s.httpUrl(QStringLiteral("/big.m3u8")), {}));
    quorvel::test::ScriptedAnswer gone;
    gone.path = QStringLiteral("/gone.m3u8");
    gone.status = 404;
    gone.body = "#EXTM3U";
    s.script(gone);
    EXPECT_FALSE(czk::PlaylistFetch::fetchText(s.httpUrl(QStringLiteral("/gone.m3u8")), {}));
    EXPECT_FALSE(czk::PlaylistFetch::fetchText(QUrl(QStringLiteral("file:///etc/passwd")), {}));
}

/*
 * Checks which moment of the medium the ASS and PGS renderers ask for, and which pictures they
 * hand to their owner. A sync anchors a media time and a rate to the manual clock; each tick then
 * asks for the anchor plus elapsed time times rate, less the offset preference, in milliseconds.
 * The manual clock moves only when a test advances it, while the ticks keep coming without it, so
 * the tests wait for a result instead of reading it at once.
 */
#include "CoreZarnKit/playback/ExternalASSRenderer.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"

#include "PlaybackFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

using czk::ExternalASSRenderer;
using czk::ExternalPGSRenderer;
using czk::ExternalSubtitleTicker;
using czk::PixelBufferRef;
using playbacktest::spin;
using playbacktest::waitUntil;

namespace {

// A file that cannot be opened gives an empty array, which the renderers refuse, so a missing
// fixture fails at the ASSERT on the renderer.
QByteArray subtitleFile(const QString &name)
{
    QFile file(playbacktest::fixturePath(QStringLiteral("subtitles"), name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the shared offset preference for one scope. The destructor removes the key instead of
// restoring an earlier value, so two of these must not overlap.
struct Offset {
    explicit Offset(double seconds) { platform::UserDefaults::standard().set(ExternalSubtitleTicker::kSyncOffset.key(), seconds); }
    ~Offset() { platform::UserDefaults::standard().remove(ExternalSubtitleTicker::kSyncOffset.key()); }
};

} // namespace

TEST(ExternalASSRenderer, FrameSizes)
{
    // Widths above 1920 scale the height along: 1600 * 1920 / 3840 = 800. A zero width becomes
    // 1920 and keeps a given height, fractions are dropped, and a height that would shrink to 0.02
    // is held at 1.
    const std::vector<std::tuple<double, double, int, int>> cases = {
        {3840, 2160, 1920, 1080}, {3840, 1600, 1920, 800}, {0, 800, 1920, 800}, {0, 0, 1920, 1080},
        {1280, 720, 1280, 720},   {1920.9, 1080.7, 1920, 1080}, {100000, 1, 1920, 1},
    };
    for (const auto &[w, h, ew, eh] : cases)
        EXPECT_EQ(ExternalASSRenderer::frameSize(w, h), std::make_pair(ew, eh)) << w << "x" << h;
}

TEST(ExternalASSRenderer, RefusesWhatCannotBeShown)
{
    EXPECT_FALSE(ExternalASSRenderer::create(QString(), 1920, 1080));
    // A header without any events leaves nothing to draw.
    EXPECT_FALSE(ExternalASSRenderer::create(QStringLiteral("[Script Info]\nScriptType: v4.00+\n"), 1920, 1080));
    EXPECT_FALSE(ExternalPGSRenderer::create(QByteArray()));
    // Length alone is not enough: a run of 'P' never forms the "PG" that opens a PGS segment.
    EXPECT_FALSE(ExternalPGSRenderer::create(QByteArray(4000, 'P')));
    EXPECT_FALSE(ExternalPGSRenderer::createVobSub(QByteArray(), subtitleFile(QStringLiteral("external.idx"))));
}

TEST(ExternalASSRenderer, TimesFollowTheAnchorsTheRateAndTheOffset)
{
    auto clock = std::make_shared<platform::ManualClock>();
    auto ass = ExternalASSRenderer::create(QString::fromUtf8(subtitleFile(QStringLiteral("styled.ass"))), 1280, 720, clock);
    auto pgs = ExternalPGSRenderer::create(subtitleFile(QStringLiteral("external.sup")), clock);
    ASSERT_TRUE(ass);
    ASSERT_TRUE(pgs);
    EXPECT_EQ(pgs->source(), ExternalPGSRenderer::Source::pgs);
    // Until the first sync the anchors say media time 0.
    ASSERT_TRUE(waitUntil([&] { return ass->lastRequestedTime() == 0; }));
    {
        // +2 s at media time 1 s, rate 0: ASS draws nothing, PGS is asked for -1000 ms.
        Offset offset(2);
        ass->sync(1, 0);
        pgs->sync(1, 0);
        ASSERT_TRUE(waitUntil([&] { return pgs->lastRequestedTime() == -1000; }));
        // A tick that draws nothing gives no sign, so this leaves the ASS renderer time in which a
        // wrong request would show.
        spin(80);
        EXPECT_EQ(ass->lastRequestedTime(), 0);
    }
    {
        Offset offset(-1.5);
        // A negative offset moves the request ahead: 10 + 1.5 = 11.5 s.
        ass->sync(10, 0);
        ASSERT_TRUE(waitUntil([&] { return ass->lastRequestedTime() == 11500; }));
    }
    // Media 60 s at rate 1.5; two host seconds later 63 s, less the offset, which a change of
    // the preference moves at the next tick.
    ass->sync(60, 1.5);
    ASSERT_TRUE(waitUntil([&] { return ass->lastRequestedTime() == 60000; }));
    clock->advance(2);
    ASSERT_TRUE(waitUntil([&] { return ass->lastRequestedTime() == 63000; }));
    // Neither a sync nor a clock step follows, so only a tick that reads the preference afresh can
    // reach 62500.
    Offset offset(0.5);
    ASSERT_TRUE(waitUntil([&] { return ass->lastRequestedTime() == 62500; }));
}

TEST(ExternalASSRenderer, ChangedPicturesReachTheOwner)
{
    auto clock = std::make_shared<platform::ManualClock>();
    auto ass = ExternalASSRenderer::create(QString::fromUtf8(subtitleFile(QStringLiteral("styled.ass"))), 1280, 720, clock);
    ASSERT_TRUE(ass);
    std::vector<PixelBufferRef> images;
    // Set before the first sync, so that the initial empty delivery is counted too.
    ass->setOnImage([&](PixelBufferRef image) { images.push_back(image); });
    ass->sync(0.5, 0); // before the first line: the first render reports "nothing"
    ASSERT_TRUE(waitUntil([&] { return images.size() == 1; }));
    // An empty picture is a delivery of its own, telling the owner that nothing is to be shown.
    EXPECT_FALSE(images[0]);
    ass->sync(1.5, 0);
    ASSERT_TRUE(waitUntil([&] { return images.size() == 2; }));
    ASSERT_TRUE(images[1]);
    EXPECT_EQ(images[1].width(), 1280);
    EXPECT_EQ(images[1]->format, FF_PIXFMT_BGRA);
    // A stopped clock inside the same line: no more deliveries.
    spin(150);
    EXPECT_EQ(images.size(), 2u);

    // VobSub pictures too.
    auto vob = ExternalPGSRenderer::createVobSub(subtitleFile(QStringLiteral("external.sub")),
                                                 subtitleFile(QStringLiteral("external.idx")), clock);
    ASSERT_TRUE(vob);
    EXPECT_EQ(vob->source(), ExternalPGSRenderer::Source::vobSub);

    // A delivery still waiting when the renderer goes never arrives.
    ass->sync(2.5, 0);
    // Sleeping rather than spinning keeps this thread from taking deliveries, so a finished
    // picture can still be waiting at the reset.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = images.size();
    ass.reset();
    spin(50);
    EXPECT_EQ(images.size(), before);
}

TEST(ExternalASSRenderer, StopEndsTheTicks)
{
    auto clock = std::make_shared<platform::ManualClock>();
    auto pgs = ExternalPGSRenderer::create(subtitleFile(QStringLiteral("external.sup")), clock);
    ASSERT_TRUE(pgs);
    pgs->sync(1, 1);
    ASSERT_TRUE(waitUntil([&] { return pgs->lastRequestedTime() == 1000; }));
    pgs->stop();
    // Had the ticks gone on, this sync would lead to 5000, and the old anchor with the clock step
    // below to 2000.
    pgs->sync(5, 0);
    clock->advance(1);
    spin(100);
    EXPECT_EQ(pgs->lastRequestedTime(), 1000);
}

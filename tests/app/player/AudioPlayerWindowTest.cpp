// The full audio player's screen over a real model playing fixture tracks: what each layer
// shows, clicks that change what plays, and the pictures of every layer.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/player/AudioPlayerFixture.h"

#include "CoreZarnKit/support/FontScale.h"
#include "Quorvel/features/player/audio/AudioPlayerViewState.h"
#include "Quorvel/features/player/audio/AudioLevelBars.h"
#include "Quorvel/features/player/audio/OwnSurface.h"
#include "Quorvel/features/player/audio/ShownTicker.h"
#include "Quorvel/features/player/audio/SpinningCover.h"
#include "Quorvel/features/player/audio/TurningSurface.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtMath>
#include <QtTest/QTest>

#include <atomic>
#include <functional>
#include <cmath>

namespace quorvel::test {
namespace {

// What screen readers read of a slider's value interface; all invalid without one.
struct AudioSliderReading {
    QVariant current;
    QVariant minimum;
    QVariant maximum;
};

AudioSliderReading audioSliderReading(QQuickItem *item)
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleValueInterface *value = accessible ? accessible->valueInterface() : nullptr;
    if (!value)
        return {};
    return {value->currentValue(), value->minimumValue(), value->maximumValue()};
}

class AudioPlayerWindowTest : public AudioPlayerTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        AudioPlayerTest::TearDown();
    }

    // Two tracks, the first with lyrics, playing at 1.2 s.
    AudioPlayerModel &playing()
    {
        const auto a = track(QStringLiteral("pcw1"), QStringLiteral("tone_440.mp3"),
                             R"({"title":"Night Train","artist":"Quorvel Ensemble","album":"Tones",
                                 "lyric":{"lyric":"[00:00.50]Intro\n[00:01.00]The night train hums\n[00:01.50]Along the river"}})");
        const auto b = track(QStringLiteral("pcw2"), QStringLiteral("tone_550.flac"), R"({"title":"Second Song"})");
        AudioPlayerModel &m = model({a, b});
        m.loadCurrent();
        EXPECT_TRUE(engineOpened(m));
        EXPECT_TRUE(waitUntil([&] { return m.lyricLines().size() == 3; }));
        m.engineStateChanged(czk::EngineState::playing(), m.loadGeneration());
        m.engineTimeChanged(1.2, m.loadGeneration());
        return m;
    }
    ScreenHarness &show(AudioPlayerModel &m)
    {
        m_harness = std::make_unique<ScreenHarness>();
        ScreenOptions options;
        options.size = QSize(1280, 800);
        EXPECT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/player/audio/AudioPlayerWindow.qml")),
                                    {{"model", QVariant::fromValue(&m)}}, options));
        return *m_harness;
    }
    // Lets the drawers' and the lyrics panel's 0.22 s slides finish (on a loaded machine they take
    // longer than that).
    void slides()
    {
        QStringList running;
        EXPECT_TRUE(m_harness->settleAnimations(&running)) << "still sliding: " << running.join(u", ").toStdString();
    }
    // Waits for the drawer to lie where its state puts it: all in, or gone. Its slide may not
    // have begun when the click that opened it has been handled (no animation runs yet to wait
    // for), and a click into it before it is in lands where it will be.
    void drawerInPlace(const QString &name, bool open)
    {
        QQuickItem *drawer = m_harness->require(name);
        const double target = open ? 1 : 0;
        EXPECT_TRUE(m_harness->settleUntil([&] { return drawer->property("shown").toDouble() == target; }))
            << name.toStdString() << " is at " << drawer->property("shown").toDouble() << " of its slide";
    }
    // Waits until the window has drawn no frame for a quarter of a second, so that what a
    // change set moving has ended (a panel's slide takes longer than its 300 ms on a loaded
    // machine), at most 5 s.
    static void drawsNoMore(QQuickWindow *window)
    {
        std::atomic<int> frames = 0;
        const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++frames; },
                                               Qt::DirectConnection);
        QElapsedTimer waited;
        waited.start();
        do {
            frames = 0;
            QTest::qWait(250);
        } while (frames > 0 && waited.elapsed() < 5000);
        QObject::disconnect(counting);
    }
    AudioPlayerViewState &state() { return *m_harness->root()->property("state").value<AudioPlayerViewState *>(); }

    std::unique_ptr<ScreenHarness> m_harness;
};

// Tickers share one beat: one firing every 4 beats fires only on beats where one firing every 2
// fires too, so the window draws one frame for both; a hidden item's ticker stops.
TEST(ShownTickerBeat, RelatedRatesFireOnTheSameBeatsAndHiddenItemsStop)
{
    QQuickWindow window;
    window.resize(100, 100);
    auto *often = new QQuickItem(window.contentItem());
    auto *seldom = new QQuickItem(window.contentItem());
    std::vector<int> fired; // 2 = the every-2 ticker, 4 = the every-4 one, in order of calls
    ShownTicker a(often, [&] { fired.push_back(2); });
    ShownTicker b(seldom, [&] { fired.push_back(4); });
    a.setEvery(2);
    b.setEvery(4);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    a.update();
    b.update();
    ASSERT_TRUE(a.isRunning() && b.isRunning());
    // It wakes at the rate they need together, and no more often.
    EXPECT_EQ(ShownTicker::beatIntervalMs(), 2 * ShownTicker::kIntervalMs);
    waitUntil([&] { return std::count(fired.begin(), fired.end(), 4) >= 3; }, std::chrono::milliseconds(3000));
    ASSERT_GE(std::count(fired.begin(), fired.end(), 4), 3);
    for (size_t i = 0; i < fired.size(); ++i) {
        if (fired[i] == 4)
            EXPECT_TRUE(i > 0 && fired[i - 1] == 2) << "the every-4 ticker fired on a beat of its own at " << i;
    }
    // Not wanted, or hidden: stopped.
    a.setWanted(false);
    EXPECT_FALSE(a.isRunning());
    EXPECT_EQ(ShownTicker::beatIntervalMs(), 4 * ShownTicker::kIntervalMs);
    seldom->setVisible(false);
    b.update();
    EXPECT_FALSE(b.isRunning());
    EXPECT_EQ(ShownTicker::beatIntervalMs(), 0);
    const size_t count = fired.size();
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(fired.size(), count);
}

TEST_F(AudioPlayerWindowTest, TheCoverComesFromTheServicesHostThroughTheProgramsRoute)
{
    const auto a = track(QStringLiteral("pcwcover"), QStringLiteral("tone_440.mp3"),
                         R"({"title":"Night Train","artist":"Quorvel Ensemble","album":"Tones",
                             "album_pic":"https://cdn.zarncdn.example/__media/picture_0.52s.png"})");
    AudioPlayerModel &m = model({a});
    m.loadCurrent();
    ASSERT_TRUE(engineOpened(m));
    ASSERT_TRUE(m.coverURL());
    m.engineStateChanged(czk::EngineState::playing(), m.loadGeneration());
    ScreenHarness &h = show(m);
    QQuickItem *cover = h.require(QStringLiteral("audioCoverImage"));
    EXPECT_TRUE(waitUntil([&] { return cover->property("status").toInt() == 1; })) << "Image.Ready";
    EXPECT_FALSE(requestsTo(QStringLiteral("/__media/picture_0.52s.png")).empty());
    EXPECT_FALSE(h.require(QStringLiteral("audioAlbumIcon"))->isVisible()) << "the cover, not the album icon";
    // A picture turns with the cover.
    auto *spinning = qobject_cast<SpinningCover *>(h.require(QStringLiteral("audioCover")));
    ASSERT_TRUE(spinning);
    ASSERT_TRUE(waitUntil([&] { return spinning->angle() > 0; }));
    // Under a surface of its own (TheTurningCoverDrawsInASurfaceOfItsOwn) the window's copy holds still.
    auto *turning = qobject_cast<TurningSurface *>(h.require(QStringLiteral("audioTurningSurface")));
    EXPECT_DOUBLE_EQ(cover->rotation(), turning->separate() ? turning->heldAngle() : spinning->angle());
    h.writeVariants(QStringLiteral("AudioPlayerWindow-cover"), {}, {QStringLiteral("zh-Hans")});
}

TEST_F(AudioPlayerWindowTest, TheCentreColumnFollowsTheTrack)
{
    AudioPlayerModel &m = playing();
    ScreenHarness &h = show(m);
    EXPECT_EQ(state().model(), &m);
    EXPECT_EQ(state().displayTitle(), QStringLiteral("Night Train"));
    EXPECT_EQ(h.require(QStringLiteral("audioTitle"))->property("text").toString(), QStringLiteral("Night Train"));
    EXPECT_EQ(h.require(QStringLiteral("audioStatusTag"))->property("text"), QStringLiteral("正在播放"));
    QQuickItem *picture = h.require(QStringLiteral("audioAlbumIcon"));
    EXPECT_TRUE(picture->isVisible() && picture->property("placeholderShown").toBool()) << "no cover: the album icon";
    {
        // The icon at 270 points, clipped to the 251-point circle: its blue up to the rim and
        // none of it beyond, where its rounded square's corners would lie.
        // In the window that draws it (a surface of its own under a GPU scene graph).
        QQuickWindow *holder = picture->window();
        const QImage shot = holder->grabWindow();
        const QPointF centre = picture->mapToScene(QPointF(picture->width(), picture->height()) / 2);
        const double ratio = shot.width() / double(holder->width());
        const auto at = [&](double dx, double dy) {
            return shot.pixelColor(QPointF((centre.x() + dx) * ratio, (centre.y() + dy) * ratio).toPoint());
        };
        const QColor blue(0x5B, 0x8D, 0xEF);
        const QColor rim = at(0, -121);
        EXPECT_LT(std::abs(rim.red() - blue.red()) + std::abs(rim.green() - blue.green()) + std::abs(rim.blue() - blue.blue()), 12)
            << "the icon's blue just inside the rim";
        const QColor corner = at(-100, -100); // 141 points out: past the rim, inside the square
        EXPECT_GT(std::abs(corner.blue() - blue.blue()) + std::abs(corner.red() - blue.red()), 80)
            << "nothing of the icon past the circle";
        EXPECT_GT(at(0, 0).red(), 230) << "the white middle";
    }
    auto *cover = qobject_cast<SpinningCover *>(h.require(QStringLiteral("audioCover")));
    auto *bars = qobject_cast<AudioLevelBars *>(h.require(QStringLiteral("levelBars")));
    ASSERT_TRUE(cover && bars);
    EXPECT_TRUE(cover->ticking());
    EXPECT_TRUE(bars->running());
    EXPECT_TRUE(bars->ticking());
    // The 251-point cover turning once a minute moves its rim by a pixel in two 40 ms ticks:
    // it steps every 80 ms, the bars every 160 ms, on the same beats, so every frame the bars
    // draw is one the cover draws anyway.
    EXPECT_EQ(cover->ticksPerStep(), 2);
    {
        size_t turns = 0;
        const auto turned = QObject::connect(cover, &SpinningCover::angleChanged, [&] { ++turns; });
        const double before = cover->angle();
        waitUntil([&] { return turns >= 6; }, std::chrono::milliseconds(2000));
        QObject::disconnect(turned);
        ASSERT_GE(turns, 6u);
        EXPECT_NEAR(std::fmod(cover->angle() - before + 360, 360), turns * 0.48, 1e-6) << "0.48 degrees a step";
        // One step a beat, and the shared beat wakes every 80 ms, never every 40 ms (how far apart
        // the steps come depends on how busy the machine is: a late beat is followed by an early one).
        EXPECT_EQ(ShownTicker::beatIntervalMs(), 2 * ShownTicker::kIntervalMs);
        // The album icon in a picture's place is the same at every angle: it does not turn.
        EXPECT_EQ(picture->rotation(), 0);
        QQuickItem *hidden = h.require(QStringLiteral("audioCoverImage"));
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_EQ(hidden->rotation(), 0) << "the hidden picture's place does not turn either";
    }
    h.writeVariants(QStringLiteral("AudioPlayerWindow-lyrics"), {}, {QStringLiteral("zh-Hans")});

    // The playlist drawer stops the cover and freezes the bars: neither keeps a timer.
    h.click(h.require(QStringLiteral("audioListButtonButton")));
    ASSERT_TRUE(state().showPlaylist());
    drawerInPlace(QStringLiteral("audioPlaylistDrawer"), true);
    slides();
    EXPECT_FALSE(bars->running());
    EXPECT_TRUE(bars->playing());
    EXPECT_FALSE(cover->ticking());
    EXPECT_FALSE(bars->ticking());
    EXPECT_EQ(h.require(QStringLiteral("audioPlaylistCount"))->property("text").toString(), QStringLiteral("(2)"));
    h.writeVariants(QStringLiteral("AudioPlayerWindow-playlist"), {}, {QStringLiteral("zh-Hans")});
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(state().showPlaylist());
    drawerInPlace(QStringLiteral("audioPlaylistDrawer"), false);
    slides();
    EXPECT_TRUE(bars->running());

    // Next changes the title; the lyrics panel closes and the pill moves right.
    h.click(h.require(QStringLiteral("audioNextButtonButton")));
    EXPECT_EQ(m.currentIndex(), 1);
    ASSERT_TRUE(waitUntil([&] { return h.require(QStringLiteral("audioTitle"))->property("text") == QStringLiteral("Second Song"); }));
    EXPECT_TRUE(h.require(QStringLiteral("audioNoLyrics"))->isVisible());
    h.writeVariants(QStringLiteral("AudioPlayerWindow-nolyrics"), {}, {QStringLiteral("zh-Hans")});
    h.click(h.require(QStringLiteral("audioLyricsButtonButton")));
    slides();
    EXPECT_FALSE(state().showLyrics());
    h.writeVariants(QStringLiteral("AudioPlayerWindow-lyricsclosed"), {}, {QStringLiteral("zh-Hans")});

    QSignalSpy minimized(h.root(), SIGNAL(minimizeRequested()));
    h.click(h.require(QStringLiteral("audioMiniPill")));
    EXPECT_EQ(minimized.size(), 1);
}

// Where the scene graph draws the whole window for every frame (a GPU one on X11), the turning
// cover and the bars draw in a raster surface of their own over their place, which repaints
// what a step changes, and the player's window draws nothing for their steps; the surface shows
// the cover as the window draws it at the same angle. An overlay that stops them, a popover in
// the popup layer or a pause gives their place back to the window, which draws them as they
// stand, and the surface goes. The software scene graph draws only what changed: there they stay
// in the window.
TEST_F(AudioPlayerWindowTest, TheTurningCoverDrawsInASurfaceOfItsOwn)
{
    const auto a = track(QStringLiteral("pcwsurface"), QStringLiteral("tone_440.mp3"),
                         R"({"title":"Night Train","artist":"Quorvel Ensemble","album":"Tones",
                             "album_pic":"https://cdn.zarncdn.example/__media/picture_0.52s.png"})");
    AudioPlayerModel &m = model({a});
    m.loadCurrent();
    ASSERT_TRUE(engineOpened(m));
    m.engineStateChanged(czk::EngineState::playing(), m.loadGeneration());
    m.engineTimeChanged(1.2, m.loadGeneration());
    ScreenHarness &h = show(m);
    auto *turning = qobject_cast<TurningSurface *>(h.require(QStringLiteral("audioTurningSurface")));
    auto *cover = qobject_cast<SpinningCover *>(h.require(QStringLiteral("audioCover")));
    auto *bars = qobject_cast<AudioLevelBars *>(h.require(QStringLiteral("levelBars")));
    QQuickItem *picture = h.require(QStringLiteral("audioCoverImage"));
    ASSERT_TRUE(turning && cover && bars);
    ASSERT_TRUE(waitUntil([&] { return picture->property("status").toInt() == 1; })) << "Image.Ready";
    if (!OwnSurface::helps(h.window())) {
        ASSERT_TRUE(waitUntil([&] { return cover->angle() > 0; }));
        EXPECT_FALSE(turning->separate());
        EXPECT_FALSE(bars->drawnApart());
        EXPECT_TRUE(cover->ticking() && bars->ticking());
        EXPECT_DOUBLE_EQ(picture->rotation(), cover->angle());
        return;
    }
    // Taken again once the picture has come.
    ASSERT_TRUE(h.settleUntil([&] { return turning->separate() && !turning->taking(); }));
    QPointer<QWindow> surface = turning->surface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->parent(), h.window());
    EXPECT_TRUE(cover->ticking() && bars->ticking());
    EXPECT_TRUE(bars->drawnApart());
    // On whole pixels over the cover and the bars.
    const QRectF place = h.sceneRect(turning);
    EXPECT_EQ(surface->position(), QPoint(qFloor(place.x()), qFloor(place.y())));
    EXPECT_GE(surface->width(), place.width());
    EXPECT_GE(surface->height(), place.height());

    // The window's copy holds the angle the surface came at; the surface draws the cover at that
    // angle as the window does, and what lies around it as well.
    EXPECT_DOUBLE_EQ(picture->rotation(), turning->heldAngle());
    const QImage drawn = turning->drawnAt(turning->heldAngle());
    const QRect square = h.sceneRect(cover).toAlignedRect().translated(-surface->position());
    const QImage window = h.window()->grabWindow().copy(QRect(surface->position(), surface->size()));
    ASSERT_EQ(drawn.size(), window.size());
    EXPECT_LT(shareDiffering(drawn.copy(square), window.copy(square), 24), 0.005)
        << "the surface's cover differs from the window's";

    // The elapsed time and the seek bar draw in a surface of their own too.
    auto *seekRow = qobject_cast<OwnSurface *>(h.require(QStringLiteral("audioSeekSurface")));
    ASSERT_TRUE(seekRow && seekRow->separate());
    EXPECT_EQ(h.require(QStringLiteral("audioElapsed"))->window(), seekRow->surface());
    EXPECT_EQ(h.require(QStringLiteral("audioSeekBar"))->window(), h.window()) << "the pointer and the keys stay in the window";

    // With the lyrics closed nothing of the window moves: not even the closed list's scroll to
    // each new line.
    state().setShowLyrics(false);
    slides();
    ASSERT_TRUE(h.settleUntil([&] { return turning->separate() && !turning->taking(); }));
    h.settle();
    drawsNoMore(h.window());
    std::atomic<int> windowFrames = 0;
    std::atomic<int> seekFrames = 0;
    const auto counting = QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] { ++windowFrames; },
                                           Qt::DirectConnection);
    const auto seekCounting = QObject::connect(seekRow->surface(), &QQuickWindow::frameSwapped, seekRow->surface(),
                                               [&] { ++seekFrames; }, Qt::DirectConnection);
    // The engine reports the time twice a second; here faster, a second of it each time.
    double seconds = 10;
    QTimer reports;
    QObject::connect(&reports, &QTimer::timeout, [&] { m.engineTimeChanged(seconds += 1, m.loadGeneration()); });
    reports.start(100);
    const double before = cover->angle();
    const int paints = turning->paints();
    waitUntil([&] { return turning->paints() >= paints + 6 && seekFrames >= 3; }, std::chrono::milliseconds(3000));
    reports.stop();
    QObject::disconnect(counting);
    QObject::disconnect(seekCounting);
    EXPECT_GE(turning->paints(), paints + 6);
    EXPECT_GE(seekFrames, 3);
    EXPECT_NE(cover->angle(), before);
    EXPECT_EQ(windowFrames, 0) << "the window draws nothing while the cover turns and the time goes on";
    h.writeVariants(QStringLiteral("AudioPlayerWindow-surface"), {}, {QStringLiteral("zh-Hans")});

    // The playlist drawer lies over the cover: the window has it back, stopped where it stood.
    h.click(h.require(QStringLiteral("audioListButtonButton")));
    ASSERT_TRUE(state().showPlaylist());
    drawerInPlace(QStringLiteral("audioPlaylistDrawer"), true);
    slides();
    EXPECT_FALSE(turning->separate());
    EXPECT_FALSE(bars->drawnApart());
    EXPECT_FALSE(cover->ticking());
    EXPECT_DOUBLE_EQ(picture->rotation(), cover->angle());
    EXPECT_TRUE(waitUntil([&] { return surface.isNull(); })) << "the surface goes once the window has drawn";
    h.key(Qt::Key_Escape);
    drawerInPlace(QStringLiteral("audioPlaylistDrawer"), false);
    slides();
    EXPECT_TRUE(h.settleUntil([&] { return turning->separate(); }));
    // A popover in the window's popup layer would lie under the surface: while it shows, the
    // cover turns in the window.
    state().setShowSpeedMenu(true);
    ASSERT_TRUE(h.settleUntil([&] { return !turning->separate(); }));
    EXPECT_TRUE(cover->ticking());
    const double angle = cover->angle();
    ASSERT_TRUE(waitUntil([&] { return cover->angle() != angle; }));
    EXPECT_DOUBLE_EQ(picture->rotation(), cover->angle());
    state().setShowSpeedMenu(false);
    EXPECT_TRUE(h.settleUntil([&] { return turning->separate(); }));
    // Paused, nothing moves: no surface, and the window draws the bars itself.
    m.engineStateChanged(czk::EngineState::paused(), m.loadGeneration());
    EXPECT_FALSE(turning->separate());
    EXPECT_FALSE(bars->drawnApart());
    EXPECT_FALSE(seekRow->separate());
    EXPECT_EQ(h.require(QStringLiteral("audioElapsed"))->window(), h.window());
}

TEST_F(AudioPlayerWindowTest, TheMoreDrawerPickerCardAndEqualiser)
{
    AudioPlayerModel &m = playing();
    ScreenHarness &h = show(m);
    h.click(h.require(QStringLiteral("audioMoreButtonButton")));
    ASSERT_TRUE(state().showMore());
    drawerInPlace(QStringLiteral("audioMoreDrawer"), true);
    h.click(h.require(QStringLiteral("audioSkipSilenceRow")));
    EXPECT_TRUE(m.skipSilence());
    EXPECT_EQ(m.toast(), QStringLiteral("已开启跳过所有静音"));

    h.click(h.require(QStringLiteral("audioSleepRow")));
    ASSERT_TRUE(state().sleep()->shown());
    h.click(h.require(QStringLiteral("audioSleepChoice30")));
    EXPECT_EQ(m.sleepMinutes(), 30);
    EXPECT_TRUE(state().showMore());
    h.writeVariants(QStringLiteral("AudioPlayerWindow-more"), {}, {QStringLiteral("zh-Hans")});
    h.click(h.require(QStringLiteral("audioSleepRow")));
    h.writeVariants(QStringLiteral("AudioPlayerWindow-sleeppicker"), {}, {QStringLiteral("zh-Hans")});

    // Typing into the custom field reaches the field, not the player.
    h.click(h.require(QStringLiteral("audioSleepCustomField")));
    h.type(QStringLiteral("m 20"));
    EXPECT_FALSE(m.muted());
    EXPECT_TRUE(m.isPlaying());
    EXPECT_EQ(state().sleep()->customText(), QStringLiteral("m 20"));
    h.key(Qt::Key_Return);
    EXPECT_FALSE(state().sleep()->shown());
    EXPECT_EQ(m.sleepMinutes(), 30) << "not a number: nothing changes";

    h.click(h.require(QStringLiteral("audioFilePropsRow")));
    drawerInPlace(QStringLiteral("audioMoreDrawer"), false);
    slides();
    EXPECT_FALSE(state().showMore());
    ASSERT_TRUE(state().showFileProps());
    h.writeVariants(QStringLiteral("AudioPlayerWindow-fileprops"), {}, {QStringLiteral("zh-Hans")});
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(state().showFileProps());

    state().setShowMore(true);
    drawerInPlace(QStringLiteral("audioMoreDrawer"), true);
    h.click(h.require(QStringLiteral("audioEqualizerRow")));
    ASSERT_TRUE(state().equalizer()->shown());
    // The more drawer slides away as the equalizer comes: the sweep reads the panel once it has.
    EXPECT_TRUE(h.settleUntil([&] { return !h.require(QStringLiteral("audioMoreDrawer"))->isVisible(); }));
    h.writeVariants(QStringLiteral("AudioPlayerWindow-equalizer-off"), {}, {QStringLiteral("zh-Hans")});
    m.toggleEqualizer();
    // A name with "&" shows it, in the menu and on its button, and the menu picks it.
    const QString both = QStringLiteral("低音&高音");
    h.click(h.require(QStringLiteral("audioEqualizerPreset")));
    QQuickItem *item = ScreenHarness::findItem(h.window(), [&](QQuickItem *i) {
        return i->objectName() == QStringLiteral("audioEqualizerPresetItem") && i->property("name").toString() == both;
    });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->property("contentItem").value<QQuickItem *>()->property("text").toString(), both);
    EXPECT_EQ(ScreenHarness::accessibleName(item), both);
    h.writeVariants(QStringLiteral("AudioPlayerWindow-equalizer-presets"), {}, {QStringLiteral("zh-Hans")});
    h.click(item);
    EXPECT_EQ(m.sound()->eqPresetName(), both);
    EXPECT_EQ(h.require(QStringLiteral("audioEqualizerPresetName"))->property("text").toString(), both);
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("audioEqualizerPreset"))), both);
    EXPECT_EQ(state().equalizer()->subtitle(), QStringLiteral("已开启 · ") + both);
    m.selectEqualizerPreset(QStringLiteral("流行"));
    h.writeVariants(QStringLiteral("AudioPlayerWindow-equalizer-pop"), {}, {QStringLiteral("zh-Hans")});
    // Screen readers read each band's gain and its range in dB.
    for (int i = 0; i < 10; ++i) {
        const AudioSliderReading read = audioSliderReading(h.require(QStringLiteral("audioEqualizerBand%1").arg(i)));
        EXPECT_DOUBLE_EQ(read.current.toDouble(), m.sound()->eqGains()[i]) << "band " << i;
        EXPECT_DOUBLE_EQ(read.minimum.toDouble(), -12) << "band " << i;
        EXPECT_DOUBLE_EQ(read.maximum.toDouble(), 12) << "band " << i;
    }
    ASSERT_NE(m.sound()->eqGains()[0], 0) << "the preset moves the first band";
    // A press at the top of the 1 kHz band gives +12 dB.
    QQuickItem *band = h.require(QStringLiteral("audioEqualizerBand5"));
    h.click(band, QPointF(band->width() / 2, 0));
    EXPECT_EQ(m.sound()->eqGains()[5], 12);
    EXPECT_EQ(m.sound()->eqPresetName(), QStringLiteral("自定义"));

}

// The equaliser's footer (its text and Reset) lies below the bands, inside the card, at every
// text size and in every language: at level 4 in English Reset lay over the 63 and 125 labels.
TEST_F(AudioPlayerWindowTest, TheEqualizersFooterStaysClearOfTheBandsAtEveryTextSize)
{
    AudioPlayerModel &m = playing();
    ScreenHarness &h = show(m);
    state().equalizer()->setShown(true);
    QQuickItem *panel = h.require(QStringLiteral("audioEqualizerPanel"));
    ASSERT_TRUE(h.settleUntil([&] { return panel->isVisible(); }));
    QQuickItem *card = panel->findChild<QQuickItem *>(QStringLiteral("audioModalCardFrame"));
    ASSERT_TRUE(card);
    QQuickItem *footer = h.require(QStringLiteral("audioEqualizerFooter"));
    for (const QString &language : {QStringLiteral("zh-Hans"), QStringLiteral("en"), QStringLiteral("zh-Hant")}) {
        h.setLanguage(language);
        for (int level = 0; level < czk::FontScale::levelCount; ++level) {
            SCOPED_TRACE(QStringLiteral("%1 level %2").arg(language).arg(level).toStdString());
            h.setFontLevel(level);
            const QRectF frame = h.sceneRect(card);
            const QRectF below = h.sceneRect(footer);
            EXPECT_TRUE(frame.contains(below)) << "the footer leaves the card";
            for (QQuickItem *part : footer->childItems())
                EXPECT_TRUE(below.contains(h.sceneRect(part))) << qPrintable(part->objectName());
            for (int i = 0; i < 10; ++i) {
                for (const QString &name : {QStringLiteral("audioEqualizerBand%1"), QStringLiteral("audioEqualizerBandLabel%1")}) {
                    const QRectF band = h.sceneRect(h.require(name.arg(i)));
                    EXPECT_LE(band.bottom(), below.top()) << qPrintable(name.arg(i)) << " reaches the footer";
                    EXPECT_TRUE(frame.contains(band)) << qPrintable(name.arg(i));
                }
            }
        }
    }
}

// The more drawer lies over the dimmed player: Tab goes round the drawer alone (it went on into
// the lyrics column and the transport row under it), and once Escape has closed it the more
// button has the focus again.
TEST_F(AudioPlayerWindowTest, TabStaysInTheMoreDrawerAndEscapeGivesTheFocusBack)
{
    AudioPlayerModel &m = playing();
    ScreenHarness &h = show(m);
    QQuickItem *more = h.require(QStringLiteral("audioMoreButtonButton"));
    more->forceActiveFocus(Qt::TabFocusReason);
    h.click(more);
    ASSERT_TRUE(state().showMore());
    drawerInPlace(QStringLiteral("audioMoreDrawer"), true);
    QQuickItem *drawer = h.require(QStringLiteral("audioMoreDrawer"));
    for (int press = 0; press < 12; ++press) {
        h.key(Qt::Key_Tab);
        QQuickItem *focused = h.window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(drawer->isAncestorOf(focused)) << "press " << press << ": " << qPrintable(ScreenHarness::accessibleName(focused));
    }
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(state().showMore());
    EXPECT_TRUE(more->hasActiveFocus());
}

// At the largest text size in English the more drawer's lines wrap before the switch that ends
// their row ("Continue where you left off next time" ran under the first one).
TEST_F(AudioPlayerWindowTest, TheMoreDrawersLinesEndBeforeTheirSwitch)
{
    AudioPlayerModel &m = playing();
    ScreenHarness &h = show(m);
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    state().setShowMore(true);
    slides();
    std::vector<QQuickItem *> switches, lines;
    ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        if (item->isVisible() && item->objectName() == QStringLiteral("audioMoreRowSwitch"))
            switches.push_back(item);
        if (item->isVisible() && item->objectName().startsWith(QStringLiteral("audioMoreRow")) && item->inherits("QQuickText"))
            lines.push_back(item);
        return false;
    });
    ASSERT_EQ(switches.size(), 3u);
    for (QQuickItem *line : lines) {
        const QRectF text = h.sceneRect(line);
        const QRectF drawn(text.topLeft(), QSizeF(std::min(line->property("contentWidth").toReal(), text.width()), text.height()));
        for (QQuickItem *toggle : switches) {
            const QRectF knob = h.sceneRect(toggle);
            EXPECT_FALSE(drawn.intersects(knob) || (drawn.right() > knob.left() && drawn.top() < knob.bottom() && drawn.bottom() > knob.top()))
                << "\"" << line->property("text").toString().toStdString() << "\" runs under a switch";
        }
        EXPECT_LE(line->property("contentWidth").toReal(), text.width() + 0.5) << line->property("text").toString().toStdString();
    }
}

// Esc closes what the user opened last, never the player with it: a popover, the equaliser
// over the more drawer's row, the sleep picker with its field in hand. With nothing open it
// closes the player, as the close button beside the mini-player pill does.
TEST_F(AudioPlayerWindowTest, EscapeClosesThePopoverOrPanelOnTopAndNotThePlayer)
{
    AudioPlayerModel &m = playing();
    ScreenHarness &h = show(m);
    QSignalSpy closes(h.root(), SIGNAL(closeRequested()));
    struct Case {
        const char *name;
        std::function<void()> open;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"speed", [&] { h.click(h.require(QStringLiteral("audioSpeedButtonButton"))); },
         [&] { return state().showSpeedMenu() && h.object(QStringLiteral("audioSpeedPopover"))->property("visible").toBool(); }},
        {"volume", [&] { h.click(h.require(QStringLiteral("audioVolumeButton"))); },
         [&] { return state().showVolume() && h.object(QStringLiteral("audioVolumePopover"))->property("visible").toBool(); }},
        {"equaliser",
         [&] {
             h.click(h.require(QStringLiteral("audioMoreButtonButton")));
             slides();
             h.click(h.require(QStringLiteral("audioEqualizerRow")));
         },
         [&] { return state().equalizer()->shown(); }},
        {"sleep picker",
         [&] {
             state().sleep()->open();
             h.click(h.require(QStringLiteral("audioSleepCustomField")));
         },
         [&] { return state().sleep()->shown(); }},
    };
    for (const Case &c : cases) {
        c.open();
        ASSERT_TRUE(c.shown()) << c.name;
        h.key(Qt::Key_Escape);
        EXPECT_FALSE(c.shown()) << c.name << " stays open";
        EXPECT_EQ(closes.size(), 0) << "Escape over the " << c.name << " closes the player";
        EXPECT_TRUE(m.isPlaying()) << c.name;
    }
    slides();
    h.key(Qt::Key_Escape);
    EXPECT_EQ(closes.size(), 1);
    // The mouse's way out, beside the mini-player pill.
    QQuickItem *close = h.require(QStringLiteral("audioCloseButton"));
    EXPECT_EQ(h.accessibleName(close), QStringLiteral("关闭"));
    h.click(close);
    EXPECT_EQ(closes.size(), 2);
    h.writeVariants(QStringLiteral("AudioPlayerWindow-topbar"), {}, {QStringLiteral("zh-Hans"), QStringLiteral("en")});
}

// The speed list opened from the keyboard takes it on the speed in force; the arrows move
// along it and Space chooses (before, the focus stayed on the list's frame and no speed could
// be chosen without the mouse).
TEST_F(AudioPlayerWindowTest, TheSpeedListIsUsedByKeyboard)
{
    AudioPlayerModel &m = playing();
    m.setSpeedIndex(3);
    ScreenHarness &h = show(m);
    h.require(QStringLiteral("audioSpeedButtonButton"))->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Return);
    h.settle();
    ASSERT_TRUE(state().showSpeedMenu());
    EXPECT_TRUE(h.require(QStringLiteral("audioSpeedRow3"))->hasActiveFocus());
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Up);
    EXPECT_TRUE(h.require(QStringLiteral("audioSpeedRow4"))->hasActiveFocus());
    h.key(Qt::Key_Return);
    h.settle();
    EXPECT_EQ(m.sound()->speedIndex(), 4);
    EXPECT_FALSE(state().showSpeedMenu());
}

// Screen readers read the speed list by its name and each row as a choice, checked on the speed
// in force, in the interface's language (before, the list had no name and its rows were plain
// buttons that did not say which speed plays).
TEST_F(AudioPlayerWindowTest, TheSpeedListIsNamedForScreenReaders)
{
    AudioPlayerModel &m = playing();
    m.setSpeedIndex(3);
    ScreenHarness &h = show(m);
    h.click(h.require(QStringLiteral("audioSpeedButtonButton")));
    h.settle();
    QObject *popup = h.object(QStringLiteral("audioSpeedPopover"));
    ASSERT_TRUE(popup && popup->property("visible").toBool());
    auto *content = popup->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(content && content->parentItem());
    QQuickItem *list = content->parentItem();
    const struct {
        const char *language;
        const char *list;
        const char *row3;
    } cases[] = {{"zh-Hans", "播放速度", "1.25倍"}, {"en", "Playback speed", "1.25×"}, {"zh-Hant", "播放速度", "1.25倍"}};
    for (const auto &c : cases) {
        h.setLanguage(QString::fromUtf8(c.language));
        h.settle();
        EXPECT_EQ(ScreenHarness::accessibleName(list), QString::fromUtf8(c.list)) << c.language;
        EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("audioSpeedRow3"))), QString::fromUtf8(c.row3))
            << c.language;
    }
    for (int row = 0; row < 9; ++row) {
        QQuickItem *item = h.require(QStringLiteral("audioSpeedRow%1").arg(row));
        EXPECT_EQ(ScreenHarness::accessibleRole(item), QAccessible::RadioButton) << row;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(bool(accessible->state().checked), row == 3) << row;
    }
    h.click(h.require(QStringLiteral("audioSpeedRow5")));
    EXPECT_EQ(m.sound()->speedIndex(), 5);
}

TEST_F(AudioPlayerWindowTest, PopoversBannersAndThePrompt)
{
    AudioPlayerModel &m = playing();
    m.setSpeedIndex(3);
    ScreenHarness &h = show(m);
    h.click(h.require(QStringLiteral("audioSpeedButtonButton")));
    ASSERT_TRUE(state().showSpeedMenu());
    h.writeVariants(QStringLiteral("AudioPlayerWindow-speed"), {}, {QStringLiteral("zh-Hans")});
    // A toast that comes while the popover is open (the speed's own) shows above it: where the
    // two meet, the toast's dark capsule darkens the popover.
    m.setSpeedIndex(5);
    h.settle();
    QQuickItem *toast = h.require(QStringLiteral("audioToast"));
    QObject *popup = h.object(QStringLiteral("audioSpeedPopover"));
    ASSERT_NE(popup, nullptr);
    auto *popover = popup->property("background").value<QQuickItem *>();
    ASSERT_NE(popover, nullptr);
    const QRectF toastPlace = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
    const QRectF popoverPlace = popover->mapRectToScene(QRectF(0, 0, popover->width(), popover->height()));
    const QPointF where(toastPlace.right() - 6, toastPlace.center().y());
    ASSERT_TRUE(popoverPlace.contains(where)) << "the toast and the popover meet here: " << toastPlace.x() << "," << toastPlace.y() << " " << toastPlace.width() << "x" << toastPlace.height() << " / " << popoverPlace.x() << "," << popoverPlace.y() << " " << popoverPlace.width() << "x" << popoverPlace.height();
    const QColor under = h.pixel(popover, popover->mapFromScene(QPointF(popoverPlace.right() - 3, where.y())));
    const QColor met = h.pixel(popover, popover->mapFromScene(where));
    EXPECT_LT(met.blue() + 10, under.blue()) << "the popover lies over the toast: " << met.name().toStdString() << " beside "
                                              << under.name().toStdString();
    h.writeVariants(QStringLiteral("AudioPlayerWindow-speed-toast"), {}, {QStringLiteral("zh-Hans")});
    h.click(h.require(QStringLiteral("audioSpeedRow8")));
    EXPECT_EQ(m.sound()->speedIndex(), 8);
    EXPECT_FALSE(state().showSpeedMenu());

    h.click(h.require(QStringLiteral("audioVolumeButton")));
    ASSERT_TRUE(state().showVolume());
    QQuickItem *slider = h.require(QStringLiteral("audioVolumeSlider"));
    h.click(slider, QPointF(14, 25));
    EXPECT_FLOAT_EQ(m.volume(), 0.75f);
    EXPECT_EQ(h.require(QStringLiteral("audioVolumePercent"))->property("text"), QStringLiteral("75%"));
    const AudioSliderReading volume = audioSliderReading(slider);
    EXPECT_DOUBLE_EQ(volume.current.toDouble(), 0.75);
    EXPECT_DOUBLE_EQ(volume.minimum.toDouble(), 0);
    EXPECT_DOUBLE_EQ(volume.maximum.toDouble(), 1);
    h.writeVariants(QStringLiteral("AudioPlayerWindow-volume"), {}, {QStringLiteral("zh-Hans")});
    state().setShowVolume(false);

    // The seek bar: a press at 30 % seeks once there.
    QQuickItem *bar = h.require(QStringLiteral("audioSeekBar"));
    h.click(bar, QPointF(bar->width() * 0.3, 8));
    EXPECT_NEAR(m.clock()->currentTime(), 0.3 * m.duration(), 0.01 * m.duration());

    m.showToast(UiText::key("已开启均衡器"));
    m.engineStateChanged(czk::EngineState::failed(QStringLiteral("无法打开音频")), m.loadGeneration());
    h.takeWarnings(); // the model logs the failure
    ASSERT_TRUE(m.errorMessage().has_value());
    EXPECT_TRUE(h.require(QStringLiteral("audioToast"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("audioErrorBanner"))->isVisible());
    h.writeVariants(QStringLiteral("AudioPlayerWindow-banners"), {}, {QStringLiteral("zh-Hans")});
}

// A track that fails to play (a text file posing as a track) leaves the transport within reach:
// the error banner over the transport row takes no click meant for it, and "下一个" and "]" move
// on past the failed track.
TEST_F(AudioPlayerWindowTest, AfterATrackFailsNextMovesOn)
{
    const auto broken = track(QStringLiteral("pcwbroken"), QStringLiteral("tone_silences.txt"));
    const auto a = track(QStringLiteral("pcwafter1"), QStringLiteral("tone_440.mp3"));
    const auto b = track(QStringLiteral("pcwafter2"), QStringLiteral("tone_550.flac"));
    AudioPlayerModel &m = model({broken, a, b});
    m.loadCurrent();
    ASSERT_TRUE(waitUntil([&] { return m.errorMessage().has_value(); })) << m.engineState().description().toStdString();
    ScreenHarness &h = show(m);
    ASSERT_TRUE(h.require(QStringLiteral("audioErrorBanner"))->isVisible());
    h.click(h.require(QStringLiteral("audioNextButtonButton")));
    EXPECT_EQ(m.currentIndex(), 1) << "下一个 after a failed track";
    ASSERT_TRUE(engineOpened(m));
    m.engineStateChanged(czk::EngineState::failed(QStringLiteral("无法打开音频")), m.loadGeneration());
    h.takeWarnings(); // the model logs the failure
    ASSERT_TRUE(h.require(QStringLiteral("audioErrorBanner"))->isVisible());
    h.type(QStringLiteral("]"));
    EXPECT_EQ(m.currentIndex(), 2) << "] after a failed track";
    h.click(h.require(QStringLiteral("audioPreviousButtonButton")));
    EXPECT_EQ(m.currentIndex(), 1);
    h.takeWarnings();
}

TEST_F(AudioPlayerWindowTest, TheMembersOnlyPrompt)
{
    describe(R"({"pick_code":"pcwvip","download":{"state":false,"msg":"需要VIP","msg_code":300106}})");
    czk::FileItem vip;
    vip.name = QStringLiteral("big.flac");
    vip.pickCode = QStringLiteral("pcwvip");
    AudioPlayerModel &m = model({vip});
    m.loadCurrent();
    ASSERT_TRUE(waitUntil([&] { return m.needsVIP(); }));
    ScreenHarness &h = show(m);
    EXPECT_TRUE(h.require(QStringLiteral("audioVIPPrompt"))->isVisible());
    h.writeVariants(QStringLiteral("AudioPlayerWindow-vip"), {}, {QStringLiteral("zh-Hans")});
    QSignalSpy buys(h.root(), SIGNAL(buyVIPRequested()));
    h.click(h.require(QStringLiteral("membershipGuidePrimary")));
    EXPECT_EQ(buys.size(), 1);
    EXPECT_FALSE(m.needsVIP());
}

} // namespace
} // namespace quorvel::test

// The video player window offscreen: its state (controls and pointer hiding, clicks, mute,
// keys), the root view over a real model (title-bar row, picture box, layers in regular and
// mini mode, overlay, status hints, transcode cards, menu, help) with the PNGs to look at,
// and the controller (frames, mini mode, full screen, the one close report).
#include "tests/app/player/VideoPlayerFixture.h"
#include "tests/app/harness/TabChain.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/playback/FFVideoView.h"
#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/EngineVideoView.h"
#include "Quorvel/features/player/window/VideoPlayerWindowController.h"
#include "Quorvel/features/player/window/VideoPlayerWindowRules.h"
#include "Quorvel/features/player/window/VideoPlayerWindowState.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/Palette.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/WindowKind.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlPropertyMap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::test {
namespace {

using Kind = czk::EngineState::Kind;
using K = KeyPressInput::Kind;

KeyPressInput key(K kind)
{
    return {kind, {}};
}
KeyPressInput text(const QString &t)
{
    return {K::character, t};
}

class VideoPlayerWindowTest : public VideoPlayerScreenTest {
protected:
    void endViews() override
    {
        m_controller.reset();
        m_state.reset();
    }
    VideoPlayerWindowState &state(VideoPlayerModel &m)
    {
        m_state = std::make_unique<VideoPlayerWindowState>();
        m_state->setModel(&m);
        return *m_state;
    }
    // The root view over the model, in a window of its own.
    ScreenHarness &show(VideoPlayerModel &m, QSize size = QSize(1000, 640), ColorScheme scheme = ColorScheme::dark)
    {
        state(m);
        m_harness = std::make_unique<ScreenHarness>();
        ScreenOptions options;
        options.size = size;
        options.scheme = scheme;
        EXPECT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/player/window/VideoPlayerWindow.qml")),
                                    {{"model", QVariant::fromValue(&m)}, {"viewState", QVariant::fromValue(m_state.get())}}, options));
        return *m_harness;
    }
    // One of the root view's parts alone, with the given properties. `texts` holds the status
    // texts as the window's state formats them, formatted again whenever the language changes.
    ScreenHarness &showPart(const QByteArray &qml, QSize size = QSize(1000, 640))
    {
        m_harness = std::make_unique<ScreenHarness>();
        ScreenOptions options;
        options.size = size;
        options.scheme = ColorScheme::dark;
        const QByteArray view = "import QtQuick\nimport Quorvel\nRectangle {\n color: Colors.black\n"
                                " required property QtObject texts\n " + qml + "\n}\n";
        EXPECT_TRUE(m_harness->loadQml(view, {{"texts", QVariant::fromValue<QObject *>(&m_texts)}}, options));
        return *m_harness;
    }
    void formatStatusTexts()
    {
        using R = VideoPlayerWindowRules;
        m_texts.insert(QStringLiteral("discProgress"), R::discProgressText(0));
        m_texts.insert(QStringLiteral("discWait"), R::discWaitText(0));
        m_texts.insert(QStringLiteral("buffer"), R::bufferText(0.424));
        m_texts.insert(QStringLiteral("bufferNoFigure"), R::bufferText(std::nullopt));
        m_texts.insert(QStringLiteral("loadingWait"), R::loadingWaitText(2));
        m_texts.insert(QStringLiteral("countdown"), R::countdownText(1));
        m_texts.insert(QStringLiteral("queueNone"), R::queueText(0));
        m_texts.insert(QStringLiteral("queueThree"), R::queueText(3));
        m_texts.insert(QStringLiteral("etaUnknown"), R::etaLine(0));
        m_texts.insert(QStringLiteral("etaTwoMinutes"), R::etaLine(120));
        m_texts.insert(QStringLiteral("etaUnderOne"), R::etaLine(30));
        m_texts.insert(QStringLiteral("originFailure"),
                       R::originFailureText(czk::AppLanguageBundle::localized(QStringLiteral("网络连接中断，请重试"))));
    }
    void SetUp() override
    {
        VideoPlayerScreenTest::SetUp();
        formatStatusTexts();
        m_languageChange = QObject::connect(&UiLanguage::shared(), &UiLanguage::languageChanged, [this] { formatStatusTexts(); });
    }
    void TearDown() override
    {
        QObject::disconnect(m_languageChange);
        VideoPlayerScreenTest::TearDown();
    }

    static int trackTitled(const VideoPlayerModel &m, const QString &title)
    {
        for (int i = 0; i < m.subtitles()->subtitles().size(); ++i)
            if (m.subtitles()->subtitles()[i].title.contains(title))
                return i;
        return -1;
    }

    std::unique_ptr<VideoPlayerWindowController> m_controller;
    std::unique_ptr<VideoPlayerWindowState> m_state;
    QQmlPropertyMap m_texts;
    QMetaObject::Connection m_languageChange;
};

// ---- State

TEST_F(VideoPlayerWindowTest, ControlsHideAfterThreeSecondsOfPlaybackOnly)
{
    VideoPlayerModel &m = model();
    VideoPlayerWindowState &s = state(m);
    m.setEngineState(czk::EngineState::paused());
    advance(10);
    settle();
    EXPECT_TRUE(s.controlsVisible()) << "never while paused";

    m.setEngineState(czk::EngineState::playing());
    advance(2.9);
    settle();
    EXPECT_TRUE(s.controlsVisible());
    advance(0.2);
    settle();
    EXPECT_FALSE(s.controlsVisible());
    EXPECT_FALSE(m.panels()->controlsVisible()) << "the model follows (the title-bar row reads it)";

    // Activity brings them back and starts the count again; an open popup or the hovered slider
    // keeps them up.
    s.showControls();
    EXPECT_TRUE(s.controlsVisible());
    s.setRatePopupPresented(true);
    advance(5);
    settle();
    EXPECT_TRUE(s.controlsVisible());
    s.setRatePopupPresented(false);
    s.setProgressBarHovering(true);
    advance(5);
    settle();
    EXPECT_TRUE(s.controlsVisible());
    s.setProgressBarHovering(false);
    advance(3.1);
    settle();
    EXPECT_FALSE(s.controlsVisible());
    EXPECT_FALSE(s.pointerHidden()) << "no host window that has the keyboard: the pointer stays";

    // A state change shows them (pausing, an error).
    m.setEngineState(czk::EngineState::paused());
    EXPECT_TRUE(s.controlsVisible());
}

TEST_F(VideoPlayerWindowTest, ClicksOnThePictureAndTheMute)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcwclick"));
    VideoPlayerWindowState &s = state(m);
    m.setEngineState(czk::EngineState::loading());
    s.togglePlaybackFromClick();
    EXPECT_EQ(m.engineState().kind, Kind::loading) << "a click while loading toggles nothing";

    m.setEngineState(czk::EngineState::playing());
    s.setSubtitlePopupPresented(true);
    s.togglePlaybackFromClick();
    EXPECT_EQ(m.engineState().kind, Kind::playing) << "a popup open: nothing";
    s.setSubtitlePopupPresented(false);

    // A single click acts once the double-click interval has passed; a double click only
    // toggles full screen.
    QSignalSpy fullScreen(&s, &VideoPlayerWindowState::fullScreenToggleRequested);
    s.pictureClicked();
    s.pictureDoubleClicked();
    advance(1);
    settle();
    EXPECT_EQ(fullScreen.count(), 1);
    EXPECT_EQ(m.engineState().kind, Kind::playing);
    s.pictureClicked();
    advance(0.1);
    settle();
    EXPECT_EQ(m.engineState().kind, Kind::playing) << "waits for a second click";
    advance(1);
    EXPECT_TRUE(waitUntil([&] { return m.engineState().kind == Kind::paused; }));

    // Mute keeps the volume; un-muting a volume set to 0 elsewhere restores 1.
    m.sound()->setVolume(0.6f);
    s.toggleMute();
    EXPECT_EQ(m.sound()->volume(), 0);
    s.toggleMute();
    EXPECT_FLOAT_EQ(m.sound()->volume(), 0.6f);
    VideoPlayerWindowState fresh;
    fresh.setModel(&m);
    m.sound()->setVolume(0);
    fresh.toggleMute();
    EXPECT_EQ(m.sound()->volume(), 1);
}

TEST_F(VideoPlayerWindowTest, Keys)
{
    VideoPlayerModel &m = playing(QStringLiteral("long.mp4"), QStringLiteral("pcwkeys"));
    VideoPlayerWindowState &s = state(m);
    QSignalSpy mini(&s, &VideoPlayerWindowState::toggleMiniPlayerRequested);
    QSignalSpy closed(&s, &VideoPlayerWindowState::closeRequested);

    // Escape: the help, the panel, the mini player, then the window.
    m.panels()->setShowShortcutHelp(true);
    m.panels()->setActivePanel(PlayerSidePanel::more);
    EXPECT_TRUE(s.handleKey(key(K::escape)));
    EXPECT_FALSE(m.panels()->showShortcutHelp());
    EXPECT_TRUE(m.panels()->activePanel());
    EXPECT_TRUE(s.handleKey(key(K::escape)));
    EXPECT_FALSE(m.panels()->activePanel());
    m.panels()->setMiniPlayer(true);
    EXPECT_TRUE(s.handleKey(key(K::escape)));
    EXPECT_EQ(mini.count(), 1);
    m.panels()->setMiniPlayer(false);
    EXPECT_TRUE(s.handleKey(key(K::escape)));
    EXPECT_EQ(closed.count(), 1);

    // The speed ladder from a rate off it, and its ends.
    m.sound()->setRate(1.1f);
    EXPECT_TRUE(s.handleKey(key(K::shiftRight)));
    EXPECT_FLOAT_EQ(m.sound()->rate(), 1.25f);
    m.sound()->setRate(4.0f);
    s.handleKey(key(K::shiftRight));
    EXPECT_FLOAT_EQ(m.sound()->rate(), 4.0f);

    // Seeks are kept within the video; frame steps only while paused, yet consumed.
    m.seek(3);
    EXPECT_TRUE(s.handleKey(key(K::left)));
    EXPECT_EQ(m.currentTime(), 0);
    m.setEngineState(czk::EngineState::playing());
    EXPECT_TRUE(s.handleKey(text(QStringLiteral(","))));
    EXPECT_TRUE(s.handleKey(text(QStringLiteral("9"))));
    EXPECT_NEAR(m.currentTime(), 0.9 * m.duration(), 0.01);
    s.handleKey(text(QStringLiteral("L")));
    EXPECT_DOUBLE_EQ(m.currentTime(), m.duration()) << "shift with a letter works as the letter";

    // Volume steps within 0...1.
    m.sound()->setVolume(0.95f);
    s.handleKey(key(K::up));
    EXPECT_FLOAT_EQ(m.sound()->volume(), 1.0f);

    // Keys of an empty playlist and unknown keys pass on.
    ASSERT_TRUE(m.playlist()->playlist().isEmpty());
    EXPECT_FALSE(s.handleKey(text(QStringLiteral("n"))));
    EXPECT_FALSE(s.handleKey(key(K::home)));
    EXPECT_FALSE(s.handleKey(text(QStringLiteral("z"))));
    EXPECT_TRUE(s.handleKey(text(QStringLiteral("?"))));
    EXPECT_TRUE(m.panels()->showShortcutHelp());

    // While the drive's subtitle picker is open no key reaches the player.
    m.panels()->setShowShortcutHelp(false);
    m.subtitles()->setShowAddSubtitlePicker(true);
    EXPECT_FALSE(s.handleKeyPress(text(QStringLiteral("?"))));
    EXPECT_FALSE(m.panels()->showShortcutHelp());
}

// ---- Root view

TEST_F(VideoPlayerWindowTest, TheRootViewLaysOutItsLayers)
{
    VideoPlayerModel &m = model();
    ScreenHarness &h = show(m, QSize(1000, 500));
    m.picture()->setAspectMode(AspectMode::r16_9);
    h.settle();
    QQuickItem *box = h.require(QStringLiteral("pictureBox"));
    EXPECT_NEAR(box->width(), 888.9, 0.05);
    EXPECT_EQ(box->height(), 500);
    m.picture()->setRotation(90);
    EXPECT_TRUE(h.settleUntil([&] { return box->rotation() == 90; })) << "the picture and its picture subtitle turn";
    EXPECT_EQ(h.require(QStringLiteral("subtitleOverlay"))->rotation(), 0) << "text stays upright";
    m.picture()->setRotation(0);

    // The title-bar row: shown with the controls or a panel, else hidden and unclickable.
    QQuickItem *row = h.require(QStringLiteral("titlebarButtons"));
    m.setEngineState(czk::EngineState::playing());
    advance(3.1);
    EXPECT_TRUE(h.settleUntil([&] { return row->opacity() == 0; }));
    EXPECT_FALSE(row->isEnabled());
    EXPECT_EQ(h.require(QStringLiteral("controlsLayer"))->opacity(), 0);
    EXPECT_FALSE(h.require(QStringLiteral("bottomProgress"))->isVisible()) << "no length yet, no line";

    // A panel: the row lit, the bar transparent and click-through, the bottom line shown.
    h.click(h.require(QStringLiteral("titlebar_playlist")));
    h.click(h.require(QStringLiteral("titlebar_playlist")));
    EXPECT_EQ(m.panels()->activePanel(), std::nullopt) << "the hidden row takes no clicks";
    m.panels()->setActivePanel(PlayerSidePanel::more);
    EXPECT_TRUE(h.settleUntil([&] { return row->opacity() == 1; }));
    EXPECT_TRUE(h.require(QStringLiteral("sidePanel"))->isVisible());
    h.click(h.require(QStringLiteral("titlebar_playlist")));
    EXPECT_EQ(m.panels()->activePanel(), PlayerSidePanel::playlist) << "straight to the other panel";
    m_state->showControls();
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("controlsLayer"))->isEnabled());
    // The bar fades out as the panel opens; one settle need not see the fade's end on a busy
    // machine (it read 0.0006 once), so the end is waited for.
    EXPECT_TRUE(h.settleUntil([&] { return h.require(QStringLiteral("controlsLayer"))->opacity() == 0; }));
    h.click(h.require(QStringLiteral("sidePanelScrim")), QPointF(50, 50));
    EXPECT_EQ(m.panels()->activePanel(), std::nullopt) << "the scrim closes it";

    // Notices show in the regular window only.
    m.showToast(UiText::key("已切换"));
    EXPECT_TRUE(h.settleUntil([&] { return h.require(QStringLiteral("toast"))->isVisible(); }));
    m.panels()->setMiniPlayer(true);
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("toast"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("miniDragSurface"))->isVisible());
    EXPECT_FALSE(h.item(QStringLiteral("controlBar")));
    EXPECT_TRUE(h.require(QStringLiteral("miniControls")));
}

// The picture's host made before the first open, as the controller makes it: black and empty,
// then the engine's picture once it is current, left alone while the same engine plays on.
TEST_F(VideoPlayerWindowTest, TheVideoHostFollowsTheEngine)
{
    VideoPlayerModel &m = model();
    EngineVideoView host;
    host.setSize(QSizeF(320, 180));
    host.setModel(&m);
    EXPECT_EQ(host.lastToken(), 0);
    EXPECT_FALSE(host.attachedLayer());

    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    describe(R"({"pick_code":"pcwhost","play":{"state":true,"file_name":"h264_aac.mp4","play_long":0,"download_url":")" + clip
             + R"("}})");
    m.openVideo(QStringLiteral("pcwhost"), QStringLiteral("h264_aac.mp4"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.duration() > 0; }, std::chrono::seconds(10)));
    ASSERT_TRUE(m.currentEngine());
    EXPECT_EQ(host.lastToken(), m.videoViewToken());
    EXPECT_EQ(host.attachedLayer(), m.currentEngine()->displayLayer()) << "attached once the engine is current";
    EXPECT_EQ(host.videoView()->size(), QSizeF(320, 180)) << "edge to edge";

    // The same engine announced again: nothing moves.
    const int token = m.videoViewToken();
    emit m.streamChosen();
    EXPECT_EQ(host.lastToken(), token);
    EXPECT_EQ(host.attachedLayer(), m.currentEngine()->displayLayer());

    // Another model's engine in its place.
    VideoPlayerModel &other = playing(QStringLiteral("long.mp4"), QStringLiteral("pcwhost2"));
    host.setModel(&other);
    EXPECT_EQ(host.attachedLayer(), other.currentEngine()->displayLayer());
    host.setModel(nullptr);
    EXPECT_FALSE(host.attachedLayer());
}

TEST_F(VideoPlayerWindowTest, KeysInATextFieldReachIt)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcwtext"));
    state(m);
    m_harness = std::make_unique<ScreenHarness>();
    ScreenOptions options;
    options.size = QSize(800, 500);
    const QByteArray qml = "import QtQuick\nimport QtQuick.Controls.Basic\nimport Quorvel\nItem {\n"
                           " required property VideoPlayerModel model\n required property VideoPlayerWindowState viewState\n"
                           " VideoPlayerWindow { objectName: \"player\"; anchors.fill: parent; model: parent.model; viewState: parent.viewState }\n"
                           " TextField { objectName: \"field\"; width: 200 }\n}\n";
    ASSERT_TRUE(m_harness->loadQml(qml, {{"model", QVariant::fromValue(&m)}, {"viewState", QVariant::fromValue(m_state.get())}},
                                   options));
    ScreenHarness &h = *m_harness;
    h.settle();
    const float volume = m.sound()->volume();
    h.key(Qt::Key_M);
    EXPECT_NE(m.sound()->volume(), volume) << "the focused root view takes the key";
    m.sound()->setVolume(volume);
    h.require(QStringLiteral("field"))->forceActiveFocus();
    h.type(QStringLiteral("m"));
    EXPECT_EQ(h.require(QStringLiteral("field"))->property("text").toString(), QStringLiteral("m"));
    EXPECT_EQ(m.sound()->volume(), volume);
    // Ctrl with a letter passes the player's filter (Ctrl stands for ⌘).
    h.require(QStringLiteral("player"))->forceActiveFocus();
    QKeyEvent ctrlJ(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, QStringLiteral("\n"));
    EXPECT_FALSE(m_state->eventFilter(h.window(), &ctrlJ));
}

TEST_F(VideoPlayerWindowTest, OnePressActsOnceWhereverInTheViewTheFocusIs)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcwonce"));
    ScreenHarness &h = show(m);
    QSignalSpy closed(m_state.get(), &VideoPlayerWindowState::closeRequested);
    // The desktop of the controller, leaving full screen at once.
    QObject::connect(m_state.get(), &VideoPlayerWindowState::fullScreenToggleRequested, h.window(), [&] {
        h.window()->setWindowStates(h.window()->windowStates() ^ Qt::WindowFullScreen);
    });
    h.settle();
    // The focus inside the view, not on it: on the loader of a panel that has just closed.
    m.panels()->setActivePanel(PlayerSidePanel::subtitle);
    h.settle();
    h.require(QStringLiteral("sidePanelLayer"))->forceActiveFocus();
    m.panels()->setActivePanel(std::nullopt);
    h.settle();
    ASSERT_FALSE(h.root()->hasActiveFocus());

    const float volume = m.sound()->volume();
    h.key(Qt::Key_M);
    EXPECT_EQ(m.sound()->volume(), 0) << "muted once, not muted and back";
    m.sound()->setVolume(volume);

    h.window()->setWindowStates(Qt::WindowFullScreen);
    ASSERT_TRUE(m_state->fullScreen());
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(m_state->fullScreen()) << "Escape leaves full screen";
    EXPECT_EQ(closed.count(), 0) << "and does not close the player too";
    h.key(Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1) << "the next one closes it";
}

// Space plays and pauses wherever the focus is in the window: a click on 下一集 leaves the keys on
// that button, which Space pressed again (the next video, where the play button's tip promises
// "暂停 (空格)"). A switch the keyboard brought the focus to keeps Space, the one key that flips it.
TEST_F(VideoPlayerWindowTest, SpacePlaysAndPausesWhereverTheFocusIs)
{
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    QList<czk::MediaListItem> entries;
    for (const QString &id : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
        czk::MediaListItem entry;
        entry.fileId = id;
        entry.name = QStringLiteral("h264_aac.mp4");
        entry.pickCode = QStringLiteral("pcwspace") + id;
        entries.append(entry);
        describe(R"({"pick_code":")" + entry.pickCode.toUtf8()
                 + R"(","play":{"state":true,"file_name":"h264_aac.mp4","play_long":0,"download_url":")" + clip + R"("}})");
    }
    VideoOpen open = VideoOpen::of(czk::FileItem{}, true);
    open.presetPlaylist = entries;
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcwspace1"), open);
    ScreenHarness &h = show(m);
    const auto playingNow = [&] { return waitUntil([&] { return m.engineState().kind == Kind::playing; }, std::chrono::seconds(10)); };
    ASSERT_TRUE(playingNow()) << m.engineStateText().toStdString();

    QQuickItem *next = h.require(QStringLiteral("nextButton"));
    h.click(next);
    ASSERT_EQ(m.playlist()->playlistIndex(), 1);
    ASSERT_TRUE(playingNow()) << m.engineStateText().toStdString();
    ASSERT_TRUE(next->hasActiveFocus()) << "the click leaves the keys on the button";
    h.key(Qt::Key_Space);
    EXPECT_EQ(m.engineState().kind, Kind::paused);
    EXPECT_EQ(m.playlist()->playlistIndex(), 1) << "Space pressed 下一集 again";
    EXPECT_EQ(m.openedVideo()->pickCode, QStringLiteral("pcwspace2"));
    h.key(Qt::Key_Space);
    EXPECT_EQ(m.engineState().kind, Kind::playing) << "and plays again";

    m.panels()->setActivePanel(PlayerSidePanel::more);
    h.settle();
    QQuickItem *toggle = h.require(QStringLiteral("bottomProgressSwitch"));
    toggle->forceActiveFocus(Qt::TabFocusReason);
    const bool shown = m_state->bottomProgressOn();
    h.key(Qt::Key_Space);
    EXPECT_NE(m_state->bottomProgressOn(), shown) << "the switch flips";
    EXPECT_EQ(m.engineState().kind, Kind::playing);
}

// Esc closes what lies on top, one thing a press: a popover of the bar (its help promises
// "关闭弹层" first), then, in full screen with the focus on one of the subtitle panel's
// controls, the panel alone, then full screen, and only then the window.
TEST_F(VideoPlayerWindowTest, EscapeClosesWhatLiesOnTopOneThingAPress)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcwesc"));
    ScreenHarness &h = show(m);
    QSignalSpy closed(m_state.get(), &VideoPlayerWindowState::closeRequested);
    QObject::connect(m_state.get(), &VideoPlayerWindowState::fullScreenToggleRequested, h.window(), [&] {
        h.window()->setWindowStates(h.window()->windowStates() ^ Qt::WindowFullScreen);
    });
    h.settle();
    for (const QString &popover : {QStringLiteral("ratePopover"), QStringLiteral("chapterPopover")}) {
        const QString button = popover == QStringLiteral("ratePopover") ? QStringLiteral("rateButton") : QStringLiteral("chapterButton");
        h.click(h.require(button));
        QObject *shown = h.object(popover);
        ASSERT_TRUE(shown && shown->property("visible").toBool()) << popover.toStdString();
        h.key(Qt::Key_Escape);
        EXPECT_FALSE(shown->property("visible").toBool()) << popover.toStdString();
        EXPECT_EQ(closed.count(), 0) << "Escape over the " << popover.toStdString() << " closes the window";
    }
    EXPECT_FALSE(m_state->ratePopupPresented());
    EXPECT_FALSE(m_state->chapterPopupPresented());

    h.window()->setWindowStates(Qt::WindowFullScreen);
    m.panels()->setActivePanel(PlayerSidePanel::subtitle);
    h.settle();
    h.require(QStringLiteral("subtitleOffTile"))->forceActiveFocus();
    ASSERT_FALSE(h.root()->hasActiveFocus());
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(m.panels()->activePanel());
    EXPECT_TRUE(m_state->fullScreen()) << "one press closed the panel and left full screen";
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(m_state->fullScreen());
    EXPECT_EQ(closed.count(), 0);
    h.key(Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
}

// The speed popover opened from the keyboard takes the keyboard on the rate in force: the
// arrows move along the rates, Return chooses one and the focus is back on the button (before,
// Tab and the arrows went past the popover, so no rate could be chosen without the mouse).
TEST_F(VideoPlayerWindowTest, TheSpeedPopoverIsUsedByKeyboard)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcwratekeys"));
    ScreenHarness &h = show(m);
    QSignalSpy closed(m_state.get(), &VideoPlayerWindowState::closeRequested);
    h.settle();
    QQuickItem *button = h.require(QStringLiteral("rateButton"));
    button->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Return);
    h.settle();
    QObject *popover = h.object(QStringLiteral("ratePopover"));
    ASSERT_TRUE(popover && popover->property("visible").toBool());
    ASSERT_FLOAT_EQ(m.sound()->rate(), 1.0f);
    EXPECT_TRUE(h.require(QStringLiteral("rateCell2"))->hasActiveFocus()) << "on the rate in force, 1.0";
    // Screen readers read each rate as a choice checked on the rate in force.
    for (int cell = 0; h.item(QStringLiteral("rateCell%1").arg(cell)); ++cell) {
        QQuickItem *item = h.require(QStringLiteral("rateCell%1").arg(cell));
        EXPECT_EQ(ScreenHarness::accessibleRole(item), QAccessible::RadioButton) << cell;
        EXPECT_FALSE(ScreenHarness::accessibleName(item).isEmpty()) << cell;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(bool(accessible->state().checked), cell == 2) << cell;
    }

    h.key(Qt::Key_Right);
    h.key(Qt::Key_Right);
    EXPECT_TRUE(h.require(QStringLiteral("rateCell4"))->hasActiveFocus());
    h.key(Qt::Key_Left);
    EXPECT_TRUE(h.require(QStringLiteral("rateCell3"))->hasActiveFocus());
    h.key(Qt::Key_Return);
    h.settle();
    EXPECT_FLOAT_EQ(m.sound()->rate(), 1.25f);
    EXPECT_FALSE(popover->property("visible").toBool());
    EXPECT_TRUE(button->hasActiveFocus()) << "the focus is back on the speed button";
    EXPECT_EQ(closed.count(), 0);

    // Opened again by Return, Esc closes it alone and hands the focus back too.
    h.key(Qt::Key_Return);
    h.settle();
    ASSERT_TRUE(popover->property("visible").toBool());
    EXPECT_TRUE(h.require(QStringLiteral("rateCell3"))->hasActiveFocus());
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_FALSE(popover->property("visible").toBool());
    EXPECT_TRUE(button->hasActiveFocus());
    EXPECT_EQ(closed.count(), 0);

    // Screen readers read the grid by its name, in the interface's language.
    h.key(Qt::Key_Return);
    h.settle();
    ASSERT_TRUE(popover->property("visible").toBool());
    auto *content = popover->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(content && content->parentItem());
    for (const auto &[language, name] : {std::pair{"zh-Hans", "播放速度"}, std::pair{"en", "Playback speed"},
                                         std::pair{"zh-Hant", "播放速度"}}) {
        h.setLanguage(QString::fromUtf8(language));
        h.settle();
        EXPECT_EQ(ScreenHarness::accessibleName(content->parentItem()), QString::fromUtf8(name)) << language;
    }
}

// The more panel's small "重置" and "恢复默认" links read at 4.5:1 against the side panel as
// it stands over the picture, ready or with nothing to reset (dark blue on dark grey before).
TEST_F(VideoPlayerWindowTest, TheMorePanelsSmallLinksKeepTheirContrast)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](const QColor &c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcwlinks"));
    ScreenHarness &h = show(m);
    m.panels()->setActivePanel(PlayerSidePanel::more);
    h.settle();
    ASSERT_TRUE(h.settleAnimations());
    const auto check = [&](const QString &name) {
        QQuickItem *link = h.require(name);
        ASSERT_TRUE(link);
        auto *label = link->property("contentItem").value<QQuickItem *>();
        const QColor text = label->property("color").value<QColor>();
        // The panel beside the link (no glyph there), and the text laid over it.
        const QColor under = h.pixel(link, QPointF(-3, link->height() / 2));
        const double a = text.alphaF();
        const QColor drawn = QColor::fromRgbF(text.redF() * a + under.redF() * (1 - a), text.greenF() * a + under.greenF() * (1 - a),
                                              text.blueF() * a + under.blueF() * (1 - a));
        const double lighter = std::max(luminance(drawn), luminance(under));
        const double darker = std::min(luminance(drawn), luminance(under));
        EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5)
            << name.toStdString() << (link->isEnabled() ? " ready" : " idle") << ": " << drawn.name().toStdString() << " on "
            << under.name().toStdString();
    };
    check(QStringLiteral("colorResetAll"));
    check(QStringLiteral("colorReset0"));
    m.picture()->setColorEQ(ColorEQ{10, 0, 0, 0, 0});
    h.settle();
    check(QStringLiteral("colorReset0"));
    h.click(h.require(QStringLiteral("moreTab_audio")));
    check(QStringLiteral("gainReset"));
    check(QStringLiteral("delayReset"));
}

// From the keyboard alone: Tab brings the hidden controls back and walks them; what shows the
// controls later (a key, the engine's state) leaves the focus on the control Tab took it to.
TEST_F(VideoPlayerWindowTest, TabReachesTheHiddenControls)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcwtab"));
    ScreenHarness &h = show(m);
    h.settle();
    advance(3.5);
    h.settle();
    ASSERT_FALSE(m_state->controlsVisible());
    QQuickItem *bar = h.require(QStringLiteral("controlBar"));
    const auto focusInBar = [&] { return bar->isAncestorOf(h.window()->activeFocusItem()); };
    h.key(Qt::Key_Tab);
    EXPECT_TRUE(m_state->controlsVisible());
    ASSERT_TRUE(focusInBar()) << "Tab went to "
                              << qPrintable(h.window()->activeFocusItem() ? h.window()->activeFocusItem()->objectName() : QString());
    QQuickItem *first = h.window()->activeFocusItem();
    h.key(Qt::Key_Tab);
    ASSERT_TRUE(focusInBar());
    QQuickItem *second = h.window()->activeFocusItem();
    EXPECT_NE(second, first);
    m.setEngineState(czk::EngineState::paused());
    h.key(Qt::Key_M);
    h.settle();
    EXPECT_EQ(h.window()->activeFocusItem(), second) << "the focus stays where Tab put it";
    EXPECT_EQ(m.sound()->volume(), 0) << "and the view's keys still act";

    // Back before the first control: the picture's stop, ringed, where the view's keys act.
    h.key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(h.window()->activeFocusItem(), first);
    h.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QQuickItem *stop = h.require(QStringLiteral("playerKeyStop"));
    ASSERT_TRUE(stop->hasActiveFocus());
    EXPECT_TRUE(stop->findChild<QQuickItem *>(QStringLiteral("focusFrame"))->isVisible());
    h.key(Qt::Key_M);
    EXPECT_GT(m.sound()->volume(), 0) << "M unmutes from the picture's stop";
}

TEST_F(VideoPlayerWindowTest, OverlayDrawsTheCueInItsPlaceAndLook)
{
    VideoPlayerModel &m = playing(QStringLiteral("subs.mkv"), QStringLiteral("pcwoverlay"));
    ScreenHarness &h = show(m, QSize(1000, 640));
    const int srt = [&] {
        for (int i = 0; i < m.subtitles()->subtitles().size(); ++i)
            if (m.subtitles()->subtitles()[i].type == QStringLiteral("srt") || m.subtitles()->subtitles()[i].title.contains(QStringLiteral("SRT")))
                return i;
        return int(m.subtitles()->subtitles().size()) - 1;
    }();
    ASSERT_GE(srt, 0);
    m.subtitles()->selectSubtitleAt(srt);
    ASSERT_TRUE(waitUntil([&] { return !m.subtitles()->currentCues().isEmpty(); }, std::chrono::seconds(10)));
    m.seek(m.subtitles()->currentCues().first().start + 0.1);
    h.settle();
    QQuickItem *cue = h.require(QStringLiteral("subtitleText"));
    EXPECT_FALSE(cue->property("text").toString().isEmpty());
    EXPECT_NEAR(ScreenHarness::fontPixels(cue), 22, 0.01);
    QQuickItem *body = h.require(QStringLiteral("subtitleCue"));
    EXPECT_NEAR(h.sceneRect(body).bottom(), 640 - 130, 1) << "over the controls";
    m.panels()->setActivePanel(PlayerSidePanel::playlist);
    EXPECT_TRUE(h.settleUntil([&] { return std::abs(h.sceneRect(body).bottom() - (640 - 56)) <= 1; }))
        << "max(640 × 0.08, 56): " << h.sceneRect(body).bottom();
    EXPECT_TRUE(h.require(QStringLiteral("bottomProgress"))->isVisible()) << "the bar is covered: the line shows";
    m.panels()->setActivePanel(std::nullopt);

    SubtitleDisplaySettings &look = *m.subtitles()->subtitleSettings();
    h.setFontLevel(4);
    h.settle();
    EXPECT_NEAR(ScreenHarness::fontPixels(cue), 22, 0.01) << "the text-size level does not apply";
    h.setFontLevel(1);
    h.writeVariants(QStringLiteral("VideoPlayerOverlay-bottom-outline"), {}, {QStringLiteral("zh-Hans")});
    look.setColorHex(0xFFC132);
    look.setEffectStyle(3);
    look.setPosition(2);
    EXPECT_TRUE(h.settleUntil([&] { return std::abs(h.sceneRect(body).top() - 72) <= 1; })) << h.sceneRect(body).top();
    h.writePng(QStringLiteral("VideoPlayerOverlay-top-box-yellow"));
    look.setEffectStyle(2);
    look.setPosition(1);
    h.writePng(QStringLiteral("VideoPlayerOverlay-middle-shadow"));
    look.setPosition(3);
    EXPECT_TRUE(h.settleUntil([&] { return !body->isVisible(); })) << "an unknown position shows nothing";
    look.resetToDefaults(&m);

    m.panels()->setMiniPlayer(true);
    h.settle();
    EXPECT_NEAR(ScreenHarness::fontPixels(cue), 14.3, 0.01);
}

TEST_F(VideoPlayerWindowTest, AOneLineCueStaysOnOneLineWhateverTheWindowsSizeBefore)
{
    VideoPlayerModel &m = playing(QStringLiteral("subs.mkv"), QStringLiteral("pcwoneline"));
    ScreenHarness &h = show(m, QSize(1000, 640));
    const auto formula = [&]() -> std::optional<czk::SubtitleCue> {
        for (const czk::SubtitleCue &c : m.subtitles()->currentCues())
            if (c.text == QStringLiteral("x^2 + y^2"))
                return c;
        return std::nullopt;
    };
    // The "English" SRT track's second cue is the one-line formula. An embedded track's cues come
    // as the engine reads their packets, so the formula arrives some time after the first cue.
    const int srt = trackTitled(m, QStringLiteral("English"));
    ASSERT_GE(srt, 0);
    QQuickItem *cue = h.require(QStringLiteral("subtitleText"));
    const auto showFormula = [&] {
        if (const auto c = formula())
            m.seek(c->start + 0.1);
        h.settle();
        return cue->property("text").toString() == QStringLiteral("x^2 + y^2");
    };
    const auto resize = [&](QSize size) {
        h.window()->resize(size);
        h.root()->setSize(QSizeF(size));
        h.settle();
    };

    // Picked while the window is small, then the window grows to the screen (full screen).
    m.subtitles()->selectSubtitleAt(srt);
    ASSERT_TRUE(waitUntil([&] { return formula().has_value(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(showFormula());
    EXPECT_EQ(cue->property("lineCount").toInt(), 1);
    resize(QSize(1920, 1080));
    EXPECT_EQ(cue->property("lineCount").toInt(), 1) << "after the window grew";

    // Picked again at full size, as from the panel in full screen: the cue comes from nothing.
    m.subtitles()->selectSubtitleAt(-1);
    h.settle();
    m.subtitles()->selectSubtitleAt(srt);
    ASSERT_TRUE(waitUntil([&] { return formula().has_value(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(showFormula());
    EXPECT_EQ(cue->property("lineCount").toInt(), 1) << "picked in full screen";
    for (int effect : {0, 1, 2, 3}) {
        m.subtitles()->subtitleSettings()->setEffectStyle(effect);
        h.settle();
        EXPECT_EQ(cue->property("lineCount").toInt(), 1) << "edge effect " << effect;
    }
    m.subtitles()->subtitleSettings()->resetToDefaults(&m);
    h.settle();
    h.writeVariants(QStringLiteral("VideoPlayerFullScreen-subtitle"), {}, {QStringLiteral("zh-Hans")});

    // Back in a small window the cue stays inside it.
    resize(QSize(480, 270));
    EXPECT_EQ(cue->property("lineCount").toInt(), 1);
    EXPECT_LE(h.sceneRect(cue).width(), 480 - 48 + 0.5);
}

TEST_F(VideoPlayerWindowTest, PNGsOfTheWindowItsPanelsAndMiniMode)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcwpng"));
    ScreenHarness &h = show(m, QSize(1000, 640));
    m.setEngineState(czk::EngineState::paused());
    h.settle();
    h.writeVariants(QStringLiteral("VideoPlayerWindow-controls"));
    for (const auto panel : {PlayerSidePanel::subtitle, PlayerSidePanel::playlist, PlayerSidePanel::more}) {
        m.panels()->setActivePanel(panel);
        EXPECT_TRUE(h.settleAnimations());
        h.writeVariants(QStringLiteral("VideoPlayerWindow-panel-") + m.panels()->activePanelText(), {}, {QStringLiteral("zh-Hans")});
    }
    m.panels()->setActivePanel(std::nullopt);
    m.panels()->setShowShortcutHelp(true);
    h.settle();
    h.writeVariants(QStringLiteral("VideoPlayerWindow-help"));
    EXPECT_EQ(h.require(QStringLiteral("shortcutHelpCard"))->width(), 700);
    h.click(h.require(QStringLiteral("shortcutHelpCard")), QPointF(350, 10));
    EXPECT_TRUE(m.panels()->showShortcutHelp()) << "a click on the card keeps it";
    h.click(h.require(QStringLiteral("shortcutHelpBackdrop")), QPointF(5, 5));
    EXPECT_FALSE(m.panels()->showShortcutHelp());

    m_state->setDefinitionMenuPresented(true);
    h.settle();
    h.writeVariants(QStringLiteral("VideoPlayerWindow-definitionMenu"));
    int purchases = 0;
    QObject receiver;
    QObject::connect(&env().events(), &AppEvents::vipPurchaseRequested, &receiver, [&] { ++purchases; });
    ASSERT_FALSE(m.streams()->supportsOriginFile()) << "played as uploaded from a describe without an original";
    h.click(h.require(QStringLiteral("originTile")));
    ASSERT_TRUE(h.item(QStringLiteral("membershipGuidePrimary")));
    h.writeVariants(QStringLiteral("VideoPlayerWindow-definitionPrompt"), {}, {QStringLiteral("zh-Hans")});
    h.click(h.require(QStringLiteral("membershipGuidePrimary")));
    EXPECT_EQ(purchases, 1);
    EXPECT_FALSE(h.item(QStringLiteral("membershipGuidePrimary"))) << "the prompt goes";
    EXPECT_TRUE(h.item(QStringLiteral("definitionCard"))) << "the menu stays";
    m_state->closeDefinitionMenu();

    m.panels()->setMiniPlayer(true);
    h.window()->resize(480, 270);
    h.root()->setSize(QSizeF(480, 270));
    h.settle();
    h.writeVariants(QStringLiteral("VideoPlayerWindow-mini"), {}, {QStringLiteral("zh-Hans")});
}

TEST_F(VideoPlayerWindowTest, StatusHintsAndTranscodeCards)
{
    struct Hint {
        const char *name;
        QByteArray qml;
    };
    const QList<Hint> hints = {
        {"disc", "VideoCentreStatus { anchors.fill: parent; kind: \"disc\"; discProgress: 0; discProgressText: texts.discProgress;"
                 " discWaitText: texts.discWait }"},
        {"loading", "VideoCentreStatus { anchors.fill: parent; kind: \"buffering\"; loadingWaitText: texts.loadingWait }"},
        {"buffering", "VideoCentreStatus { anchors.fill: parent; kind: \"buffering\"; engineBuffering: true; bufferText: texts.buffer }"},
        {"failure", "VideoCentreStatus { anchors.fill: parent; kind: \"failure\"; message: \"播放失败\" }"},
        {"idle", "VideoCentreStatus { anchors.fill: parent; kind: \"idle\"; message: \"原文件播放需要年费 VIP\" }"},
        {"toast-countdown", "PlayerToastCapsule { anchors.horizontalCenter: parent.horizontalCenter; y: 72; text: \"已为你跳过片头\" }\n"
                            " AutoNextCountdownCard { anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom;"
                            " anchors.bottomMargin: 80; shown: true; text: texts.countdown }"},
        {"mini-back", "MiniVideoStatus { anchors.fill: parent; kind: \"back\" }"},
        {"transcode-queued", "TranscodePanel { anchors.fill: parent; card: \"queued\"; queueText: texts.queueNone;"
                             " etaLine: texts.etaUnknown; supportsOriginFile: true }"},
        {"transcode-accelerated", "TranscodePanel { anchors.fill: parent; card: \"queued\"; queueText: texts.queueThree;"
                                  " etaLine: texts.etaTwoMinutes; accelerated: true }"},
        {"transcode-querying", "TranscodePanel { anchors.fill: parent; card: \"querying\"; supportsOriginFile: true }"},
        {"transcode-transcoding", "TranscodePanel { anchors.fill: parent; card: \"transcoding\"; showsEta: true; etaLine: texts.etaUnderOne }"},
        {"transcode-failed", "TranscodePanel { anchors.fill: parent; card: \"failed\"; originFailureText: texts.originFailure }"},
        {"transcode-done", "TranscodePanel { anchors.fill: parent; card: \"done\" }"},
        {"transcode-upgrade", "TranscodePanel { anchors.fill: parent; card: \"upgrade\" }"},
    };
    for (const Hint &hint : hints) {
        ScreenHarness &h = showPart(hint.qml, QSize(640, 400));
        h.settle();
        h.writeVariants(QStringLiteral("VideoPlayerStatus-") + QString::fromLatin1(hint.name), {}, {QStringLiteral("zh-Hans")});
    }
    // The disc bar lights 2 % at 0; without the original no direct-play button.
    ScreenHarness &disc = showPart(hints[0].qml, QSize(640, 400));
    EXPECT_NEAR(disc.require(QStringLiteral("discFill"))->width(), 7.2, 0.01);
    ScreenHarness &queued = showPart(hints[8].qml, QSize(640, 400));
    EXPECT_FALSE(ScreenHarness::findItem(queued.window(), [](QQuickItem *i) {
        return i->objectName() == QStringLiteral("playOriginDirect") && i->isVisible();
    }));
    EXPECT_FALSE(queued.require(QStringLiteral("accelerateButton"))->isVisible());
    EXPECT_TRUE(queued.require(QStringLiteral("acceleratedLabel"))->isVisible());

    // From the keyboard alone: Tab reaches the queue's two buttons in their order, and Return
    // and Enter press the one it holds.
    ScreenHarness &keys = showPart("TranscodePanel { objectName: \"panel\"; anchors.fill: parent; card: \"queued\";"
                                   " queueText: texts.queueNone; etaLine: texts.etaUnknown; supportsOriginFile: true }",
                                   QSize(640, 400));
    QSignalSpy accelerations(keys.require(QStringLiteral("panel")), SIGNAL(accelerate()));
    QSignalSpy origins(keys.require(QStringLiteral("panel")), SIGNAL(playOrigin()));
    const QList<QQuickItem *> chain = tabChain(keys);
    ASSERT_EQ(namesOf(chain), QStringList({QStringLiteral("accelerateButton"), QStringLiteral("playOriginDirect")}));
    EXPECT_TRUE(readsAfter(chain[0], chain[1]));
    ASSERT_EQ(keys.window()->activeFocusItem(), chain[0]) << "Tab comes round";
    keys.key(Qt::Key_Return);
    EXPECT_EQ(accelerations.size(), 1);
    keys.key(Qt::Key_Tab);
    keys.key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(origins.size(), 1);
}

// Why nothing plays, or what it waits for, is told over the picture: over a white frame (a
// stalled stream's frozen one) its light text and the spinner still read, on a dark plate that
// holds the whole hint, in the full and the mini player; its texts are on the bus.
TEST_F(VideoPlayerWindowTest, AMessageOverThePictureReadsOverAWhiteFrame)
{
    struct Message {
        const char *name;
        QByteArray qml;
        const char *hint;
        const char *plate;
        QSize size;
        // The faintest white the hint draws in, and a text it tells.
        double alpha;
        QString told;
    };
    const Message messages[] = {
        {"failure", "VideoCentreStatus { anchors.fill: parent; kind: \"failure\"; message: \"网络连接中断，请重试\" }",
         "failureHint", "failureBacking", QSize(640, 400), 0.85, QStringLiteral("网络连接中断，请重试")},
        {"idle", "VideoCentreStatus { anchors.fill: parent; kind: \"idle\"; message: \"原文件播放需要年费 VIP\" }",
         "idleMessage", "idleBacking", QSize(640, 400), 0.85, QStringLiteral("原文件播放需要年费 VIP")},
        {"loading", "VideoCentreStatus { anchors.fill: parent; kind: \"buffering\"; loadingWaitText: texts.loadingWait }",
         "bufferingHint", "bufferingBacking", QSize(640, 400), 0.55, QStringLiteral("正在加载…")},
        {"buffering", "VideoCentreStatus { anchors.fill: parent; kind: \"buffering\"; engineBuffering: true;"
                      " bufferText: texts.buffer }",
         "bufferingHint", "bufferingBacking", QSize(640, 400), 0.7, QStringLiteral("缓冲 42%")},
        {"buffering-no-figure", "VideoCentreStatus { anchors.fill: parent; kind: \"buffering\"; engineBuffering: true;"
                                " bufferText: texts.bufferNoFigure }",
         "bufferingHint", "bufferingBacking", QSize(640, 400), 0.7, QStringLiteral("缓冲中…")},
        {"mini", "MiniVideoStatus { anchors.fill: parent; kind: \"message\"; message: \"网络连接中断，请重试\" }",
         "miniMessage", "miniMessageBacking", QSize(480, 270), 0.85, QStringLiteral("网络连接中断，请重试")},
        {"mini-spinner", "MiniVideoStatus { anchors.fill: parent; kind: \"spinner\" }", "miniSpinner",
         "miniSpinnerBacking", QSize(480, 270), 1, QString()},
    };
    for (const Message &m : messages) {
        SCOPED_TRACE(m.name);
        ScreenHarness &h = showPart("Rectangle { anchors.fill: parent; color: Colors.white }\n " + m.qml, m.size);
        h.settle();
        QQuickItem *hint = h.require(QString::fromLatin1(m.hint));
        QQuickItem *plate = h.require(QString::fromLatin1(m.plate));
        ASSERT_TRUE(hint && plate);
        ASSERT_TRUE(hint->isVisible());
        ASSERT_TRUE(plate->isVisible());
        EXPECT_TRUE(h.sceneRect(plate).contains(h.sceneRect(hint)));
        // Beside the glyphs, inside the plate's padding: the hint's faintest white over it.
        const QColor under = h.pixel(plate, QPointF(8, plate->height() / 2));
        const auto lit = [&](int channel) { return int(std::lround(m.alpha * 255 + (1 - m.alpha) * channel)); };
        const QColor glyph(lit(under.red()), lit(under.green()), lit(under.blue()));
        EXPECT_TRUE(readsOn(glyph, under)) << under.name().toStdString() << " " << contrastRatio(glyph, under);
        if (!m.told.isEmpty())
            EXPECT_TRUE(h.accessibleTree().shown.contains(m.told)) << qPrintable(h.accessibleTree().shown);
        h.writeVariants(QStringLiteral("VideoPlayerStatus-overWhite-") + QString::fromLatin1(m.name), {},
                        {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en")});
    }
}

// What the bus tells of the status is the hint the window shows, and no hint it hides, in the
// full player and the mini player, whose spinner is named by the full player's hint of the wait.
TEST_F(VideoPlayerWindowTest, TheBusTellsTheStatusHintShownAndNoHiddenOne)
{
    VideoPlayerModel &m = model();
    ScreenHarness &h = show(m);
    const QString loading = QStringLiteral("正在加载…");
    const QString buffering = QStringLiteral("缓冲中…");
    const QString failure = QStringLiteral("网络连接中断，请重试");
    const struct {
        const char *name;
        bool mini;
        czk::EngineState state;
        // The one hint on the tree, none when empty, and the item that tells it.
        QString told;
        const char *teller;
    } cases[] = {
        {"loading", false, czk::EngineState::loading(), loading, "loadingText"},
        {"buffering", false, czk::EngineState::buffering(), buffering, "bufferText"},
        {"failed", false, czk::EngineState::failed(failure), failure, "failureText"},
        {"playing", false, czk::EngineState::playing(), QString(), nullptr},
        {"mini, loading", true, czk::EngineState::loading(), loading, "miniSpinner"},
        {"mini, buffering", true, czk::EngineState::buffering(), buffering, "miniSpinner"},
        {"mini, failed", true, czk::EngineState::failed(failure), failure, "miniMessage"},
        {"mini, playing", true, czk::EngineState::playing(), QString(), nullptr},
    };
    // A node's line begins with its name.
    const auto nodesNamed = [](const QString &lines, const QString &name) {
        return (QLatin1Char('\n') + lines).count(QLatin1Char('\n') + name + QLatin1Char('|'));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m.panels()->setMiniPlayer(c.mini);
        m.setEngineState(c.state);
        h.settle();
        const ScreenHarness::AccessibleTree tree = h.accessibleTree();
        for (const QString &hint : {loading, buffering, failure, QStringLiteral("正在识别光盘结构")})
            EXPECT_EQ(nodesNamed(tree.told, hint), hint == c.told ? 1 : 0) << qPrintable(hint) << "\n" << qPrintable(tree.told);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(nodesNamed(tree.shown, c.told), 1) << qPrintable(tree.shown);
            // Read as the text it is, whatever draws it (the mini player shows a spinner).
            QQuickItem *teller = h.require(QString::fromLatin1(c.teller));
            EXPECT_EQ(ScreenHarness::accessibleName(teller), c.told);
            EXPECT_EQ(ScreenHarness::accessibleRole(teller), QAccessible::StaticText);
        }
        if (!c.mini)
            EXPECT_EQ(nodesNamed(tree.told, QStringLiteral("返回完整播放器")), 0) << qPrintable(tree.told);
    }
    // A notice issued in mini mode is not shown, nor told; the countdown's "取消" is told only
    // while the countdown shows.
    m.showToast(UiText::key("已切换"));
    h.settle();
    EXPECT_EQ(nodesNamed(h.accessibleTree().told, QStringLiteral("已切换")), 0) << qPrintable(h.accessibleTree().told);
    m.panels()->setMiniPlayer(false);
    EXPECT_TRUE(h.settleUntil([&] { return h.require(QStringLiteral("toast"))->isVisible(); }));
    EXPECT_EQ(nodesNamed(h.accessibleTree().shown, QStringLiteral("已切换")), 1) << qPrintable(h.accessibleTree().shown);
    EXPECT_EQ(nodesNamed(h.accessibleTree().told, QStringLiteral("取消")), 0) << qPrintable(h.accessibleTree().told);
    ScreenHarness &countdown = showPart("AutoNextCountdownCard { anchors.centerIn: parent; shown: true; text: texts.countdown }");
    countdown.settle();
    EXPECT_EQ(nodesNamed(countdown.accessibleTree().shown, QStringLiteral("取消")), 1) << qPrintable(countdown.accessibleTree().shown);

    // The disc hint alone, without the opening's hint beneath it.
    ScreenHarness &disc = showPart("VideoCentreStatus { anchors.fill: parent; kind: \"disc\"; discProgressText: texts.discProgress;"
                                   " discWaitText: texts.discWait; bufferText: texts.buffer }");
    disc.settle();
    const QString told = disc.accessibleTree().told;
    EXPECT_EQ(nodesNamed(told, QStringLiteral("正在识别光盘结构")), 1) << qPrintable(told);
    EXPECT_EQ(nodesNamed(told, loading), 0) << qPrintable(told);
    EXPECT_EQ(nodesNamed(told, QStringLiteral("缓冲 42%")), 0) << qPrintable(told);
}

// ---- Controller

class ControllerTest : public VideoPlayerWindowTest {
protected:
    VideoPlayerWindowController &controller(VideoPlayerModel &m, QWindow *anchor = nullptr)
    {
        m_controller = std::make_unique<VideoPlayerWindowController>(&m, QStringLiteral("Clip.mp4"), anchor,
                                                                     [this](VideoPlayerWindowController *) { ++m_closeReports; });
        return *m_controller;
    }
    int m_closeReports = 0;
};

TEST_F(ControllerTest, FramesMiniModeAndBack)
{
    VideoPlayerModel &m = model();
    VideoPlayerWindowController &c = controller(m);
    c.present();
    QQuickWindow *w = c.window();
    EXPECT_EQ(w->size(), QSize(1000, 640));
    EXPECT_EQ(c.initialFrame(), VideoPlayerWindowRules::initialFrame(std::nullopt, QGuiApplication::primaryScreen()->availableGeometry()));
    EXPECT_TRUE(c.shouldCenter());
    EXPECT_EQ(w->title(), QStringLiteral("Clip.mp4"));

    QWindow anchor;
    anchor.setGeometry(30, 40, 900, 600);
    VideoPlayerModel &other = model();
    VideoPlayerWindowController over(&other, QStringLiteral("B"), &anchor, {});
    EXPECT_EQ(over.initialFrame(), QRect(30, 40, 900, 600));
    EXPECT_FALSE(over.shouldCenter());

    w->setGeometry(50, 60, 900, 560);
    m.panels()->setActivePanel(PlayerSidePanel::more);
    m.panels()->setShowShortcutHelp(true);
    c.toggleMiniPlayer();
    EXPECT_TRUE(m.panels()->isMiniPlayer());
    EXPECT_FALSE(m.panels()->activePanel());
    EXPECT_FALSE(m.panels()->showShortcutHelp());
    EXPECT_EQ(w->geometry(), VideoPlayerWindowRules::miniFrame(c.visibleArea()));
    EXPECT_TRUE(w->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w->minimumSize(), QSize(320, 180));

    // The mini window takes keys.
    const float volume = m.sound()->volume();
    QTest::keyClick(w, Qt::Key_M);
    EXPECT_NE(m.sound()->volume(), volume);

    c.toggleMiniPlayer();
    EXPECT_FALSE(m.panels()->isMiniPlayer());
    EXPECT_EQ(w->geometry(), QRect(50, 60, 900, 560)) << "the exact frame again";
    EXPECT_FALSE(w->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w->minimumSize(), QSize(500, 320));
}

// Full screen as a desktop carries it out (the real one is tested under Xvfb): requests are
// recorded, the transitions reported by the test.
TEST_F(ControllerTest, MiniAskedInFullScreenLeavesItFirst)
{
    VideoPlayerModel &m = model();
    VideoPlayerWindowController &c = controller(m);
    c.present();
    std::vector<bool> requests;
    c.fullScreenRequest = [&](QWindow &, bool on) { requests.push_back(on); };
    // The transitions reported here end long before the wait for a silent desktop would.
    c.setFullScreenTimeout(60000);

    c.toggleFullScreen();
    c.windowDidEnterFullScreen();
    c.toggleMiniPlayer();
    EXPECT_EQ(requests, (std::vector<bool>{true, false})) << "asked to leave first";
    EXPECT_FALSE(m.panels()->isMiniPlayer());
    c.windowDidExitFullScreen();
    EXPECT_FALSE(m.panels()->isMiniPlayer()) << "after the desktop has finished";
    settle();
    EXPECT_TRUE(m.panels()->isMiniPlayer());
    c.toggleMiniPlayer();

    // Asked during an entering transition: in, straight out again, then mini.
    requests.clear();
    c.toggleFullScreen();
    c.toggleMiniPlayer();
    EXPECT_TRUE(c.pendingMiniPlayer());
    c.windowDidEnterFullScreen();
    settle();
    EXPECT_EQ(requests, (std::vector<bool>{true, false}));
    c.windowDidExitFullScreen();
    settle();
    EXPECT_TRUE(m.panels()->isMiniPlayer());
    c.toggleMiniPlayer();

    // A desktop that does nothing: a failed entry with a request switches at once; a failed
    // exit forgets the request and leaves the window in full screen, usable.
    c.setFullScreenTimeout(50);
    c.toggleFullScreen();
    c.toggleMiniPlayer();
    ASSERT_TRUE(waitUntil([&] { return m.panels()->isMiniPlayer(); }));
    EXPECT_FALSE(c.fullScreenTransitionInProgress());
    c.toggleMiniPlayer();
    c.toggleFullScreen();
    c.windowDidEnterFullScreen();
    c.toggleMiniPlayer();
    EXPECT_TRUE(c.pendingMiniPlayer());
    ASSERT_TRUE(waitUntil([&] { return !c.fullScreenTransitionInProgress(); }));
    EXPECT_FALSE(c.pendingMiniPlayer());
    settle();
    EXPECT_FALSE(m.panels()->isMiniPlayer());
    EXPECT_TRUE(c.isFullScreen());
}

// Leaving full screen gives the window back as it was: maximised when it was, else at its frame.
TEST_F(ControllerTest, LeavingFullScreenGivesBackTheWindowAsItWas)
{
    VideoPlayerModel &m = model();
    VideoPlayerWindowController &c = controller(m);
    c.present();
    QQuickWindow *w = c.window();
    const QRect regular(50, 60, 900, 560);
    w->setGeometry(regular);
    for (const Qt::WindowState before : {Qt::WindowMaximized, Qt::WindowNoState}) {
        SCOPED_TRACE(int(before));
        w->setWindowStates(before);
        ASSERT_TRUE(waitUntil([&] { return w->windowStates() == Qt::WindowStates(before); }));
        c.toggleFullScreen();
        ASSERT_TRUE(waitUntil([&] { return c.isFullScreen() && !c.fullScreenTransitionInProgress(); }));
        c.toggleFullScreen();
        ASSERT_TRUE(waitUntil([&] { return !c.isFullScreen() && !c.fullScreenTransitionInProgress(); }));
        EXPECT_EQ(w->windowStates(), Qt::WindowStates(before));
        if (before == Qt::WindowNoState)
            EXPECT_EQ(w->geometry(), regular);
    }
}

TEST_F(ControllerTest, OneCloseReportFromEveryRoad)
{
    {
        VideoPlayerModel &m = model();
        VideoPlayerWindowController &c = controller(m);
        c.present();
        // Taken for the main window, its close would be refused and only hide it, playing on.
        EXPECT_FALSE(quorvel::isEligibleMainWindow(c.window()));
        c.window()->close();
        c.close();
        EXPECT_EQ(m_closeReports, 1);
        c.toggleMiniPlayer();
        EXPECT_FALSE(m.panels()->isMiniPlayer()) << "nothing after the close";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(c.state()->active());
    }
    {
        VideoPlayerModel &m = model();
        VideoPlayerWindowController &c = controller(m);
        c.present();
        c.toggleMiniPlayer();
        emit c.state()->closeRequested();
        EXPECT_EQ(m_closeReports, 2) << "from the mini player's close";
        EXPECT_FALSE(c.window()->isVisible());
    }
}

} // namespace
} // namespace quorvel::test

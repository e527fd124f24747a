// The full audio player's own state over a real model: the keys and their filter, the layers
// Escape closes, the sleep picker's custom minutes, the texts and figures the view shows, and
// the actions of the seek bar, the lyrics and the members-only prompt.
#include "tests/app/player/AudioPlayerFixture.h"

#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/player/audio/AudioPlayerViewState.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <limits>

namespace quorvel::test {
namespace {

using Key = AudioPlayerViewState::Key;
using Kind = czk::EngineState::Kind;

// Tests about layers, keys and texts mostly run over model({}), an empty list, or over items that
// are never loaded. playingTone() is for those that need an opened engine, a real duration or
// lyrics.
class AudioPlayerViewStateTest : public AudioPlayerTest {
protected:
    // A model whose engine has opened a two-second tone with two lyric lines.
    AudioPlayerModel &playingTone()
    {
        // The raw string keeps \n as two characters, so the JSON parser, not C++, turns it into
        // the line break between the two lyric lines. Their times, 0.50 s and 1.00 s, are the
        // clock values the lyric clicks further down expect.
        const czk::FileItem tone = track(QStringLiteral("pcviewtone"), QStringLiteral("tone_440.mp3"),
                                         R"({"title":"Concert A","lyric":{"lyric":"[00:00.50]la\n[00:01.00]li"}})");
        AudioPlayerModel &m = model({tone});
        m.loadCurrent();
        // EXPECT, not ASSERT, because the ASSERT macros return without a value and cannot be used
        // in a function that returns a reference. A failure here is recorded and the calling test
        // runs on with whatever the model has.
        EXPECT_TRUE(engineOpened(m));
        // The lyric lines may come later than the opened engine, so they are waited for
        // separately; a test that clicks a line straight away would otherwise race them.
        EXPECT_TRUE(waitUntil([&] { return m.lyricLines().size() == 2; })) << m.lyricLines().size() << m.title().toStdString();
        return m;
    }
};

TEST_F(AudioPlayerViewStateTest, EscapeClosesOneLayerAtATimeThenFullScreenThenThePlayer)
{
    AudioPlayerModel &m = model({});
    AudioPlayerViewState state;
    state.setModel(&m);
    // Declared after the state, the window is destroyed first, so the state outlives its host
    // window here.
    QWindow window;
    state.setHostWindow(&window);
    QSignalSpy closes(&state, &AudioPlayerViewState::closeRequested);

    state.setShowMore(true);
    // The drawer was opened just above so that this call has something to close. The plain setters
    // that follow close nothing of each other, which is how all the layers come to be open at
    // once.
    state.openMoreFileProps();
    EXPECT_FALSE(state.showMore()) << "the file card closes the drawer before it opens";
    state.setShowMore(true);
    state.setShowPlaylist(true);
    state.equalizer()->setShown(true);
    state.sleep()->setShown(true);
    state.setShowSpeedMenu(true);
    window.showFullScreen();
    ASSERT_TRUE(state.isFullScreen());
    // Each press closes the topmost thing open, as they lie over one another; the lyrics stay.
    struct Step {
        // The flags tell what is still open after the press, in the order Escape closes them;
        // closes is the running total of close requests, not the count for one press.
        bool speed, sleep, equalizer, fileProps, more, playlist, fullScreen;
        qsizetype closes;
    };
    // Each row turns one more flag false. Press 7 leaves full screen with the total still 0; press
    // 8 finds nothing left to close and is the first to ask for the player itself to close. A new
    // layer needs a new column and a new row at its place in this order.
    const Step steps[] = {
        {false, true, true, true, true, true, true, 0},      {false, false, true, true, true, true, true, 0},
        {false, false, false, true, true, true, true, 0},    {false, false, false, false, true, true, true, 0},
        {false, false, false, false, false, true, true, 0},  {false, false, false, false, false, false, true, 0},
        {false, false, false, false, false, false, false, 0}, {false, false, false, false, false, false, false, 1},
    };
    for (const Step &s : steps) {
        // Escape counts as handled at every press, the last one included, where it only asks for
        // the close.
        EXPECT_TRUE(state.handleKey(Key::escape));
        // The press number comes from the row's address, so s must stay a reference into steps;
        // with a copy the subtraction would mean nothing.
        const int press = int(&s - steps) + 1;
        EXPECT_EQ(state.showSpeedMenu(), s.speed) << "press " << press;
        EXPECT_EQ(state.sleep()->shown(), s.sleep) << "press " << press;
        EXPECT_EQ(state.equalizer()->shown(), s.equalizer) << "press " << press;
        EXPECT_EQ(state.showFileProps(), s.fileProps) << "press " << press;
        EXPECT_EQ(state.showMore(), s.more) << "press " << press;
        EXPECT_EQ(state.showPlaylist(), s.playlist) << "press " << press;
        EXPECT_EQ(state.isFullScreen(), s.fullScreen) << "press " << press;
        EXPECT_EQ(closes.size(), s.closes) << "press " << press;
        // The lyrics are open from the start and no press closes them.
        EXPECT_TRUE(state.showLyrics());
    }
}

TEST_F(AudioPlayerViewStateTest, KeysReachTheModel)
{
    AudioPlayerModel &m = model({});
    AudioPlayerViewState state;
    state.setModel(&m);
    struct Case {
        Key key;
        const char *text;
        bool handled;
        bool mutedAfter;
    };
    // One model serves all the rows, so mutedAfter builds on the rows before: "m" mutes, "M"
    // unmutes, and the rest expect false because an unhandled key leaves that as it is. Putting
    // another mute key in the middle would flip every row after it.
    const Case cases[] = {
        {Key::character, "m", true, true},   {Key::character, "M", true, false},
        {Key::character, "x", false, false}, {Key::character, "", false, false},
        {Key::shiftLeft, "", false, false},  {Key::shiftRight, "", false, false},
        {Key::up, "", false, false},         {Key::home, "", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(state.handleKey(c.key, QString::fromUtf8(c.text)), c.handled) << c.text;
        EXPECT_EQ(m.muted(), c.mutedAfter) << c.text;
    }
}

TEST_F(AudioPlayerViewStateTest, TheFilterTakesKeysOfTheHostWindowUnlessAFieldIsEdited)
{
    AudioPlayerModel &m = playingTone();
    // The engine is declared before the component and the root object, so it is destroyed after
    // them, as QML objects need. The state and the filter come later still and go before the host
    // window.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nWindow { width: 200; height: 100; TextInput { objectName: 'field'; width: 100; height: 20 } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *host = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_NE(host, nullptr) << component.errorString().toStdString();
    QWindow other;

    AudioPlayerViewState state;
    state.setModel(&m);
    state.setHostWindow(host);
    AudioPlayerKeyFilter filter;
    filter.setState(&state);
    // On, off and on again: a filter that did not come back would miss the Shift+M below, and one
    // that handled a press twice would mute and unmute at once. Either way the check for muted
    // after it fails.
    filter.setActive(true);
    filter.setActive(false);
    filter.setActive(true);

    // sendEvent() delivers before it returns and does not take the event over, so the event can
    // live on the stack and the model can be checked on the next line. Neither window has to be
    // shown.
    const auto press = [](QWindow *window, int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(window, &event);
    };
    // Ctrl+M comes with a carriage return as its text, M being the 13th letter and that character
    // code 13. The filter has to let it through although the key code is that of M.
    press(host, Qt::Key_M, Qt::ControlModifier, QStringLiteral("\r"));
    EXPECT_FALSE(m.muted()) << "Ctrl+M passes";
    press(&other, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
    EXPECT_FALSE(m.muted()) << "another window's keys are not the player's";
    press(host, Qt::Key_M, Qt::ShiftModifier, QStringLiteral("M"));
    EXPECT_TRUE(m.muted());
    press(host, Qt::Key_Left, Qt::ShiftModifier, QString());
    EXPECT_EQ(m.toast(), QStringLiteral("快退 5 秒")) << "Shift+Left through the filter is Left";

    auto *field = root->findChild<QQuickItem *>(QStringLiteral("field"));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    // Without the focus really in the field, the two presses below would not test the exception
    // for editing.
    ASSERT_EQ(host->focusObject(), field);
    // The player is already muted, so an M that got through would unmute it; staying muted is the
    // proof that it did not.
    press(host, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
    press(host, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_TRUE(m.muted()) << "keys typed into a field stay there";

    // The field gives up the focus first, so that only the inactive filter can explain why the
    // next M changes nothing.
    field->setFocus(false);
    filter.setActive(false);
    press(host, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
    EXPECT_TRUE(m.muted()) << "no filter after the view has gone";
}

TEST_F(AudioPlayerViewStateTest, CustomSleepMinutes)
{
    struct Case {
        const char *text;
        // Empty means the text is refused. "0" is refused too: zero minutes is how choose(0)
        // cancels the timer, not a length to type.
        std::optional<qint64> minutes;
    };
    // Minutes become seconds, so the limit is the largest count whose product with 60 still fits:
    // 153722867280912930 × 60 is 7 below the qint64 maximum, and one minute more would overflow
    // it. Both texts are named variables because the cases keep pointers into them; temporaries
    // would be gone by the time the loop reads them.
    const QByteArray largest = QByteArray::number(std::numeric_limits<qint64>::max() / 60);
    const QByteArray tooLarge = QByteArray::number(std::numeric_limits<qint64>::max() / 60 + 1);
    // Blanks around the number and one leading plus are accepted. Blanks inside it, decimals,
    // Chinese numerals, full-width digits, negative numbers and a lone plus are not.
    const Case cases[] = {
        {"  45  ", 45}, {"+45", 45},      {"\t20", 20},      {"0", {}},       {"-5", {}},
        {"4.5", {}},    {"四十五", {}},   {"", {}},          {"   ", {}},      {"+", {}},
        {"4 5", {}},    {"９", {}},       {largest.constData(), std::numeric_limits<qint64>::max() / 60},
        {tooLarge.constData(), {}},       {"99999999999999999999999", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AudioSleepPickerState::parseCustomMinutes(QString::fromUtf8(c.text)), c.minutes) << c.text;

    AudioPlayerModel &m = model({});
    AudioPlayerViewState state;
    state.setModel(&m);
    state.setShowMore(true);
    // Text is put in before open(), so the check for an empty field shows that open() cleared it
    // and not that it was empty all along.
    state.sleep()->setCustomText(QStringLiteral("12"));
    state.sleep()->open();
    EXPECT_TRUE(state.sleep()->customText().isEmpty()) << "the picker opens with an empty field";
    EXPECT_TRUE(state.sleep()->shown());
    state.sleep()->setCustomText(QStringLiteral("4.5"));
    // A refused text still closes the picker, but it sets no timer and stays in the field until
    // the next open().
    state.sleep()->applyCustom();
    EXPECT_FALSE(state.sleep()->shown());
    EXPECT_TRUE(state.showMore()) << "the drawer stays under the picker";
    EXPECT_EQ(m.sleepMinutes(), 0);
    EXPECT_EQ(m.toast(), std::nullopt) << "invalid input gives no message";
    EXPECT_EQ(state.sleep()->customText(), QStringLiteral("4.5"));

    state.sleep()->open();
    state.sleep()->setCustomText(QStringLiteral(" +45 "));
    state.sleep()->applyCustom();
    EXPECT_EQ(m.sleepMinutes(), 45);
    // The remaining time is in seconds: 45 × 60 = 2700, exact because the test has not moved the
    // time on.
    EXPECT_EQ(m.sleepRemaining(), 45 * 60);
    state.sleep()->open();
    state.sleep()->choose(0);
    EXPECT_EQ(m.sleepMinutes(), 0);
    EXPECT_EQ(m.toast(), QStringLiteral("已取消定时关闭"));
    EXPECT_FALSE(state.sleep()->shown());
}

TEST_F(AudioPlayerViewStateTest, TextsFollowTheModel)
{
    czk::FileItem dotted;
    dotted.id = QStringLiteral("dotted");
    dotted.name = QStringLiteral("a.b.mp3");
    dotted.ext = QStringLiteral("mp3");
    dotted.size = 2048;
    // A copy of the other item with only name and extension changed. With no extension, nothing
    // stands before the separator in its detail line.
    czk::FileItem bare = dotted;
    bare.name = QStringLiteral("readme");
    bare.ext.clear();
    // Two items and ten copies make twelve, with indexes 0 to 11. Index 12 is therefore the first
    // one past the end, and its name is an empty string.
    QList<czk::FileItem> items{dotted, bare};
    for (int i = 2; i < 12; ++i)
        items.append(dotted);
    AudioPlayerModel &m = model(items);
    AudioPlayerViewState state;
    state.setModel(&m);

    EXPECT_EQ(state.playlistCountText(), QStringLiteral("(12)"));
    // Only the last extension is cut: a.b.mp3 becomes a.b.
    EXPECT_EQ(state.playlistItemName(0), QStringLiteral("a.b"));
    EXPECT_EQ(state.playlistItemDetail(0), QStringLiteral("MP3 · ") + formatFileSize(2048));
    EXPECT_EQ(state.playlistItemName(1), QStringLiteral("readme"));
    EXPECT_TRUE(state.playlistItemDetail(1).startsWith(QStringLiteral(" · ")));
    EXPECT_EQ(state.playlistItemName(12), QString());

    // Before anything is known: no title, artist or album.
    EXPECT_EQ(state.displayTitle(), QStringLiteral("未知音频"));
    EXPECT_EQ(state.artistLine(), QStringLiteral(" "));
    const QVariantList sections = state.filePropertySections();
    ASSERT_EQ(sections.size(), 2);
    // A section is one flat list: its heading at index 0, then a label and value pair for each
    // row. Index 3 of the second section is thus its third row, the duration.
    const QVariantList basic = sections[0].toList();
    EXPECT_EQ(basic[0].toString(), QStringLiteral("基本信息"));
    // The card shows a missing title as empty, without the wording displayTitle() falls back to,
    // while a missing artist or album gets a dash.
    EXPECT_EQ(basic[1].toStringList(), (QStringList{"标题", ""}));
    EXPECT_EQ(basic[2].toStringList(), (QStringList{"艺术家", "\u2014"}));
    EXPECT_EQ(basic[3].toStringList(), (QStringList{"专辑", "\u2014"}));
    EXPECT_EQ(sections[1].toList()[3].toStringList(), (QStringList{"时长", "00:00"}));

    // Volume.
    EXPECT_EQ(state.volumePercentText(), QStringLiteral("100%"));
    m.toggleMute();
    EXPECT_EQ(state.volumePercentText(), QStringLiteral("0%"));
    EXPECT_EQ(state.volumeSliderValue(), 0);
    EXPECT_TRUE(state.volumeShowsMute());
    // Setting a volume lifts the mute, so here the mute icon comes from the low value alone.
    m.setVolume(0.0005f);
    EXPECT_FALSE(m.muted());
    EXPECT_TRUE(state.volumeShowsMute()) << "a volume this low shows the mute icon";
    // The percentage is cut, not rounded: 55.9 shows as 55%.
    m.setVolume(0.559f);
    EXPECT_EQ(state.volumePercentText(), QStringLiteral("55%"));
    EXPECT_FALSE(state.volumeShowsMute());

    // Speed.
    m.setSpeedIndex(3);
    EXPECT_EQ(state.speedButtonText(), QStringLiteral("1.25x"));
    EXPECT_EQ(AudioPlayerViewState::speedRowText(3), QStringLiteral("1.25倍"));
    EXPECT_EQ(AudioPlayerViewState::speedRowText(0), QStringLiteral("0.5倍"));
    state.setShowSpeedMenu(true);
    // Choosing a row sets the speed and closes the menu in one call.
    state.chooseSpeed(8);
    EXPECT_EQ(state.speedButtonText(), QStringLiteral("4.0x"));
    EXPECT_FALSE(state.showSpeedMenu());

    // The more drawer's subtitles and countdown.
    EXPECT_EQ(state.equalizer()->subtitle(), QStringLiteral("音效与频段调节"));
    m.selectEqualizerPreset(QStringLiteral("流行"));
    EXPECT_EQ(state.equalizer()->subtitle(), QStringLiteral("音效与频段调节")) << "off whatever the preset";
    m.toggleEqualizer();
    EXPECT_EQ(state.equalizer()->subtitle(), QStringLiteral("已开启 · 流行"));
    // The preset's name is read in the language of the rest of the line.
    const std::pair<const char *, const char *> translated[] = {{"en", "On · Custom"}, {"zh-Hant", "已開啟 · 自訂"}};
    // Changing one band by hand turns the preset into the custom one. Its name stays the
    // Simplified Chinese text in the model whatever the language; the subtitle translates it when
    // it is read.
    m.setEqualizerGain(0, 3);
    ASSERT_EQ(m.sound()->eqPresetName(), QStringLiteral("自定义"));
    for (const auto &[language, line] : translated) {
        czk::AppLanguageBundle::setLanguage(QString::fromLatin1(language));
        EXPECT_EQ(state.equalizer()->subtitle(), QString::fromUtf8(line)) << language;
    }
    // The language is set for the whole program, not for this state, so it has to go back before
    // the Chinese texts below and before other tests.
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
    // The preset replaces the custom gain of 3 and gives band 0 the non-zero gain that the reset
    // below needs to prove anything.
    m.selectEqualizerPreset(QStringLiteral("流行"));
    EXPECT_EQ(state.sleep()->subtitle(), QStringLiteral("快速选择或自定义时长"));
    EXPECT_EQ(state.sleep()->remainingText(), QString());
    state.sleep()->choose(30);
    EXPECT_EQ(state.sleep()->subtitle(), QStringLiteral("30 分钟后停止播放"));
    EXPECT_EQ(state.sleep()->remainingText(), QStringLiteral("30:00"));
    // One second off 30 minutes: 1800 - 1 = 1799 s, which is 29:59. At 90 minutes the text goes on
    // counting minutes, 90:00, with no hours.
    advance(1);
    EXPECT_EQ(state.sleep()->remainingText(), QStringLiteral("29:59"));
    state.sleep()->choose(90);
    EXPECT_EQ(state.sleep()->remainingText(), QStringLiteral("90:00"));
    EXPECT_EQ(state.sleep()->choiceText(0), QStringLiteral("关闭"));
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(state.sleep()->choiceText(0), QStringLiteral("Off")) << "a choice, not the window's Close";
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
    EXPECT_EQ(state.sleep()->choiceText(30), QStringLiteral("30 分钟"));

    // The equaliser: a band beyond the gains reads 0; reset and "无" zero the gains, keep the
    // equaliser on and show no toast.
    EXPECT_EQ(state.equalizer()->gain(10), 0);
    // The bands are 0 to 9, and an index on either side of them reads as 0.
    EXPECT_EQ(state.equalizer()->gain(-1), 0);
    EXPECT_NE(state.equalizer()->gain(0), 0);
    // An earlier call may have left its toast up; it is blanked so that the last check of the test
    // sees only what reset() does.
    m.showToast(UiText());
    state.equalizer()->reset();
    EXPECT_EQ(m.sound()->eqGains(), std::vector<float>(10, 0.f));
    EXPECT_EQ(m.sound()->eqPresetName(), QStringLiteral("无"));
    EXPECT_TRUE(m.sound()->eqEnabled());
    EXPECT_EQ(m.toast().value_or(QString()), QString());
}

// A song's own title shows as it is tagged, never read as a text of the program (one that is a
// key of the string tables too); only the title the player gives a song without one is worded.
TEST_F(AudioPlayerViewStateTest, ASongsTitleShowsAsTaggedInEveryLanguage)
{
    const czk::FileItem song = track(QStringLiteral("pcviewkey"), QStringLiteral("tone_440.mp3"), R"({"title":"关闭"})");
    AudioPlayerModel &m = model({song});
    AudioPlayerViewState state;
    state.setModel(&m);
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(state.displayTitle(), czk::AppLanguageBundle::localized(QStringLiteral("未知音频")));
    // Guards the line above, which would also pass if the lookup gave back the Chinese key
    // unchanged.
    EXPECT_NE(state.displayTitle(), QStringLiteral("未知音频"));
    m.loadCurrent();
    EXPECT_TRUE(waitUntil([&] { return m.title() == QStringLiteral("关闭"); })) << m.title().toStdString();
    // English is still in force here, so a title that went through the string table would come out
    // translated.
    EXPECT_EQ(state.displayTitle(), QStringLiteral("关闭"));
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
}

TEST_F(AudioPlayerViewStateTest, StatusTagsAndSliderFigures)
{
    // Idle and ended share the paused text, and buffering shares the loading one.
    const std::pair<Kind, const char *> statuses[] = {
        {Kind::playing, "正在播放"}, {Kind::loading, "加载中"}, {Kind::buffering, "加载中"}, {Kind::idle, "已暂停"},
        {Kind::paused, "已暂停"},    {Kind::ended, "已暂停"},   {Kind::failed, "播放失败"},
    };
    for (const auto &[kind, text] : statuses)
        EXPECT_EQ(AudioPlayerViewState::statusText(kind), QString::fromUtf8(text)) << text;

    // Volume slider 100 high: a press 25 from the top, above it, below it.
    EXPECT_DOUBLE_EQ(AudioPlayerViewState::volumeAtPointer(25, 100), 0.75);
    // Pointer positions grow downwards, so the volume is 1 - y / height, (100 - 25) / 100 = 0.75
    // for the first press, and is held between 0 and 1 when a drag leaves the slider.
    EXPECT_DOUBLE_EQ(AudioPlayerViewState::volumeAtPointer(-3, 100), 1);
    EXPECT_DOUBLE_EQ(AudioPlayerViewState::volumeAtPointer(100, 100), 0);
    EXPECT_DOUBLE_EQ(AudioPlayerViewState::volumeAtPointer(0, 0), 0) << "no height";

    // dB slider 300 high.
    EXPECT_DOUBLE_EQ(AudioEqualizerState::gainAtPointer(0, 300), 12);
    // The 24 dB range spans the whole height: 12 - 24 × y / 300 gives 12 at the top, 0 at 150 and
    // -12 at the bottom.
    EXPECT_DOUBLE_EQ(AudioEqualizerState::gainAtPointer(300, 300), -12);
    EXPECT_DOUBLE_EQ(AudioEqualizerState::gainAtPointer(150, 300), 0);
    EXPECT_DOUBLE_EQ(AudioEqualizerState::gainAtPointer(-40, 300), 12);
    // The knob's centre keeps 8 from both ends, so it travels 300 - 16 = 284: 0 dB lies at 8 + 142
    // = 150 and -12 dB at 292. It is therefore not the exact inverse of gainAtPointer().
    EXPECT_DOUBLE_EQ(AudioEqualizerState::gainKnobY(12, 300), 8);
    EXPECT_DOUBLE_EQ(AudioEqualizerState::gainKnobY(-12, 300), 292);
    EXPECT_DOUBLE_EQ(AudioEqualizerState::gainKnobY(0, 300), 150);
    // A height of 10 would leave a travel of -6, which counts as none.
    EXPECT_DOUBLE_EQ(AudioEqualizerState::gainKnobY(0, 10), 8) << "a short slider puts the knob at 8";
    // Halves round away from zero, so -6.5 reads -7 and 0.5 reads +1. What rounds to zero has no
    // sign, hence "0" for -0.4.
    const std::pair<double, const char *> bubbles[] = {{2.6, "+3"}, {-6.5, "-7"}, {0.4, "0"}, {0.5, "+1"}, {-0.4, "0"}, {12, "+12"}};
    for (const auto &[gain, text] : bubbles)
        EXPECT_EQ(AudioEqualizerState::gainText(gain), QString::fromUtf8(text)) << gain;

    EXPECT_DOUBLE_EQ(AudioPlayerViewState::seekFractionAt(30, 100), 0.3);
    EXPECT_DOUBLE_EQ(AudioPlayerViewState::seekFractionAt(130, 100), 1);
    EXPECT_DOUBLE_EQ(AudioPlayerViewState::seekFractionAt(-5, 100), 0);
}

TEST_F(AudioPlayerViewStateTest, SeekBarLyricsAndPlaylistActOnThePlayingTrack)
{
    AudioPlayerModel &m = playingTone();
    AudioPlayerViewState state;
    state.setModel(&m);
    // Reports made in the engine's place carry the generation of the load they belong to, so it is
    // read after the track has loaded.
    const qint64 g = m.loadGeneration();

    state.seekToFraction(0.3);
    EXPECT_DOUBLE_EQ(m.clock()->currentTime(), 0.3 * m.duration());
    state.seekToFraction(7);
    EXPECT_DOUBLE_EQ(m.clock()->currentTime(), m.duration()) << "clamped to the end";

    // A lyric line of a paused track seeks there and plays on.
    m.engineStateChanged(czk::EngineState::playing(), g);
    m.togglePlayPause();
    ASSERT_TRUE(m.isUserPaused());
    m.engineStateChanged(czk::EngineState::paused(), g);
    state.lyricClicked(1);
    EXPECT_DOUBLE_EQ(m.clock()->currentTime(), 1.0);
    EXPECT_FALSE(m.isUserPaused());
    EXPECT_TRUE(ffmpegEngineOf(m.currentEngine())->playRequested());
    // After the end it plays on from the line, not from the start (sequential play stops there).
    for (int i = 0; i < 3; ++i)
        m.cyclePlayMode();
    // Three steps reach sequential play from the starting mode; a new or reordered mode stops the
    // test here instead of misleading the checks below.
    ASSERT_EQ(m.playMode(), czk::AudioPlayMode::sequential);
    m.engineStateChanged(czk::EngineState::ended(), g);
    // In sequential play the only track stays ended, the state the next click has to start from.
    ASSERT_EQ(m.engineState().kind, Kind::ended);
    state.lyricClicked(0);
    EXPECT_DOUBLE_EQ(m.clock()->currentTime(), 0.5);
    EXPECT_TRUE(ffmpegEngineOf(m.currentEngine())->playRequested());
    // There are two lines, 0 and 1, so index 2 is just past the end.
    state.lyricClicked(2);
    EXPECT_DOUBLE_EQ(m.clock()->currentTime(), 0.5) << "a line beyond the list does nothing";

    state.setShowPlaylist(true);
    EXPECT_TRUE(state.isOverlayOpen());
    state.choosePlaylistItem(0);
    EXPECT_FALSE(state.showPlaylist());
    EXPECT_FALSE(state.isOverlayOpen());
}

TEST_F(AudioPlayerViewStateTest, DurationZeroSeeksNothingAndTheLyricsAndPopoversAreNoOverlay)
{
    AudioPlayerModel &m = model({});
    AudioPlayerViewState state;
    state.setModel(&m);
    // The clock is set to 4 by hand because half of a zero duration is 0: a seek that was not
    // skipped would move it there.
    m.clock()->setCurrentTime(4);
    state.seekToFraction(0.5);
    EXPECT_EQ(m.clock()->currentTime(), 4);

    QSignalSpy overlay(&state, &AudioPlayerViewState::overlayChanged);
    state.setShowLyrics(false);
    state.setShowVolume(true);
    state.setShowSpeedMenu(true);
    EXPECT_FALSE(state.isOverlayOpen());
    EXPECT_EQ(overlay.size(), 0);
    const std::vector<std::function<void(bool)>> covers{
        [&](bool on) { state.setShowMore(on); }, [&](bool on) { state.setShowFileProps(on); },
        [&](bool on) { state.equalizer()->setShown(on); }, [&](bool on) { state.sleep()->setShown(on); }};
    // Each layer is opened and closed on its own, so the overlay state changes twice for each: 4 ×
    // 2 = 8 signals. The popovers and the lyrics before the loop add none.
    for (const auto &set : covers) {
        set(true);
        EXPECT_TRUE(state.isOverlayOpen());
        set(false);
        EXPECT_FALSE(state.isOverlayOpen());
    }
    EXPECT_EQ(overlay.size(), 8);
}

TEST_F(AudioPlayerViewStateTest, TheBuyActionClearsThePromptBeforeThePurchase)
{
    // The service refuses the download for this pick code, and loading the track turns that answer
    // into needsVIP().
    describe(R"({"pick_code":"pcviewvip","download":{"state":false,"msg":"需要VIP","msg_code":300106}})");
    czk::FileItem vip;
    vip.name = QStringLiteral("big.flac");
    vip.pickCode = QStringLiteral("pcviewvip");
    // The same file twice, so that playItem(1) can raise the prompt a second time.
    AudioPlayerModel &m = model({vip, vip});
    AudioPlayerViewState state;
    state.setModel(&m);
    m.loadCurrent();
    ASSERT_TRUE(waitUntil([&] { return m.needsVIP(); }));
    EXPECT_TRUE(state.isOverlayOpen());
    // Starts as true so that the test fails both when the signal comes too early and when it never
    // comes.
    bool promptAtPurchase = true;
    // The prompt is read while the signal is being sent; after buyVIP() has returned it would be
    // gone in either order.
    QObject::connect(&state, &AudioPlayerViewState::buyVIPRequested, [&] { promptAtPurchase = m.needsVIP(); });
    state.buyVIP();
    EXPECT_FALSE(promptAtPurchase);
    EXPECT_FALSE(state.isOverlayOpen());

    m.playItem(1);
    ASSERT_TRUE(waitUntil([&] { return m.needsVIP(); }));
    // Attached after the first purchase, so it counts only what closing the prompt sends.
    QSignalSpy purchases(&state, &AudioPlayerViewState::buyVIPRequested);
    state.closeVIPPrompt();
    EXPECT_FALSE(m.needsVIP());
    EXPECT_EQ(purchases.size(), 0);
}

} // namespace
} // namespace quorvel::test

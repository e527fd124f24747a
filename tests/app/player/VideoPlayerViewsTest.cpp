// The video player's controls and side panels over a real model playing fixtures from the
// stand-in, each in a test window on the player's dark backdrop: the control bar with its
// popovers and seek preview, the mini controls, the playlist panel, the subtitle panel's pages
// and the more panel's file section and tabs; and the label host against the stand-in.
#include "tests/app/player/VideoPlayerFixture.h"
#include "tests/app/harness/TabChain.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "Quorvel/features/player/controls/PlayerControlsState.h"
#include "Quorvel/features/player/controls/PlayerViewRules.h"
#include "Quorvel/features/player/panels/PlayerLabelHost.h"
#include "Quorvel/features/player/panels/PlayerMorePanelState.h"
#include "Quorvel/features/player/panels/PlaylistRowFace.h"
#include "Quorvel/features/player/panels/SubtitlePanelState.h"
#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/FileChooser.h"
#include "platform/defaults/UserDefaults.h"

#include <QFontMetricsF>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Answers every folder question with one folder, counting the questions.
class CountingChooser final : public FileChooser {
public:
    QCoro::Task<std::optional<QList<QUrl>>> choose(FileChooserRequest request, platform::CancelToken) override
    {
        requests.push_back(request);
        co_return std::nullopt;
    }
    std::vector<FileChooserRequest> requests;
};

class VideoPlayerViewsTest : public VideoPlayerScreenTest {
protected:
    // The view on the player's dark backdrop, `width` wide.
    ScreenHarness &show(const QByteArray &view, VideoPlayerModel &m, QSize size, const QByteArray &extra = {})
    {
        m_harness = std::make_unique<ScreenHarness>();
        ScreenOptions options;
        options.size = size;
        const QByteArray qml = "import QtQuick\nimport Quorvel\nRectangle {\n required property VideoPlayerModel model\n"
                               " color: Colors.playerChrome\n "
                               + view + " { objectName: \"view\"; anchors.top: parent.top; anchors.bottom: parent.bottom; "
                               + (view.endsWith("Panel") ? "" : "anchors.left: parent.left; anchors.right: parent.right; ")
                               + "model: parent.model " + extra + " }\n}\n";
        EXPECT_TRUE(m_harness->loadQml(qml, {{"model", QVariant::fromValue(&m)}}, options));
        return *m_harness;
    }
    QString text(const QString &name) { return m_harness->require(name)->property("text").toString(); }
    static QList<QString> texts(ScreenHarness &h, const QString &name)
    {
        QList<QString> out;
        ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            if (item->objectName() == name && item->isVisible())
                out << item->property("text").toString();
            return false;
        });
        return out;
    }
};

// ---- Control bar, popovers, seek preview

TEST_F(VideoPlayerViewsTest, TheControlBarFollowsTheModelAndItsPopoversActOnIt)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcbar"));
    czk::MediaListItem only;
    only.fileId = QStringLiteral("1");
    only.name = QStringLiteral("h264_aac.mp4");
    ScreenHarness &h = show("PlayerControlsView", m, QSize(760, 420));
    auto *bar = h.require(QStringLiteral("view"));
    auto *controls = bar->property("controls").value<PlayerControlsState *>();
    ASSERT_TRUE(controls);

    // Wide at 760, two lines at 759.
    EXPECT_FALSE(bar->property("compact").toBool());
    const double wideRightY = h.sceneRect(h.require(QStringLiteral("rightGroup"))).y();
    EXPECT_EQ(wideRightY, h.sceneRect(h.require(QStringLiteral("leftGroup"))).y()
                              + (h.require(QStringLiteral("leftGroup"))->height() - h.require(QStringLiteral("rightGroup"))->height()) / 2);
    h.root()->setWidth(759);
    h.settle();
    EXPECT_TRUE(bar->property("compact").toBool());
    EXPECT_GT(h.sceneRect(h.require(QStringLiteral("rightGroup"))).y(), h.sceneRect(h.require(QStringLiteral("leftGroup"))).y());

    // Chapters from the file; a playlist of fewer than two entries disables previous and next.
    EXPECT_TRUE(h.require(QStringLiteral("chapterButton"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("previousButton"))->isEnabled());
    EXPECT_FALSE(h.require(QStringLiteral("nextButton"))->isEnabled());
    EXPECT_FALSE(h.require(QStringLiteral("audioTrackButton"))->isVisible()) << "one audio title";
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("miniPlayerButton"))), QStringLiteral("小窗播放"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("definitionBadge"))), QStringLiteral("清晰度"));
    EXPECT_EQ(text(QStringLiteral("definitionText")), QStringLiteral("自动")) << "no definitions";

    // While loading or buffering the button shows pause, and a press asks to play. The engine's
    // own start must be over first, or its late "playing" lands over the states set here.
    ASSERT_TRUE(waitUntil([&] { return m.engineState().kind == czk::EngineState::Kind::playing; }, std::chrono::seconds(10)))
        << m.engineStateText().toStdString();
    m.setEngineState(czk::EngineState::buffering());
    h.settle();
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("playButton"))), QStringLiteral("暂停 (空格)"));
    m.setEngineState(czk::EngineState::paused());
    h.settle();
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("playButton"))), QStringLiteral("播放 (空格)"));

    // Rates: white "倍速" near 1, accented otherwise.
    m.sound()->setRate(1.0004f);
    h.settle();
    EXPECT_EQ(text(QStringLiteral("rateText")), QStringLiteral("倍速"));
    m.sound()->setRate(1.25f);
    h.settle();
    EXPECT_EQ(text(QStringLiteral("rateText")), QStringLiteral("1.25倍"));
    EXPECT_EQ(h.require(QStringLiteral("rateText"))->property("color").value<QColor>().name(), QStringLiteral("#80aef9"));
    h.writeVariants(QStringLiteral("PlayerControlsView-compact"), {}, {QStringLiteral("zh-Hans")});

    // The rate grid marks the rate in force, none for 1.2; a cell sets it and closes.
    h.root()->setWidth(760);
    h.click(h.require(QStringLiteral("rateButton")));
    EXPECT_TRUE(bar->property("ratePopupPresented").toBool());
    EXPECT_TRUE(controls->isRateChosen(3, m.sound()->rate()));
    h.writeVariants(QStringLiteral("PlayerControlsView-rate"), {}, {QStringLiteral("zh-Hans")});
    // The popover's arrow points at its button from above, though the grid is moved to the left.
    const QRectF arrow = h.sceneRect(h.require(QStringLiteral("popoverArrow")));
    const QRectF rateButton = h.sceneRect(h.require(QStringLiteral("rateButton")));
    EXPECT_NEAR(arrow.center().x(), rateButton.center().x(), 1);
    EXPECT_LT(arrow.center().y(), rateButton.top());
    h.click(h.require(QStringLiteral("rateCell7")));
    EXPECT_FLOAT_EQ(m.sound()->rate(), 3.0f);
    EXPECT_FALSE(bar->property("ratePopupPresented").toBool());
    EXPECT_EQ(text(QStringLiteral("rateText")), QStringLiteral("3.0倍"));
    m.sound()->setRate(1.2f);
    for (int cell = 0; cell < 9; ++cell)
        EXPECT_FALSE(controls->isRateChosen(cell, m.sound()->rate())) << cell;

    // Chapters: numbered when untitled, current from the start up to the end.
    h.click(h.require(QStringLiteral("chapterButton")));
    ASSERT_TRUE(bar->property("chapterPopupPresented").toBool());
    const QVariantList rows = controls->chapterRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("title").toString(), QStringLiteral("Opening"));
    EXPECT_EQ(rows[1].toMap().value("title").toString(), QStringLiteral("第 2 章"));
    const VideoChapter second = m.playlist()->chapters()[1];
    EXPECT_TRUE(controls->isChapterCurrent(1, second.start));
    EXPECT_FALSE(controls->isChapterCurrent(0, m.playlist()->chapters()[0].end));
    h.writeVariants(QStringLiteral("PlayerControlsView-chapters"), {}, {QStringLiteral("zh-Hans")});
    h.click(h.require(QStringLiteral("chapterRow1")));
    EXPECT_FALSE(bar->property("chapterPopupPresented").toBool());
    EXPECT_NEAR(m.currentTime(), second.start, 0.01);
    h.writeVariants(QStringLiteral("PlayerControlsView-wide"), {}, {QStringLiteral("zh-Hans")});

    // The file has no download address: once that is known the preview is the time alone.
    controls->hoverAt(1.0, 300);
    ASSERT_TRUE(waitUntil([&] { return !m.seekThumbnails()->seekThumbnailPickCode(); }, std::chrono::seconds(10)));
    controls->hoverAt(3.0, 500);
    EXPECT_FALSE(controls->previewHasPictureArea());
    EXPECT_EQ(controls->previewWidth(), 72);
    h.writeVariants(QStringLiteral("PlayerControlsView-preview-time"), {}, {QStringLiteral("zh-Hans")});
}

// The quality card names the service's definitions, which it sends in Chinese, in the language
// shown (the control bar's badge reads them so too), on the screen and on the bus.
TEST_F(VideoPlayerViewsTest, TheQualityTilesNameTheDefinitionsInTheLanguageShown)
{
    const auto tile = [](int bitrate, const char *name, bool selected) {
        return QVariantMap{{QStringLiteral("bitrate"), bitrate}, {QStringLiteral("name"), QString::fromUtf8(name)},
                           {QStringLiteral("color"), QColor(30, 136, 229)}, {QStringLiteral("textColor"), QColor(Qt::white)},
                           {QStringLiteral("selected"), selected}};
    };
    ScreenHarness h;
    ScreenOptions options;
    options.size = QSize(760, 420);
    ASSERT_TRUE(h.loadQml("import QtQuick\nimport Quorvel\nDefinitionMenu {}\n",
                          {{QStringLiteral("tiles"), QVariantList{tile(300, "超清", true), tile(200, "高清", false), tile(100, "标清", false)}}},
                          options));
    for (const auto &[language, names] : {std::pair{"zh-Hans", QStringList{"超清", "高清", "标清"}},
                                          std::pair{"en", QStringList{"Ultra HD", "HD", "SD"}}}) {
        h.setLanguage(QString::fromUtf8(language));
        h.settle();
        for (int i = 0; i < names.size(); ++i) {
            QQuickItem *button = h.require(QStringLiteral("definitionTile") + QString::number(i));
            EXPECT_EQ(button->property("contentItem").value<QQuickItem *>()->property("text").toString(), names[i]) << language << i;
            EXPECT_EQ(ScreenHarness::accessibleName(button), names[i]) << language << i;
        }
    }
}

TEST_F(VideoPlayerViewsTest, TwoAudioTracksShowTheirPopoverAndANewFileMarksTheFirstAgain)
{
    VideoPlayerModel &m = playing(QStringLiteral("two_audio.mkv"), QStringLiteral("pcaudio"));
    ASSERT_TRUE(waitUntil([&] { return m.sound()->audioTrackTitles().size() == 2; }, std::chrono::seconds(10)));
    ScreenHarness &h = show("PlayerControlsView", m, QSize(960, 420));
    auto *bar = h.require(QStringLiteral("view"));
    auto *controls = bar->property("controls").value<PlayerControlsState *>();
    ASSERT_TRUE(h.require(QStringLiteral("audioTrackButton"))->isVisible());
    h.click(h.require(QStringLiteral("audioTrackButton")));
    ASSERT_TRUE(bar->property("audioPopupPresented").toBool());
    h.writeVariants(QStringLiteral("PlayerControlsView-audio"), {}, {QStringLiteral("zh-Hans")});
    h.click(h.require(QStringLiteral("audioRow1")));
    EXPECT_EQ(controls->audioSelectedIndex(), 1);
    EXPECT_FALSE(bar->property("audioPopupPresented").toBool());
    m.openVideo(QStringLiteral("pcaudio"), QStringLiteral("again.mkv"), 0, false);
    EXPECT_EQ(controls->audioSelectedIndex(), 0);
}

TEST_F(VideoPlayerViewsTest, HoveringTheBarAsksOncePerBucketAndShowsThePictureWithItsTime)
{
    // The transcoded stream serves the pictures.
    const QByteArray master = service().httpUrl(QStringLiteral("/__media/hls/master.m3u8")).toString().toUtf8();
    describe(R"({"pick_code":"pchover","play":{"state":true,"file_name":"T.mp4","play_long":0,"video_url":")" + master
             + R"("},"cookies":[["cdn_auth","k3"]]})");
    VideoPlayerModel &m = model();
    m.openVideo(QStringLiteral("pchover"), QStringLiteral("T.mp4"), 0, false);
    ASSERT_TRUE(waitUntil([&] { return m.duration() > 0; }, std::chrono::seconds(10)));
    ScreenHarness &h = show("PlayerControlsView", m, QSize(960, 420));
    auto *controls = h.require(QStringLiteral("view"))->property("controls").value<PlayerControlsState *>();
    QQuickItem *slider = h.require(QStringLiteral("progressSlider"));

    EXPECT_TRUE(controls->hoverAt(0.2, 10));
    EXPECT_FALSE(controls->hoverAt(0.25, 11)) << "the same bucket: no request, no word to the owner";
    ASSERT_TRUE(m.seekThumbnails()->seekThumbnailProvider() || m.seekThumbnails()->seekThumbnailPickCode());
    EXPECT_TRUE(controls->hoverAt(m.duration() / 2, slider->width() / 2));
    ASSERT_TRUE(waitUntil([&] { return !controls->previewImage().isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(controls->previewHasPictureArea());
    EXPECT_EQ(controls->previewWidth(), 160);
    EXPECT_EQ(controls->previewTimeText(), PlayerViewRules::formatTime(m.duration() / 2));
    h.writeVariants(QStringLiteral("PlayerControlsView-preview"), {}, {QStringLiteral("zh-Hans")});
    // Hidden controls drop the preview and the last bucket.
    m.panels()->setControlsVisible(false);
    EXPECT_FALSE(controls->previewShown());
    EXPECT_FALSE(controls->hoverBuckets().lastBucket());
}

TEST_F(VideoPlayerViewsTest, TheSeekBarMarksChaptersAfterHalfASecondAndIgnoresInputWithoutALength)
{
    ScreenHarness h;
    ScreenOptions options;
    options.size = QSize(300, 16);
    ASSERT_TRUE(h.loadQml("import QtQuick\nimport Quorvel\nProgressSlider { current: 50; duration: 0; width: 300; height: 16;"
                          " chapters: [{start: 0.4, end: 10, title: \"\"}, {start: 0.6, end: 20, title: \"\"}, {start: 150, end: 160, title: \"\"}] }\n",
                          {}, options));
    QQuickItem *slider = h.root();
    QSignalSpy seeks(slider, SIGNAL(seeked(double)));
    QSignalSpy hovers(slider, SIGNAL(hovered(double, double)));
    EXPECT_EQ(texts(h, QStringLiteral("chapterMark")).size(), 0) << "no marks before the length is known";
    h.click(slider, QPointF(150, 8));
    EXPECT_EQ(seeks.count(), 0);
    EXPECT_EQ(hovers.count(), 0);
    EXPECT_EQ(h.require(QStringLiteral("playedPart"))->width(), 0);

    slider->setProperty("duration", 100.0);
    h.settle();
    EXPECT_EQ(texts(h, QStringLiteral("chapterMark")).size(), 2) << "0.6 s and the one past the end, not 0.4 s";
    // Past the end: the played part is full and the knob's centre sits on the edge.
    slider->setProperty("current", 120.0);
    h.settle();
    EXPECT_EQ(h.require(QStringLiteral("playedPart"))->width(), 300);
    EXPECT_EQ(h.require(QStringLiteral("progressKnob"))->x(), 294);
    // A click is a drag of no distance: it seeks where it lands, clamped.
    h.click(slider, QPointF(75, 8));
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_DOUBLE_EQ(seeks[0][0].toDouble(), 25);
}

// What screen readers read of the control bar's sliders: their value interface, with the real
// value and range (an item without the range reads a maximum of 0).
TEST_F(VideoPlayerViewsTest, TheBarsSlidersTellScreenReadersTheirValueAndRange)
{
    struct Case {
        const char *qml;
        double value, minimum, maximum;
    };
    const Case cases[] = {
        {"VolumeSlider { value: 0.4; width: 80; height: 16 }", 0.4, 0, 1},
        {"ProgressSlider { current: 30; duration: 120; width: 300; height: 16 }", 30, 0, 120},
    };
    for (const Case &c : cases) {
        ScreenHarness h;
        ScreenOptions options;
        options.size = QSize(300, 16);
        ASSERT_TRUE(h.loadQml(QByteArray("import QtQuick\nimport Quorvel\n") + c.qml, {}, options));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(h.root());
        ASSERT_TRUE(accessible && accessible->valueInterface()) << c.qml;
        EXPECT_EQ(accessible->role(), QAccessible::Slider) << c.qml;
        EXPECT_DOUBLE_EQ(accessible->valueInterface()->currentValue().toDouble(), c.value) << c.qml;
        EXPECT_DOUBLE_EQ(accessible->valueInterface()->minimumValue().toDouble(), c.minimum) << c.qml;
        EXPECT_DOUBLE_EQ(accessible->valueInterface()->maximumValue().toDouble(), c.maximum) << c.qml;
    }
}

// ---- Mini controls and the icon button

TEST_F(VideoPlayerViewsTest, MiniControlsNameTheirButtonsByTheModel)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcmini"));
    ScreenHarness &h = show("MiniVideoPlayerControls", m, QSize(400, 225));
    m.sound()->setVolume(0);
    h.settle();
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("miniMuteButton"))), QStringLiteral("取消静音"));
    m.sound()->setVolume(0.5f);
    h.settle();
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("miniMuteButton"))), QStringLiteral("静音"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("miniRestoreButton"))), QStringLiteral("返回完整播放器"));
    EXPECT_EQ(h.require(QStringLiteral("miniCloseButton"))->width(), 28) << "a 14-point icon takes the least square";
    EXPECT_TRUE(text(QStringLiteral("miniTime")).endsWith(QStringLiteral(" / 00:04"))) << text(QStringLiteral("miniTime")).toStdString();
    h.writeVariants(QStringLiteral("MiniVideoPlayerControls"), {}, {QStringLiteral("zh-Hans")});

    ScreenHarness icon;
    ASSERT_TRUE(icon.loadQml("import QtQuick\nimport Quorvel\nControlIconButton { asset: \"client_close\"; help: \"x\"; size: 100 }\n"));
    EXPECT_EQ(icon.root()->width(), 114);
}

// ---- Playlist panel

TEST_F(VideoPlayerViewsTest, ThePlaylistMarksThePlayingEntryAndPlaysAClickedOne)
{
    VideoPlayerModel &empty = model();
    {
        ScreenHarness &h = show("PlaylistPanel", empty, QSize(360, 400));
        EXPECT_TRUE(h.require(QStringLiteral("playlistEmpty"))->isVisible());
        EXPECT_FALSE(h.require(QStringLiteral("playlistCount"))->isVisible());
        h.writeVariants(QStringLiteral("PlaylistPanel-empty"), {}, {QStringLiteral("zh-Hans")});
    }
    const auto entry = [](const char *id, const char *name, qint64 at, qint64 length, bool ended) {
        czk::MediaListItem e;
        e.fileId = QString::fromLatin1(id);
        e.name = QString::fromUtf8(name);
        e.pickCode = QStringLiteral("pc") + e.fileId;
        e.size = 734003200;
        e.currentPlayTime = at;
        e.playDuration = length;
        e.isPlayedEnd = ended;
        return e;
    };
    // The first entry's cover is held by the stand-in until the spinner has been seen. A cover
    // already in the process's thumbnail cache (an earlier run of this case) shows at once with
    // no spinner, as it should: the cache starts empty.
    ThumbnailCache::clear();
    service().testControl("POST", QStringLiteral("thumb.zarnimg.example"), QStringLiteral("/__test/thumbs/hold"), R"({"hold":true})");
    czk::MediaListItem first = entry("11", "第一集 The Long Road Home.mp4", 1, 1000, false);
    first.coverURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/cover/first.png"));
    VideoPlayerModel &m = model();
    // The playing entry takes the playing position when the panel opens: watched to the end,
    // its row reads the same whatever the engine has played meanwhile.
    czk::FileItem second;
    second.pickCode = QStringLiteral("pc12");
    second.name = QStringLiteral("第二集.mp4");
    VideoOpen open = VideoOpen::of(second, true);
    open.presetPlaylist = QList<czk::MediaListItem>{first,
                                                    entry("12", "第二集.mp4", 0, 200, true),
                                                    entry("13", "第三集.mp4", 1, 200, false),
                                                    entry("14", "花絮.mp4", 0, 0, true)};
    const QByteArray clip = service().httpUrl(QStringLiteral("/__media/h264_aac.mp4")).toString().toUtf8();
    describe(R"({"pick_code":"pc12","play":{"state":true,"file_name":"第二集.mp4","play_long":0,"download_url":")" + clip + R"("}})");
    m.open(std::move(open));
    ASSERT_TRUE(waitUntil([&] { return m.playlist()->playlist().size() == 4; }, std::chrono::seconds(10)));
    m.panels()->setActivePanel(PlayerSidePanel::playlist);
    ScreenHarness &h = show("PlaylistPanel", m, QSize(360, 500));
    EXPECT_EQ(text(QStringLiteral("playlistCount")), QStringLiteral("共 4 个"));
    QList<QString> watched;
    QList<bool> dividers;
    for (int i = 0; i < 4; ++i) {
        QQuickItem *row = h.require(QStringLiteral("playlistRow%1").arg(i));
        watched << row->property("watchedText").toString();
        dividers << row->property("divider").toBool();
        EXPECT_EQ(row->height(), i < 3 ? 73 : 72) << i;
        EXPECT_EQ(ScreenHarness::accessibleName(row), m.playlist()->playlist()[i].name) << i;
        EXPECT_EQ(ScreenHarness::accessibleRole(row), QAccessible::Button) << i;
    }
    EXPECT_EQ(watched, (QList<QString>{QStringLiteral("已观看0%"), QStringLiteral("已观看100%"), QStringLiteral("已观看1%"),
                                       QStringLiteral("已观看100%")}));
    EXPECT_EQ(dividers, (QList<bool>{true, true, true, false})) << "none under the last row";
    const int current = m.playlist()->playlistIndex();
    ASSERT_EQ(current, 1);

    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("playlistCoverSpinner")) != nullptr; }, std::chrono::seconds(10)))
        << "a cover still loading shows a spinner";
    h.writeVariants(QStringLiteral("PlaylistPanel-current"), {}, {QStringLiteral("zh-Hans")});
    service().testControl("POST", QStringLiteral("thumb.zarnimg.example"), QStringLiteral("/__test/thumbs/hold"), R"({"hold":false})");
    EXPECT_TRUE(waitUntil([&] { return h.item(QStringLiteral("playlistCoverSpinner")) == nullptr; }, std::chrono::seconds(10)))
        << "the cover in its place";

    // The painted rows: the current row's tint and marker, the hovered row's lighter fill, the
    // divider starting under the text column.
    QQuickItem *hoveredRow = h.require(QStringLiteral("playlistRow0"));
    QQuickItem *currentRow = h.require(QStringLiteral("playlistRow1"));
    const QColor plain = h.pixel(hoveredRow, QPointF(350, 4));
    h.hover(hoveredRow);
    EXPECT_GT(h.pixel(hoveredRow, QPointF(350, 4)).lightness(), plain.lightness()) << "hover lightens the row";
    EXPECT_GT(h.pixel(currentRow, QPointF(350, 4)).blue(), plain.blue()) << "the current row is tinted";
    EXPECT_EQ(h.pixel(currentRow, QPointF(1, 36)).rgb(), Colors::of(currentRow, true)->accent().rgb()) << "the marker";
    EXPECT_EQ(h.pixel(hoveredRow, QPointF(1, 36)).rgb(), h.pixel(hoveredRow, QPointF(350, 36)).rgb()) << "no marker";
    EXPECT_GT(h.pixel(hoveredRow, QPointF(200, 72)).lightness(), h.pixel(hoveredRow, QPointF(100, 72)).lightness())
        << "the divider from 113 on";
    h.hover(h.require(QStringLiteral("playlistTitle")));
    EXPECT_EQ(h.pixel(hoveredRow, QPointF(350, 4)).rgb(), plain.rgb()) << "the pointer gone, the fill too";

    QSignalSpy fileChanges(&m, &VideoPlayerModel::currentItemChanged);
    h.click(h.require(QStringLiteral("playlistRow%1").arg(current)));
    EXPECT_EQ(m.playlist()->playlistIndex(), current);
    EXPECT_EQ(fileChanges.count(), 1) << "the more panel reads the new file's properties";
    EXPECT_FALSE(m.panels()->activePanel()) << "the click closes the panel";

    // From the keyboard: the focused row plays with the space bar, and the ring marks it.
    m.panels()->setActivePanel(PlayerSidePanel::playlist);
    QQuickItem *third = h.require(QStringLiteral("playlistRow2"));
    third->forceActiveFocus(Qt::TabFocusReason);
    h.settle();
    EXPECT_EQ(h.pixel(third, QPointF(200, 0)).rgb(), QColor(Qt::white).rgb()) << "the focus ring";
    h.key(Qt::Key_Space);
    EXPECT_EQ(m.playlist()->playlistIndex(), 2);
    EXPECT_FALSE(m.panels()->activePanel());
}

// A row's name wraps into two lines at most, the rest elided, and follows the text size.
// The outline's sides are drawn in pieces: one even line from the rounded end at the top to the
// one at the bottom, with no gap between pieces and none drawn twice (a brighter pixel).
TEST_F(VideoPlayerViewsTest, ThePlaylistOutlineRunsEvenlyDownBothSides)
{
    VideoPlayerModel &empty = model();
    for (const int height : {400, 203}) {
        ScreenHarness &h = show("PlaylistPanel", empty, QSize(360, height));
        const QImage image = h.grab();
        ASSERT_EQ(image.size(), QSize(360, height));
        for (const int x : {0, 359}) {
            const int inside = x == 0 ? 5 : 354;
            const int first = 10;
            EXPECT_NE(image.pixel(x, first), image.pixel(inside, first)) << x << " the line is drawn";
            for (int y = first; y < height - 10; ++y) {
                // Where the backdrop is even (not across the title's divider), so is the line.
                if (image.pixel(inside, y) == image.pixel(inside, first))
                    EXPECT_EQ(image.pixel(x, y), image.pixel(x, first)) << x << ", " << y << " of " << height;
            }
        }
        // The rounded corners keep the backdrop at the very corner.
        EXPECT_EQ(image.pixel(0, 0), image.pixel(5, 20));
        EXPECT_EQ(image.pixel(359, height - 1), image.pixel(354, 20));
    }
}

TEST_F(VideoPlayerViewsTest, APlaylistRowWrapsItsNameIntoTwoLinesAtMost)
{
    ScreenHarness h;
    ScreenOptions options;
    options.size = QSize(360, 73);
    ASSERT_TRUE(h.loadQml("import QtQuick\nimport Quorvel\nPlaylistRowFace {}\n", {}, options));
    auto *face = qobject_cast<PlaylistRowFace *>(h.root());
    ASSERT_TRUE(face);
    face->setSizeText(QStringLiteral("700MB"));
    face->setName(QStringLiteral("第一集.mp4"));
    EXPECT_EQ(face->nameLineCount(), 1);
    const double oneLine = face->nameRect().height();
    face->setName(QStringLiteral("第一集 The Long Road Home ").repeated(6));
    EXPECT_EQ(face->nameLineCount(), 2);
    const QRectF twoLines = face->nameRect();
    EXPECT_GT(twoLines.height(), 1.5 * oneLine);
    EXPECT_GT(twoLines.top(), 0);
    EXPECT_LT(twoLines.bottom(), PlaylistRowFace::kRowHeight) << "the name and the line under it fit the row";
    h.setFontLevel(4);
    EXPECT_EQ(face->nameLineCount(), 2);
    EXPECT_GT(face->nameRect().height(), twoLines.height()) << "a larger text size makes taller lines";
    h.setFontLevel(1);
    face->setWidth(100);
    face->setName(QStringLiteral("第二集.mp4"));
    EXPECT_EQ(face->nameLineCount(), 0) << "no room for the name: nothing of the last one is left";
}

// ---- Subtitle panel

TEST_F(VideoPlayerViewsTest, TheSubtitlePanelPicksTracksAndKeepsTheDisplaySettings)
{
    // The video is described to the stand-in with no drive file behind it, so the list is
    // scripted for every time the case asks for it: the panel's, and the subtitle download's own
    // lookup, which would otherwise be refused ("视频不存在") and end the download it queued.
    script(QStringLiteral("/movies/subtitle"),
           R"({"state":true,"errno":0,"data":{"list":[
             {"sid":"301","language":"chi","title":"在线 简体","type":"srt","from":1,"sha1":"abc",
              "url":"https://cdn.zarncdn.example/subtitle/pcpanel/301.srt"},
             {"sid":"302","language":"","title":"","type":"srt","from":1}]}})",
           20);
    VideoPlayerModel &m = playing(QStringLiteral("subs.mkv"), QStringLiteral("pcpanel"));
    ASSERT_TRUE(waitUntil([&] { return m.subtitles()->subtitles().size() >= 6; }, std::chrono::seconds(10))) << m.subtitles()->subtitles().size();
    auto chooser = std::make_shared<CountingChooser>();
    m.subtitles()->setFileChooser(chooser);
    m.panels()->setActivePanel(PlayerSidePanel::subtitle);
    ScreenHarness &h = show("SubtitlePanel", m, QSize(360, 640));
    auto *panel = h.require(QStringLiteral("view"))->property("panel").value<SubtitlePanelState *>();
    ASSERT_TRUE(panel);

    // The media's own streams first, without a download button.
    EXPECT_FALSE(panel->externalList());
    EXPECT_EQ(text(QStringLiteral("subtitleCount")), QStringLiteral("共 %1 个").arg(m.subtitles()->subtitles().size()));
    EXPECT_FALSE(h.require(QStringLiteral("subtitleDownload0"))->isVisible());
    h.writeVariants(QStringLiteral("SubtitlePanel-builtin"), {}, {QStringLiteral("zh-Hans")});

    // The other list: the online track can be saved; the one without title or language shows
    // its sid and "其他".
    h.click(h.require(QStringLiteral("externalFilter")));
    ASSERT_TRUE(panel->externalList());
    const QVariantList rows = panel->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toMap().value("title").toString(), QStringLiteral("302"));
    EXPECT_TRUE(rows[1].toMap().value("detail").toString().startsWith(QStringLiteral("其他 · ")));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("subtitleDownload0"))), QStringLiteral("下载字幕文件"));
    h.writeVariants(QStringLiteral("SubtitlePanel-external"), {}, {QStringLiteral("zh-Hans")});
    // With "askDownloadPath" off two quick clicks queue one task and one toast.
    env().defaults().set(AppEnvironment::kAskDownloadPath.key(), false);
    const qsizetype tasksBefore = env().downloadEngine().tasks().size();
    QSignalSpy toasts(&m, &VideoPlayerModel::toastChanged);
    h.click(h.require(QStringLiteral("subtitleDownload0")));
    h.click(h.require(QStringLiteral("subtitleDownload0")));
    EXPECT_EQ(m.toastText(), QStringLiteral("已加入传输管理"));
    EXPECT_EQ(toasts.count(), 1);
    EXPECT_EQ(env().downloadEngine().tasks().size(), tasksBefore + 1);
    EXPECT_TRUE(chooser->requests.empty());
    EXPECT_EQ(m.panels()->activePanel(), PlayerSidePanel::subtitle) << "a download leaves the panel open";

    // Picking the external track closes the panel; reopened, its list is shown with "当前".
    h.click(h.require(QStringLiteral("subtitleSelect0")));
    EXPECT_FALSE(m.panels()->activePanel());
    m_harness.reset();
    m.panels()->setActivePanel(PlayerSidePanel::subtitle);
    ScreenHarness &again = show("SubtitlePanel", m, QSize(360, 640));
    panel = again.require(QStringLiteral("view"))->property("panel").value<SubtitlePanelState *>();
    EXPECT_TRUE(panel->externalList());
    EXPECT_TRUE(again.require(QStringLiteral("subtitleCurrentMark"))->isVisible());

    // Sync: steps on the tenths, two marks, back keeps them, "完成" clears them.
    SubtitleDisplaySettings *settings = m.subtitles()->subtitleSettings();
    settings->setSyncOffset(0.1);
    again.click(again.require(QStringLiteral("subtitleSyncTile")));
    again.click(again.require(QStringLiteral("syncEarlier")));
    EXPECT_EQ(text(QStringLiteral("syncOffsetText")), QStringLiteral("未调整"));
    again.click(again.require(QStringLiteral("syncEarlier")));
    EXPECT_EQ(text(QStringLiteral("syncOffsetText")), QStringLiteral("提前 0.1 秒"));
    settings->setSyncOffset(0);
    m.handleEngineTime(10.0, m.loadGeneration());
    again.click(again.require(QStringLiteral("syncHeard")));
    EXPECT_TRUE(panel->heardMarked());
    again.click(again.require(QStringLiteral("subtitleSyncBack")));
    again.click(again.require(QStringLiteral("subtitleSyncTile")));
    EXPECT_TRUE(panel->heardMarked()) << "back keeps the mark";
    again.writeVariants(QStringLiteral("SubtitlePanel-sync"), {}, {QStringLiteral("zh-Hans")});
    m.handleEngineTime(11.3, m.loadGeneration());
    again.click(again.require(QStringLiteral("syncSeen")));
    EXPECT_NEAR(settings->syncOffset(), -1.3, 1e-9);
    EXPECT_EQ(text(QStringLiteral("syncOffsetText")), QStringLiteral("提前 1.3 秒"));
    again.click(again.require(QStringLiteral("syncHeard")));
    again.click(again.require(QStringLiteral("syncDone")));
    EXPECT_FALSE(panel->heardMarked());
    EXPECT_EQ(panel->page(), QStringLiteral("selection"));

    // Style: the stored size read by the size rule, the reset, the white swatch drawn grey.
    env().defaults().set(SubtitleDisplaySettings::kFontSize.key(), 2);
    again.click(again.require(QStringLiteral("subtitleStyleRow")));
    EXPECT_EQ(text(QStringLiteral("subtitleSizeText")), QStringLiteral("28px"));
    env().defaults().set(SubtitleDisplaySettings::kFontSize.key(), 100);
    again.settle();
    EXPECT_EQ(text(QStringLiteral("subtitleSizeText")), QStringLiteral("56px"));
    EXPECT_TRUE(again.require(QStringLiteral("subtitleStyleReset"))->isVisible());
    EXPECT_EQ(again.pixel(again.require(QStringLiteral("swatch0")), QPointF(12, 12)).name(), QStringLiteral("#d8d8d8"));
    again.writeVariants(QStringLiteral("SubtitlePanel-style"), {}, {QStringLiteral("zh-Hans")});
    // Tab goes through every control of the page as it reads, and Return presses the one it
    // reached: the last swatch.
    {
        const QList<QQuickItem *> stops = tabStops(again.require(QStringLiteral("subtitleStylePage")));
        const QList<QQuickItem *> chain = tabChain(again);
        for (QQuickItem *stop : stops)
            EXPECT_TRUE(chain.contains(stop)) << "Tab never reaches " << qPrintable(namesOf({stop}).front()) << " of "
                                              << qPrintable(namesOf(chain).join(QLatin1Char(' ')));
        for (qsizetype i = 1; i < chain.size(); ++i)
            EXPECT_TRUE(readsAfter(chain[i - 1], chain[i])) << qPrintable(namesOf(chain).join(QLatin1Char(' ')));
        QQuickItem *last = again.require(QStringLiteral("swatch6"));
        last->forceActiveFocus(Qt::TabFocusReason);
        again.key(Qt::Key_Return);
        EXPECT_EQ(settings->colorHex(), PlayerViewRules::swatches().back().toInt());
    }
    again.click(again.require(QStringLiteral("subtitleStyleReset")));
    EXPECT_TRUE(settings->atDefaults());
    settings->setSyncOffset(0.0005);
    again.settle();
    EXPECT_FALSE(again.require(QStringLiteral("subtitleStyleReset"))->isVisible());
    settings->setPosition(7);
    again.click(again.require(QStringLiteral("subtitleStyleBack")));
    EXPECT_EQ(text(QStringLiteral("subtitleStyleValue")), QStringLiteral("标准 · 底部"));

    // Adding: the drive's picker, the panel closed.
    again.click(again.require(QStringLiteral("subtitleAddTile")));
    again.writeVariants(QStringLiteral("SubtitlePanel-add"), {}, {QStringLiteral("zh-Hans")});
    again.click(again.require(QStringLiteral("subtitleSource_drive")));
    EXPECT_TRUE(m.subtitles()->showAddSubtitlePicker());
    EXPECT_FALSE(m.panels()->activePanel());
}

// ---- More panel

TEST_F(VideoPlayerViewsTest, TheMorePanelOffersTheFilesActionsAndThePlaybackTabs)
{
    czk::FileItem video;
    video.id = QStringLiteral("9007199254741010");
    video.parentId = QStringLiteral("9007199254740995");
    video.name = QStringLiteral("旅行 Travel.mp4");
    for (int i = 0; i < 3; ++i)
        video.labels << czk::FileLabel{};
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcmore"), VideoOpen::of(video, true));
    // The properties read on appearing fail, so the location reads "…" and the labels stay.
    script(QStringLiteral("/category/get"), R"([])", 5);
    ScreenHarness &h = show("PlayerMorePanel", m, QSize(360, 1100));
    auto *panel = h.require(QStringLiteral("view"))->property("panel").value<PlayerMorePanelState *>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(texts(h, QStringLiteral("moreCellTitle")),
              (QList<QString>{QStringLiteral("星标"), QStringLiteral("移动"), QStringLiteral("复制"), QStringLiteral("置顶"),
                              QStringLiteral("加密隐藏"), QStringLiteral("删除"), QStringLiteral("下载"), QStringLiteral("分享")}));
    EXPECT_EQ(panel->locationText(), QStringLiteral("…"));
    EXPECT_EQ(panel->labelsText(), QStringLiteral("查看标签（3）"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("moreShortcutButton"))), QStringLiteral("键盘快捷键"));
    h.writeVariants(QStringLiteral("PlayerMorePanel-video"), {}, {QStringLiteral("zh-Hans")});

    // The star turns amber at once.
    h.click(h.require(QStringLiteral("moreCell_star")));
    EXPECT_EQ(panel->cells()[0].toMap().value("title").toString(), QStringLiteral("已星标"));
    EXPECT_EQ(panel->cells()[0].toMap().value("tint").toString(), QStringLiteral("amber"));

    // Picture tab: the play mode stored as its name; the HDR preset; skip lengths in bounds.
    h.click(h.require(QStringLiteral("chip_单集循环")));
    EXPECT_EQ(env().defaults().string(VideoPlaylist::kPlayModeKey), QStringLiteral("singleLoop"));
    EXPECT_EQ(m.playlist()->mode(), PlayMode::singleLoop);
    EXPECT_FALSE(h.require(QStringLiteral("colorResetAll"))->isEnabled());
    h.click(h.require(QStringLiteral("colorHDR")));
    EXPECT_EQ(m.picture()->colorEQ(), (ColorEQ{10, 15, 20, 0, 10}));
    EXPECT_TRUE(h.require(QStringLiteral("colorResetAll"))->isEnabled());
    EXPECT_FALSE(h.require(QStringLiteral("colorReset3"))->isEnabled()) << "the hue stays 0";
    panel->setColorValue(0, 12.5);
    EXPECT_EQ(m.picture()->colorEQ().brightness, 13);
    panel->setColorValue(0, -12.5);
    EXPECT_EQ(m.picture()->colorEQ().brightness, -13);
    m.skips()->setSkipIntroSeconds(3);
    panel->stepSkip(false, false);
    EXPECT_EQ(m.skips()->skipIntroSeconds(), 0);
    m.skips()->setSkipIntroSeconds(598);
    panel->stepSkip(false, true);
    EXPECT_EQ(m.skips()->skipIntroSeconds(), 600);
    panel->commitSkip(false, 900);
    EXPECT_EQ(m.skips()->skipIntroSeconds(), 600);
    EXPECT_EQ(env().defaults().dictionary(VideoSkips::kSkipIntroKey)->value(video.parentId).toInt(), 600);
    panel->commitSkip(false, -4);
    EXPECT_FALSE(env().defaults().dictionary(VideoSkips::kSkipIntroKey)->contains(video.parentId));
    // A length set once holds for the folder's other files.
    panel->commitSkip(false, 90);
    VideoPlayerModel &sibling = model();
    czk::FileItem other = video;
    other.id = QStringLiteral("9007199254741011");
    other.pickCode = QStringLiteral("pcmore");
    sibling.open(VideoOpen::of(other, true));
    EXPECT_EQ(sibling.skips()->skipIntroSeconds(), 90);
    sibling.stop();

    // Sound tab.
    h.click(h.require(QStringLiteral("moreTab_audio")));
    EXPECT_EQ(text(QStringLiteral("gainText")), QStringLiteral("100%"));
    EXPECT_FALSE(h.require(QStringLiteral("gainReset"))->isEnabled());
    EXPECT_TRUE(panel->delayAvailable());
    panel->commitDelay(1.26);
    EXPECT_DOUBLE_EQ(m.sound()->audioDelay(), 1.3);
    panel->commitDelay(7);
    EXPECT_DOUBLE_EQ(m.sound()->audioDelay(), 5);
    m.sound()->setCustomEQGain(-2.5f, 1);
    m.sound()->setCustomEQGain(3.0f, 2);
    m.sound()->setCustomEQGain(0.04f, 3);
    h.settle();
    EXPECT_EQ(text(QStringLiteral("bandValue1")), QStringLiteral("-2.5"));
    EXPECT_EQ(text(QStringLiteral("bandValue2")), QStringLiteral("+3.0"));
    EXPECT_EQ(text(QStringLiteral("bandValue3")), QStringLiteral("0"));
    for (const QVariant &chip : panel->quickPresets())
        EXPECT_FALSE(chip.toMap().value("selected").toBool()) << "custom gains select no chip";
    h.writeVariants(QStringLiteral("PlayerMorePanel-audio"), {}, {QStringLiteral("zh-Hans")});
    m.sound()->selectEQPreset(AudioEQPreset::vocal);
    EXPECT_FALSE(panel->menuPresetSelected());

    // Library mode: two cells and a plain location.
    VideoOpen entry = VideoOpen::of(video, true);
    entry.detailShare = DetailShareContext{7, 5, QStringLiteral("纪录片"), std::nullopt, 0};
    play(m, QStringLiteral("h264_aac.mp4"), QStringLiteral("pcmore"), entry);
    m_harness.reset();
    ScreenHarness &library = show("PlayerMorePanel", m, QSize(360, 1100));
    panel = library.require(QStringLiteral("view"))->property("panel").value<PlayerMorePanelState *>();
    EXPECT_EQ(texts(library, QStringLiteral("moreCellTitle")), (QList<QString>{QStringLiteral("下载"), QStringLiteral("分享")}));
    EXPECT_EQ(panel->locationText(), QStringLiteral("我看"));
    EXPECT_FALSE(panel->locationOpens());
    library.writeVariants(QStringLiteral("PlayerMorePanel-library"), {}, {QStringLiteral("zh-Hans")});
    // Sharing the entry asks its library's confirmation, the box unticked every time; Return
    // goes on to the friends. (A panel wide enough for the sheet to show over it.)
    m_harness.reset();
    ScreenHarness &sharing = show("PlayerMorePanel", m, QSize(480, 1100));
    const auto confirmation = [&] { return sharing.item(QStringLiteral("watchShareConfirm")); };
    for (int time = 0; time < 2; ++time) {
        sharing.click(sharing.require(QStringLiteral("moreCell_share")));
        ASSERT_TRUE(waitUntil([&] { return confirmation() != nullptr; }));
        EXPECT_FALSE(confirmation()->property("shareRelated").toBool());
        sharing.click(sharing.require(QStringLiteral("watchShareRelated")));
        EXPECT_TRUE(confirmation()->property("shareRelated").toBool());
        if (time == 0)
            sharing.key(Qt::Key_Escape);
        else
            sharing.key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return confirmation() == nullptr; }));
    }
    ASSERT_TRUE(waitUntil([&] { return sharing.item(QStringLiteral("playerContactPickerSheet")) != nullptr; }));
    sharing.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return sharing.item(QStringLiteral("playerContactPickerSheet")) == nullptr; }));

    // An entry of the audio library asks in its words.
    entry.detailShare->channelId = 1;
    play(m, QStringLiteral("h264_aac.mp4"), QStringLiteral("pcmore"), entry);
    sharing.click(sharing.require(QStringLiteral("moreCell_share")));
    ASSERT_TRUE(waitUntil([&] { return sharing.item(QStringLiteral("listenShareConfirm")) != nullptr; }));
    EXPECT_NE(ScreenHarness::findItem(sharing.window(), [](QQuickItem *item) {
                  return item->isVisible() && ScreenHarness::accessibleName(item) == QStringLiteral("确定分享我听详情吗？");
              }), nullptr);
    sharing.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return sharing.item(QStringLiteral("listenShareConfirm")) == nullptr; }));
}

// The more panel's download: "已加入下载列表" once it is queued, the reason in its place when the
// disk cannot take the file (the transfers list it as failed either way).
TEST_F(VideoPlayerViewsTest, TheMorePanelsDownloadSaysItWasAddedOrWhyItWasRefused)
{
    czk::FileItem video;
    video.id = QStringLiteral("9007199254741010");
    video.parentId = QStringLiteral("9007199254740995");
    video.name = QStringLiteral("旅行 Travel.mp4");
    video.pickCode = QStringLiteral("pcmore");
    video.size = 4096;
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcmore"), VideoOpen::of(video, true));
    ScreenHarness &h = show("PlayerMorePanel", m, QSize(360, 1100));
    const struct {
        const char *name;
        qint64 free;
        QString toast;
    } cases[] = {
        {"room for it", qint64(1) << 40, QStringLiteral("已加入下载列表")},
        {"a full disk", 0, QStringLiteral("磁盘空间不足")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        env().downloadEngine().remove(QStringLiteral("pcmore"));
        settle();
        const qint64 free = c.free;
        env().downloadEngine().setAvailableDiskCapacity([free](const QString &) { return std::optional<qint64>(free); });
        h.click(h.require(QStringLiteral("moreCell_download")));
        ASSERT_TRUE(waitUntil([&] { return env().downloadEngine().task(QStringLiteral("pcmore")).has_value(); }));
        EXPECT_TRUE(waitUntil([&] { return m.toastText() == c.toast; })) << m.toastText().toStdString();
    }
}

// The option chips of both tabs keep their labels readable at the largest text size in English:
// a label may shrink to its chip's factor (0.95 of its size, 0.8 for the equaliser's), no further;
// the chips take more lines instead.
TEST_F(VideoPlayerViewsTest, TheMorePanelsChipsNeverShrinkTheirLabelsPastTheirFactor)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcchips"));
    ScreenHarness &h = show("PlayerMorePanel", m, QSize(360, 1100));
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    const auto check = [&](const QString &prefix, double factor) {
        int seen = 0;
        ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            if (!item->objectName().startsWith(prefix) || !item->isVisible() || !item->inherits("QQuickAbstractButton"))
                return false;
            ++seen;
            const QQuickItem *label = nullptr;
            for (QQuickItem *child : item->property("contentItem").value<QQuickItem *>()->childItems())
                if (child->inherits("QQuickText"))
                    label = child;
            const QString text = label->property("text").toString();
            const qreal full = QFontMetricsF(label->property("font").value<QFont>()).horizontalAdvance(text);
            EXPECT_GE(label->width() + 0.5, full * factor)
                << item->objectName().toStdString() << " \"" << text.toStdString() << "\" in " << label->width() << " of " << full;
            return false;
        });
        EXPECT_GE(seen, 4) << prefix.toStdString();
    };
    check(QStringLiteral("chip_"), 0.95);
    h.click(h.require(QStringLiteral("moreTab_audio")));
    check(QStringLiteral("preset"), 0.8);
}

// In English at the largest text size the picture tab runs far past a player window's height:
// Tab goes on down through the colour sliders and the skip fields, and the panel scrolls so that
// each control it reaches is in sight (they were focused under the window's foot).
TEST_F(VideoPlayerViewsTest, TabScrollsTheMorePanelToTheControlItReaches)
{
    VideoPlayerModel &m = playing(QStringLiteral("h264_aac.mp4"), QStringLiteral("pcreveal"));
    ScreenHarness &h = show("PlayerMorePanel", m, QSize(360, 460));
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    h.settle();
    QQuickItem *scroll = ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
        return item->inherits("QQuickFlickable") && item->parentItem() && item->parentItem()->objectName() == QStringLiteral("view");
    });
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->property("contentHeight").toReal(), scroll->height() + 200) << "the panel fits: nothing to scroll";
    h.require(QStringLiteral("moreShortcutButton"))->forceActiveFocus();
    EXPECT_EQ(h.focusOutOfSight(scroll, nullptr, 45), QStringList());
    h.setFontLevel(1);
    h.setLanguage(QStringLiteral("zh-Hans"));
}

TEST_F(VideoPlayerViewsTest, HidingAndDeletingAskFirstAndASharedFileWarningTitlesTheSecondQuestion)
{
    VideoPlayerModel &m = model();
    czk::FileItem video;
    video.id = QStringLiteral("9007199254741010");
    video.parentId = QStringLiteral("9007199254740995");
    video.name = QStringLiteral("旅行 Travel.mp4");
    video.isHidden = true;
    m.open(VideoOpen::of(video, true));
    ScreenHarness &h = show("PlayerMorePanel", m, QSize(800, 1100));
    auto *panel = h.require(QStringLiteral("view"))->property("panel").value<PlayerMorePanelState *>();
    QSignalSpy closes(panel, &PlayerMorePanelState::closeWindowRequested);

    // A hidden file comes back without a question; another asks first.
    EXPECT_EQ(panel->cells()[4].toMap().value("title").toString(), QStringLiteral("取消加密"));
    const std::size_t hides = requestsTo(QStringLiteral("/files/hiddenfiles")).size();
    h.click(h.require(QStringLiteral("moreCell_hide")));
    EXPECT_FALSE(h.item(QStringLiteral("alertTitle")));
    ASSERT_TRUE(waitUntil([&] { return m.currentItem() && !m.currentItem()->isHidden; })) << m.toastText().toStdString();
    EXPECT_GT(requestsTo(QStringLiteral("/files/hiddenfiles")).size(), hides);
    h.click(h.require(QStringLiteral("moreCell_hide")));
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("alertTitle")) != nullptr; }));
    EXPECT_EQ(text(QStringLiteral("alertTitle")), QStringLiteral("加密隐藏该文件？"));
    h.key(Qt::Key_Escape);

    // The service's warning titles the second question; "继续删除" deletes and closes the window.
    script(QStringLiteral("/rb/delete"), R"({"state":false,"errno":990080,"error":"该文件夹包含共享文件，确认删除？"})");
    h.click(h.require(QStringLiteral("moreCell_delete")));
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("alertTitle")) != nullptr; }));
    EXPECT_EQ(text(QStringLiteral("alertTitle")), QStringLiteral("删除“旅行 Travel.mp4”？"));
    h.click(h.require(QStringLiteral("alertButton1")));
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *title = h.item(QStringLiteral("alertTitle"));
        return title && title->property("text").toString() != QStringLiteral("删除“旅行 Travel.mp4”？");
    }));
    EXPECT_EQ(text(QStringLiteral("alertTitle")), QStringLiteral("该文件夹包含共享文件，确认删除？"));
    EXPECT_FALSE(m.toastText().startsWith(QStringLiteral("删除失败"))) << "a question, not a failure";
    h.click(h.require(QStringLiteral("alertButton1")));
    ASSERT_TRUE(waitUntil([&] { return closes.count() == 1; })) << m.toastText().toStdString();
    // The service's refusal is the API client's logged warning, expected here.
    const QStringList warnings = h.takeWarnings();
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("rb/delete")));
}

// ---- Label host

TEST_F(VideoPlayerViewsTest, TheLabelHostReportsInThePlayersToast)
{
    VideoPlayerModel &m = model();
    czk::FileItem video;
    video.id = QStringLiteral("9007199254741010");
    video.parentId = QStringLiteral("9007199254740995");
    m.open(VideoOpen::of(video, true));
    PlayerLabelHost host(env().apiClient(), &m);

    // White in lower case is never sent as a colour; the new label is reloaded and applied.
    const std::size_t edits = requestsTo(QStringLiteral("/label/edit")).size();
    const std::optional<QString> made = run(host.createLabel(QStringLiteral("新标签"), QStringLiteral("#ffffff"), {video}));
    EXPECT_TRUE(made);
    EXPECT_EQ(requestsTo(QStringLiteral("/label/edit")).size(), edits);
    EXPECT_EQ(m.toastText(), QStringLiteral("已添加 1 个标签"));
    ASSERT_GE(host.allLabels().size(), 3);
    const QStringList three{host.allLabels()[0].id, host.allLabels()[1].id, host.allLabels()[2].id};
    run(host.applyLabels(three, {video}));
    EXPECT_EQ(m.toastText(), QStringLiteral("已添加 3 个标签"));

    // A failed add stops there.
    script(QStringLiteral("/label/add"), R"({"state":false,"errno":20004,"error":"失败"})");
    const std::size_t lists = requestsTo(QStringLiteral("/label/list")).size();
    EXPECT_FALSE(run(host.createLabel(QStringLiteral("坏"), QStringLiteral("#FF3B30"), {video})));
    EXPECT_EQ(m.toastText(), QStringLiteral("新建标签失败"));
    EXPECT_EQ(requestsTo(QStringLiteral("/label/list")).size(), lists);
}

} // namespace
} // namespace quorvel::test

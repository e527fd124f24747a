// The audio coordinator (repeated opens, shared folders, the mini panel) and the mini player
// screen with its drag surface, turning cover and scrolling lyric.
#include "tests/app/harness/WindowNames.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/harness/ViewFailureNotices.h"
#include "tests/app/player/AudioPlayerFixture.h"

#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/audio/MarqueeText.h"
#include "Quorvel/features/player/audio/MiniDragSurface.h"
#include "Quorvel/features/player/audio/MiniPlayerWindowController.h"
#include "Quorvel/features/player/audio/OwnSurface.h"
#include "Quorvel/features/player/audio/SpinningCover.h"
#include "Quorvel/features/player/audio/TurningSurface.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>

#include <atomic>
#include <cstdlib>

namespace quorvel::test {
namespace {

class AudioCoordinatorTest : public AudioPlayerTest {
protected:
    void SetUp() override
    {
        AudioPlayerTest::SetUp();
        m_coordinator = std::make_unique<AudioPlayerCoordinator>(engines());
        m_coordinator->clock = m_clock;
        m_coordinator->showMainWindow = [this] { ++m_mainWindowShown; };
    }
    void TearDown() override
    {
        m_coordinator->close();
        m_coordinator.reset();
        MiniPlayerWindowController::viewURL() = QUrl(QStringLiteral("qrc:/Quorvel/features/player/audio/MiniAudioPlayer.qml"));
        settle();
        AudioPlayerTest::TearDown();
    }

    std::unique_ptr<AudioPlayerCoordinator> m_coordinator;
    int m_mainWindowShown = 0;
};

TEST_F(AudioCoordinatorTest, RepeatedOpensWhilePlayingAreDropped)
{
    const auto a = track(QStringLiteral("pco1"), QStringLiteral("tone_440.mp3"));
    const auto b = track(QStringLiteral("pco2"), QStringLiteral("tone_550.flac"));
    AudioPlayerCoordinator &c = *m_coordinator;
    c.open(env().screenServices(), b, {a, b});
    AudioPlayerModel *first = c.model();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->currentIndex(), 1);
    EXPECT_EQ(first->loadGeneration(), 1) << "the coordinator loads the new model";

    advance(0.3);
    c.open(env().screenServices(), a, {a, b});
    EXPECT_EQ(c.model(), first) << "0.3 s later: the second click of a double click";
    advance(0.3);
    c.open(env().screenServices(), a, {a, b});
    ASSERT_NE(c.model(), first) << "0.6 s after the last accepted open";
    EXPECT_EQ(c.model()->currentIndex(), 0);
    EXPECT_TRUE(first->stopped());

    c.close();
    EXPECT_FALSE(c.hasModel());
    czk::FileItem stranger = a;
    stranger.id = QStringLiteral("elsewhere");
    c.open(env().screenServices(), stranger, {a, b});
    ASSERT_TRUE(c.hasModel()) << "the first open after a close always passes";
    EXPECT_EQ(c.model()->currentIndex(), 0) << "a start item outside the list starts at 0";
}

TEST_F(AudioCoordinatorTest, SharedFoldersPlayTheirFilesOnly)
{
    const auto file = [](const char *fid, bool folder) {
        czk::ShareDetailFile f;
        f.fid = QString::fromLatin1(fid);
        f.name = f.fid + (folder ? QString() : QStringLiteral(".mp3"));
        f.isFolder = folder;
        f.pickCode = QStringLiteral("pc") + f.fid;
        f.ext = folder ? QString() : QStringLiteral("mp3");
        f.size = 100;
        f.playLong = 2;
        return f;
    };
    const QList<czk::ShareDetailFile> files{file("d1", true), file("s1", false), file("d2", true), file("s2", false)};
    m_coordinator->openShared(env().screenServices(), files, files[3], QStringLiteral("88"));
    AudioPlayerModel *m = m_coordinator->model();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->playlist().size(), 2);
    EXPECT_EQ(m->playlist()[0].id, QStringLiteral("s1"));
    EXPECT_EQ(m->playlist()[1].pickCode, QStringLiteral("pcs2"));
    EXPECT_EQ(m->playlist()[1].playDuration, 2);
    EXPECT_EQ(m->currentIndex(), 1) << "the start counts files only";
    EXPECT_EQ(m->shareId(), QStringLiteral("88"));
}

TEST_F(AudioCoordinatorTest, AnAudioDiscPlaysItsPreparedSourceOnce)
{
    QString root = qEnvironmentVariable("QUORVEL_SOURCE_ROOT");
    czk::VideoPlayInfo info;
    info.downloadURL = QUrl::fromLocalFile(root + QStringLiteral("/tests/fixtures/disc/sacd_dsd.iso"));
    czk::FileItem disc;
    disc.id = QStringLiteral("disc");
    disc.name = QStringLiteral("Concert.iso");
    disc.ext = QStringLiteral("iso");
    disc.pickCode = QStringLiteral("pcdisc");
    m_coordinator->openDisc(env().screenServices(), disc, info);
    AudioPlayerModel *m = m_coordinator->model();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isDisc());
    ASSERT_TRUE(engineOpened(*m));
    EXPECT_TRUE(ffmpegEngineOf(m->currentEngine())->discISO());
    EXPECT_TRUE(ffmpegEngineOf(m->currentEngine())->preferSACD());
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/video")).empty()) << "the prepared source needs no request";
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/audio_info")).empty()) << "a disc has no metadata";

    // A reload asks the service; a refusal there is shown and waits.
    m->engineStateChanged(czk::EngineState::failed(QString()), m->loadGeneration());
    EXPECT_EQ(m->errorMessage(), QStringLiteral("播放失败"));
    m->togglePlayPause();
    ASSERT_TRUE(waitUntil([&] { return !requestsTo(QStringLiteral("/files/video")).empty(); }));
    ASSERT_TRUE(waitUntil([&] { return m->engineState().kind == czk::EngineState::Kind::idle; }));
    EXPECT_TRUE(m->errorMessage().has_value());
}

TEST_F(AudioCoordinatorTest, TheMiniPanelIsSizedPlacedAndRemembered)
{
    QFile small(m_folder.filePath(QStringLiteral("Small.qml")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("import QtQuick\nItem { required property QtObject model; required property QtObject actions; "
                "implicitWidth: 150; implicitHeight: 80 }\n");
    small.close();
    MiniPlayerWindowController::viewURL() = QUrl::fromLocalFile(small.fileName());

    const auto a = track(QStringLiteral("pcmini"), QStringLiteral("tone_440.mp3"),
                         R"({"title":"Mini","album_pic":"https://cdn.zarncdn.example/__media/picture_0.52s.png"})");
    m_coordinator->minimize();
    EXPECT_EQ(MiniPlayerWindowController::panel(), nullptr) << "nothing to minimise";
    m_coordinator->open(env().screenServices(), a, {a});
    m_coordinator->minimize();
    EXPECT_TRUE(m_coordinator->minimized());
    QQuickWindow *panel = MiniPlayerWindowController::panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(268, 80)) << "a 150 x 80 card gets a 268 x 80 panel";
    const Qt::WindowFlags flags = panel->flags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool) && flags.testFlag(Qt::FramelessWindowHint) && flags.testFlag(Qt::WindowStaysOnTopHint)
                && flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel->position(), QPoint(area.right() + 1 - 268 - 24, area.bottom() + 1 - 80 - 24));

    // Dragged elsewhere, restored, minimised again: where it was dropped.
    panel->setPosition(100, 120);
    m_coordinator->restore();
    EXPECT_FALSE(m_coordinator->minimized());
    EXPECT_EQ(m_mainWindowShown, 1);
    EXPECT_FALSE(panel->isVisible());
    m_coordinator->minimize();
    EXPECT_EQ(MiniPlayerWindowController::panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->position(), QPoint(100, 120));

    // The real mini player in the panel: its cover comes through the program's route to the
    // service's CDN host.
    MiniPlayerWindowController::viewURL() = QUrl(QStringLiteral("qrc:/Quorvel/features/player/audio/MiniAudioPlayer.qml"));
    ASSERT_TRUE(engineOpened(*m_coordinator->model()));
    ASSERT_TRUE(m_coordinator->model()->coverURL());
    m_coordinator->minimize();
    QQuickItem *cover = ScreenHarness::findItem(panel, [](QQuickItem *i) { return i->objectName() == QStringLiteral("miniCoverImage"); });
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(waitUntil([&] { return cover->property("status").toInt() == 1; })) << "Image.Ready";
    EXPECT_FALSE(requestsTo(QStringLiteral("/__media/picture_0.52s.png")).empty());
    EXPECT_EQ(panel->size(), QSize(330, 63));
    EXPECT_EQ(panel->title(), QStringLiteral("Mini")) << "named by the title";

    // Close from the panel: panel gone, model stopped.
    AudioPlayerModel *m = m_coordinator->model();
    QObject *view = panel->contentItem()->childItems().value(0);
    ASSERT_NE(view, nullptr);
    QMetaObject::invokeMethod(view->property("actions").value<QObject *>(), "close");
    EXPECT_EQ(MiniPlayerWindowController::panel(), nullptr);
    EXPECT_FALSE(m_coordinator->hasModel());
    EXPECT_FALSE(m_coordinator->minimized());
    EXPECT_TRUE(m->stopped());
}

// A mini player whose view cannot be made shows no panel (nor an empty one): the full player stays,
// playing, and the user, who asked for the mini player, is told. A panel shown before hides.
TEST_F(AudioCoordinatorTest, AMiniPlayerThatCannotBeMadeLeavesTheFullPlayer)
{
    const auto write = [this](const QString &name, const QByteArray &qml) {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(qml);
        return QUrl::fromLocalFile(file.fileName());
    };
    const QUrl broken = write(QStringLiteral("Broken.qml"), "import QtQuick\nItem { width: }\n");
    const QUrl small = write(QStringLiteral("Small.qml"), "import QtQuick\nItem { required property QtObject model; "
                                                          "required property QtObject actions; implicitWidth: 150; implicitHeight: 80 }\n");
    const auto a = track(QStringLiteral("pcminibroken"), QStringLiteral("tone_440.mp3"), R"({"title":"Mini"})");
    m_coordinator->open(env().screenServices(), a, {a});

    MiniPlayerWindowController::viewURL() = broken;
    m_coordinator->minimize();
    EXPECT_FALSE(m_coordinator->minimized());
    EXPECT_EQ(MiniPlayerWindowController::panel(), nullptr);
    ASSERT_TRUE(m_coordinator->hasModel());
    EXPECT_FALSE(m_coordinator->model()->stopped());
    EXPECT_EQ(viewFailureNotices().size(), 1);
    closeViewFailureNotices();

    MiniPlayerWindowController::viewURL() = small;
    m_coordinator->minimize();
    QPointer<QQuickWindow> panel = MiniPlayerWindowController::panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    MiniPlayerWindowController::viewURL() = broken;
    m_coordinator->minimize();
    EXPECT_FALSE(m_coordinator->minimized());
    EXPECT_FALSE(panel && panel->isVisible()) << "no panel beside the full player";
    EXPECT_EQ(viewFailureNotices().size(), 1);
    closeViewFailureNotices();
}

// The window manager and screen readers name the panel by the track it plays now: after a
// failed track the panel moves on, and its title with it; a track without a title names it as
// the panel shows it, in the language shown (untitled, it stood on the bus as a frame named '').
TEST_F(AudioCoordinatorTest, ThePanelIsNamedByTheTrackItPlaysNow)
{
    const auto broken = track(QStringLiteral("pcminibad"), QStringLiteral("tone_silences.txt"), R"({"title":"Broken"})");
    const auto good = track(QStringLiteral("pcminigood"), QStringLiteral("tone_550.flac"), R"({"title":"Second"})");
    czk::FileItem untitled = track(QStringLiteral("pcminiuntitled"), QStringLiteral("tone_550.flac"), "{}");
    untitled.name = QStringLiteral(".flac");
    m_coordinator->open(env().screenServices(), broken, {broken, good, untitled});
    AudioPlayerModel *m = m_coordinator->model();
    ASSERT_NE(m, nullptr);
    m_coordinator->minimize();
    QQuickWindow *panel = MiniPlayerWindowController::panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return m->errorMessage().has_value(); })) << m->engineState().description().toStdString();
    EXPECT_TRUE(waitUntil([&] { return panel->title() == QStringLiteral("Broken"); })) << panel->title().toStdString();
    m->next();
    EXPECT_TRUE(waitUntil([&] { return panel->title() == QStringLiteral("Second"); })) << panel->title().toStdString();
    m->next();
    EXPECT_TRUE(waitUntil([&] { return m->title().isEmpty() && m->currentIndex() == 2; }));
    EXPECT_EQ(namesInEachLanguage(*panel), QStringList({"未知音频", "Unknown audio", "未知音訊"}));
}

// The panel has no title bar, but a window manager can still close it: that close is the
// panel's own close button, not a hidden panel with the player going on.
TEST_F(AudioCoordinatorTest, TheWindowManagersCloseOfThePanelClosesThePlayer)
{
    const auto a = track(QStringLiteral("pcwmclose"), QStringLiteral("tone_440.mp3"), R"({"title":"Closed"})");
    m_coordinator->open(env().screenServices(), a, {a});
    m_coordinator->minimize();
    QPointer<QQuickWindow> panel = MiniPlayerWindowController::panel();
    ASSERT_TRUE(panel);
    QPointer<AudioPlayerModel> m = m_coordinator->model();
    panel->close();
    EXPECT_TRUE(waitUntil([&] { return !panel; })) << "the panel goes";
    EXPECT_EQ(MiniPlayerWindowController::panel(), nullptr);
    EXPECT_FALSE(m_coordinator->hasModel()) << "the player's close released the model";
    EXPECT_FALSE(m_coordinator->minimized());
    EXPECT_TRUE(!m || m->stopped());
}

TEST_F(AudioCoordinatorTest, ThePanelsViewGoesWithItsModel)
{
    // Fails on any warning of the views, the panel's included ("Cannot read property 'clock' of
    // null" from a view left on a model that went).
    ScreenHarness h;
    const auto a = track(QStringLiteral("pcgone1"), QStringLiteral("tone_440.mp3"), R"({"title":"First"})");
    const auto b = track(QStringLiteral("pcgone2"), QStringLiteral("tone_550.flac"), R"({"title":"Second"})");
    const auto panelView = [] {
        QQuickWindow *panel = MiniPlayerWindowController::panel();
        return QPointer<QQuickItem>(panel ? panel->contentItem()->childItems().value(0) : nullptr);
    };

    // Another track opened while the mini player shows: the panel is put away and the model it
    // showed released.
    m_coordinator->open(env().screenServices(), a, {a, b});
    m_coordinator->minimize();
    QPointer<QQuickItem> view = panelView();
    ASSERT_TRUE(view);
    advance(0.6);
    m_coordinator->open(env().screenServices(), b, {a, b});
    settle();
    EXPECT_TRUE(waitUntil([&] { return !view; })) << "the view stays on a model that went";
    EXPECT_TRUE(h.takeWarnings().isEmpty());

    // The coordinator goes with the mini player shown (its main window closed): its model at
    // once, the panel a moment later.
    m_coordinator->minimize();
    view = panelView();
    ASSERT_TRUE(view);
    m_coordinator.reset();
    settle();
    EXPECT_TRUE(waitUntil([&] { return !view && !MiniPlayerWindowController::panel(); }));
    const QStringList warnings = h.takeWarnings();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    m_coordinator = std::make_unique<AudioPlayerCoordinator>(engines());
}

TEST_F(AudioCoordinatorTest, TheMiniPlayerShowsPlaysAndDrags)
{
    const auto a = track(QStringLiteral("pcm1"), QStringLiteral("tone_440.mp3"));
    const auto b = track(QStringLiteral("pcm2"), QStringLiteral("tone_880_30s.opus"),
                         R"({"title":"Night Train","artist":"Quorvel Ensemble",
                             "lyric":{"lyric":"[00:00.00]Intro\n[00:10.00]The night train hums along the silver river to the sea\n[00:20.00]"}})");
    const auto c = track(QStringLiteral("pcm3"), QStringLiteral("tone_660.m4a"));
    AudioPlayerModel &m = model({a, b, c}, 1);
    m.loadCurrent();
    ASSERT_TRUE(engineOpened(m));
    const qint64 g = m.loadGeneration();
    m.engineStateChanged(czk::EngineState::playing(), g);
    m.engineTimeChanged(12, g);

    int restores = 0, closes = 0;
    MiniPlayerActions actions([&] { ++restores; }, [&] { ++closes; });
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/player/audio/MiniAudioPlayer.qml")),
                       {{"model", QVariant::fromValue(&m)}, {"actions", QVariant::fromValue<QObject *>(&actions)}}));
    EXPECT_EQ(h.root()->implicitWidth(), 330);
    EXPECT_EQ(h.root()->implicitHeight(), 63);
    EXPECT_EQ(h.require(QStringLiteral("miniTitle"))->property("text"), QStringLiteral("Night Train - Quorvel Ensemble"));
    auto *lyric = qobject_cast<MarqueeText *>(h.require(QStringLiteral("miniLyric")));
    ASSERT_NE(lyric, nullptr);
    EXPECT_EQ(lyric->text(), QStringLiteral("The night train hums along the silver river to the sea"));
    EXPECT_TRUE(lyric->overflow());
    // The line's own beat runs from the moment the window shows, and the harness's wait for the
    // first frame can outlast a beat on a busy machine: the ticks count from where it stands.
    const double shown = lyric->offset();
    for (int i = 0; i < 20; ++i)
        lyric->tick();
    EXPECT_EQ(lyric->offset(), shown - 40);
    EXPECT_TRUE(h.require(QStringLiteral("miniAlbumIcon"))->isVisible()) << "no cover: the album icon";
    // The icon keeps within the disc, as a cover does: its square's corners show the card.
    for (const QPointF corner : {QPointF(4, 4), QPointF(36, 36)}) {
        const QColor c = h.pixel(h.require(QStringLiteral("miniAlbumIcon")), corner);
        EXPECT_LE(std::max({std::abs(c.red() - 0x1a), std::abs(c.green() - 0x1a), std::abs(c.blue() - 0x2e)}), 24)
            << "corner " << corner.x() << "," << corner.y() << ": " << c.name().toStdString();
    }
    EXPECT_NEAR(h.require(QStringLiteral("miniProgressFill"))->width(), (330 - 28) * 12.0 / m.duration(), 0.5);
    h.writeVariants(QStringLiteral("MiniAudioPlayer-playing"), [&] {
        for (int i = 0; i < 20; ++i)
            lyric->tick();
    });

    // A line that fits stands still; a changed line starts unshifted.
    m.engineTimeChanged(0.5, g);
    EXPECT_EQ(lyric->text(), QStringLiteral("Intro"));
    EXPECT_EQ(lyric->offset(), 0);
    EXPECT_FALSE(lyric->overflow());
    lyric->tick();
    EXPECT_EQ(lyric->offset(), 0);
    m.engineTimeChanged(25, g);
    EXPECT_FALSE(h.require(QStringLiteral("miniLyric"))->isVisible()) << "an empty line hides the lyric row";

    // The cover turns once in 500 ticks at 20 s a turn, and holds while paused.
    auto *cover = qobject_cast<SpinningCover *>(h.require(QStringLiteral("miniCover")));
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->ticking()) << "its timer runs while it plays on screen";
    EXPECT_EQ(cover->ticksPerStep(), 4) << "40 points turning every 20 s: a pixel at the rim in four ticks";
    const double start = cover->angle();
    for (int i = 0; i < 250; ++i)
        cover->tick();
    EXPECT_NEAR(cover->angle(), std::fmod(start + 180, 360), 1e-6);
    for (int i = 0; i < 250; ++i)
        cover->tick();
    EXPECT_NEAR(std::fmod(cover->angle() - start + 360.5, 360) - 0.5, 0, 1e-6) << "one turn";
    EXPECT_LT(cover->angle(), 360);

    // Clicks on the three buttons reach them through the drag surface.
    h.click(h.root(), QPointF(240, 30));
    EXPECT_TRUE(m.isUserPaused()) << "play/pause";
    m.engineStateChanged(czk::EngineState::paused(), g);
    EXPECT_EQ(h.require(QStringLiteral("miniPlayPause"))->property("accessibleName"), QStringLiteral("播放"));
    const double held = cover->angle();
    cover->tick();
    EXPECT_EQ(cover->angle(), held) << "paused: the cover stands still";
    EXPECT_FALSE(cover->ticking()) << "paused: no timer";
    h.click(h.root(), QPointF(280, 30));
    EXPECT_EQ(m.currentIndex(), 2) << "next";
    h.click(h.root(), QPointF(200, 30));
    EXPECT_EQ(m.currentIndex(), 1) << "previous";
    h.click(h.root(), QPointF(205, 10));
    EXPECT_EQ(m.currentIndex(), 1) << "above the buttons: the surface, which does nothing there";
    EXPECT_EQ(restores, 0);

    // A press that moves 2 px is a click: on the cover it restores; 3 px drags.
    auto *surface = qobject_cast<MiniDragSurface *>(h.require(QStringLiteral("miniDragSurface")));
    QSignalSpy drags(surface, &MiniDragSurface::dragStarted);
    h.press(surface, QPointF(20, 20));
    h.moveTo(surface, QPointF(22, 20));
    h.release(surface, QPointF(22, 20));
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(drags.size(), 0);
    h.press(surface, QPointF(100, 20));
    h.moveTo(surface, QPointF(100, 23));
    h.release(surface, QPointF(100, 23));
    EXPECT_EQ(restores, 1) << "a drag does not restore";
    EXPECT_EQ(drags.size(), 1);
    h.press(surface, QPointF(186, 5));
    h.release(surface, QPointF(186, 5));
    EXPECT_EQ(restores, 1) << "a click beside the title does nothing";

    // The close button lies beside next, not over it: the top right corner of next is next's.
    const QRectF close = h.sceneRect(h.require(QStringLiteral("miniClose")));
    const QRectF next = h.sceneRect(h.require(QStringLiteral("miniNext")));
    EXPECT_FALSE(close.intersects(next)) << "close " << close.x() << "," << close.y() << " next ends at " << next.right();
    QSignalSpy nextClicks(h.require(QStringLiteral("miniNext")), SIGNAL(clicked()));
    h.click(h.root(), QPointF(next.right() - 4, next.top() + 4));
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(nextClicks.count(), 1) << "next";
    EXPECT_EQ(next, QRectF(272, 15, 30, 30)) << "centred in the row, where the drag surface leaves it its clicks";

    h.click(h.require(QStringLiteral("miniClose")));
    EXPECT_EQ(closes, 1);
}

TEST_F(AudioCoordinatorTest, TheMiniPlayerWithoutTitleOrCover)
{
    czk::FileItem untitled = track(QStringLiteral("pcu"), QStringLiteral("tone_550.flac"),
                                   R"({"artist":"Quorvel","album_pic":")" + service().httpUrl(QStringLiteral("/__media/missing.png")).toString().toUtf8() + "\"}");
    untitled.name = QStringLiteral(".flac");
    AudioPlayerModel &m = model({untitled});
    m.loadCurrent();
    ASSERT_TRUE(engineOpened(m));
    m.engineStateChanged(czk::EngineState::paused(), m.loadGeneration());
    MiniPlayerActions actions({}, {});
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/player/audio/MiniAudioPlayer.qml")),
                       {{"model", QVariant::fromValue(&m)}, {"actions", QVariant::fromValue<QObject *>(&actions)}}));
    EXPECT_EQ(h.require(QStringLiteral("miniTitle"))->property("text"), QStringLiteral("未知音频 - Quorvel"));
    EXPECT_FALSE(h.require(QStringLiteral("miniLyric"))->isVisible());
    ASSERT_TRUE(waitUntil([&] { return h.require(QStringLiteral("miniCoverImage"))->property("status").toInt() == 3; }));
    const QStringList warnings = h.takeWarnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("missing.png"))) << warnings[0].toStdString();
    EXPECT_TRUE(h.require(QStringLiteral("miniAlbumIcon"))->isVisible()) << "a dead cover shows the album icon";
    EXPECT_EQ(h.require(QStringLiteral("miniProgressFill"))->width(), 0);
    h.writeVariants(QStringLiteral("MiniAudioPlayer-paused"));
}

TEST_F(AudioCoordinatorTest, TheMiniCoverIsRound)
{
    // A wide picture, cropped to its middle and clipped to the circle: its colour at the
    // centre, the card's in the four corners of the cover's square, at whatever angle the
    // cover has turned to.
    const QByteArray info = R"({"title":"Round","album_pic":")"
                            + service().httpUrl(QStringLiteral("/__media/picture_0.52s.png")).toString().toUtf8() + "\"}";
    AudioPlayerModel &m = model({track(QStringLiteral("pcr"), QStringLiteral("tone_440.mp3"), info)});
    m.loadCurrent();
    ASSERT_TRUE(engineOpened(m));
    MiniPlayerActions actions({}, {});
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/player/audio/MiniAudioPlayer.qml")),
                       {{"model", QVariant::fromValue(&m)}, {"actions", QVariant::fromValue<QObject *>(&actions)}}));
    QQuickItem *cover = h.require(QStringLiteral("miniCoverImage"));
    ASSERT_TRUE(waitUntil([&] { return cover->property("status").toInt() == 1; })) << "Ready";
    EXPECT_FALSE(h.require(QStringLiteral("miniAlbumIcon"))->isVisible());

    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 && std::abs(a.blue() - b.blue()) <= 24;
    };
    const QColor middle = h.pixel(cover, QPointF(20, 20));
    EXPECT_TRUE(near(middle, QColor(0x34, 0xc8, 0x27))) << middle.name().toStdString();
    for (const QPointF corner : {QPointF(2, 2), QPointF(38, 2), QPointF(2, 38), QPointF(38, 38)}) {
        const QColor c = h.pixel(cover, corner);
        EXPECT_TRUE(near(c, QColor(0x1a, 0x1a, 0x2e))) << "corner " << corner.x() << "," << corner.y() << ": " << c.name().toStdString();
    }
    h.writeVariants(QStringLiteral("MiniAudioPlayer-cover"), {}, {QStringLiteral("zh-Hans")});
}

// Where the scene graph draws the whole window for every frame (a GPU one on X11), the turning
// cover draws in a raster surface of its own over its place, as the panel draws it at the same
// angle, and the panel draws nothing for its steps; paused, the panel has its place back.
TEST_F(AudioCoordinatorTest, TheMiniCoverTurnsInASurfaceOfItsOwn)
{
    // A song far longer than the pause below comes from its start: a pause the user did not ask
    // for near a song's end finishes it, and the song would load again under the surface.
    const QByteArray info = R"({"title":"Round","album_pic":")"
                            + service().httpUrl(QStringLiteral("/__media/picture_0.52s.png")).toString().toUtf8() + "\"}";
    AudioPlayerModel &m = model({track(QStringLiteral("pcrs"), QStringLiteral("tone_880_30s.opus"), info)});
    m.loadCurrent();
    ASSERT_TRUE(engineOpened(m));
    m.engineStateChanged(czk::EngineState::playing(), m.loadGeneration());
    MiniPlayerActions actions({}, {});
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/player/audio/MiniAudioPlayer.qml")),
                       {{"model", QVariant::fromValue(&m)}, {"actions", QVariant::fromValue<QObject *>(&actions)}}));
    auto *turning = qobject_cast<TurningSurface *>(h.require(QStringLiteral("miniTurningSurface")));
    auto *cover = qobject_cast<SpinningCover *>(h.require(QStringLiteral("miniCover")));
    ASSERT_TRUE(turning && cover);
    QQuickItem *picture = h.require(QStringLiteral("miniCoverImage"));
    ASSERT_TRUE(waitUntil([&] { return picture->property("status").toInt() == 1; })) << "Ready";
    if (!OwnSurface::helps(h.window())) {
        ASSERT_TRUE(waitUntil([&] { return cover->angle() > 0; }));
        EXPECT_FALSE(turning->separate());
        EXPECT_TRUE(cover->ticking());
        return;
    }
    // Taken again once the picture has come.
    ASSERT_TRUE(h.settleUntil([&] { return turning->separate() && !turning->taking(); }));
    // Turned on a little and played again: the surface comes at that angle, between pixels
    // (the full player's case comes at 0).
    for (int i = 0; i < 10; ++i)
        cover->tick();
    m.engineStateChanged(czk::EngineState::paused(), m.loadGeneration());
    EXPECT_FALSE(turning->separate());
    m.engineStateChanged(czk::EngineState::playing(), m.loadGeneration());
    ASSERT_TRUE(h.settleUntil([&] { return turning->separate() && !turning->taking(); }));
    // Ten steps of 0.72° add up to 7.2 less a rounding (more where the cover's own timer ticked).
    EXPECT_GE(turning->heldAngle(), 7.2 - 1e-9);
    QPointer<QWindow> surface = turning->surface();
    ASSERT_NE(surface, nullptr);
    const QImage drawn = turning->drawnAt(turning->heldAngle());
    const QImage window = h.window()->grabWindow().copy(QRect(surface->position(), surface->size()));
    ASSERT_EQ(drawn.size(), window.size());
    EXPECT_LT(shareDiffering(drawn, window, 24), 0.005) << "the surface's cover differs from the panel's";

    std::atomic<int> windowFrames = 0;
    const auto counting = QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] { ++windowFrames; },
                                           Qt::DirectConnection);
    const int paints = turning->paints();
    waitUntil([&] { return turning->paints() >= paints + 4; }, std::chrono::milliseconds(3000));
    QObject::disconnect(counting);
    EXPECT_GE(turning->paints(), paints + 4);
    EXPECT_EQ(windowFrames, 0) << "the panel draws nothing while the cover turns";

    m.engineStateChanged(czk::EngineState::paused(), m.loadGeneration());
    EXPECT_FALSE(turning->separate());
    EXPECT_DOUBLE_EQ(h.require(QStringLiteral("miniCover"))->childItems().first()->rotation(), cover->angle());
    EXPECT_TRUE(waitUntil([&] { return surface.isNull(); })) << "the surface goes once the panel has drawn";
}

} // namespace
} // namespace quorvel::test

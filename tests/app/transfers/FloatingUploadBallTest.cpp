/*
 * Tests the floating upload ball from the drag events that bring it out to the pixels and
 * accessible names of its panel. ScriptedDrags plays the desktop, ScriptedDragSource passes its
 * state to a FileDragSessionMonitor, and the sessions that monitor reports, together with the
 * stored mode and the running transfers, decide whether the controller shows the panel. Delays run
 * on manual clocks that a test advances before it lets the event loop run. The fixture makes the
 * controller at the first call of ball(), so a stored mode or position must be written before
 * that, or the ball reset. Placement is tested on invented screens, without a window.
 */
#include "tests/app/transfers/TransferFixture.h"

#include "Quorvel/features/transfers/FloatingUploadBallController.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/shell/app/AppEnvironment.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <limits>

namespace quorvel::test {
namespace {

using DownStatus = czk::DownloadTaskState::Status;
using UpStatus = czk::UploadTaskState::Status;
using Mode = FloatingBallDisplayMode;

// The desktop's drag events, played by the test.
struct ScriptedDrags {
    // Filled by start() and emptied by stop(), so events can be played only between the two.
    DragEventSource::Handlers handlers;
    // Grows when the drag selection changes hands. The monitor compares it with its value at the
    // press to tell a real drag from a mere move with the button down.
    qint64 changeCount = 0;
    bool hasFiles = true;
    // What the watchdog looks at when no release is reported.
    bool leftDown = false;
    // Makes start() fail: the attempt is counted but no handlers are kept.
    bool refuse = false;
    // How often the offer was looked at, so a test can see that moves of one drag do not read it
    // again.
    int reads = 0;
    bool dragsSkipped = false; // till the next press
    int starts = 0;
    int stops = 0;

    void press()
    {
        leftDown = true;
        dragsSkipped = false;
        handlers.mouseDown();
    }
    // Another program takes the drag selection and the pointer moves.
    void drag(bool newOwner = true)
    {
        // The bool adds 1 or 0: false plays a further move without a new owner.
        changeCount += newOwner;
        handlers.mouseDragged();
    }
    // With reported false the button goes up but no handler hears of it, the case the watchdog is
    // there for.
    void release(bool reported = true)
    {
        leftDown = false;
        if (reported)
            handlers.mouseUp();
    }
};

// The monitor owns its source, so the state lives outside in a ScriptedDrags held by both: the
// test goes on steering and reading it after the source has been handed over or destroyed.
class ScriptedDragSource : public DragEventSource {
public:
    explicit ScriptedDragSource(std::shared_ptr<ScriptedDrags> drags) : m_drags(std::move(drags)) {}
    bool start(Handlers handlers) override
    {
        // Counted before the refusal, so starts means attempts, not successes.
        ++m_drags->starts;
        if (m_drags->refuse)
            return false;
        m_drags->handlers = std::move(handlers);
        return true;
    }
    void stop() override
    {
        ++m_drags->stops;
        m_drags->handlers = {};
    }
    qint64 dragChangeCount() override { return m_drags->changeCount; }
    bool dragHasFileURLs() override
    {
        ++m_drags->reads;
        return m_drags->hasFiles;
    }
    bool isLeftButtonDown() override { return m_drags->leftDown; }
    void skipDragsUntilRelease() override { m_drags->dragsSkipped = true; }

private:
    std::shared_ptr<ScriptedDrags> m_drags;
};

// ---- the drag monitor

class FileDragSessionMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_monitor = std::make_unique<FileDragSessionMonitor>([this](bool active) { m_changes << active; },
                                                             std::make_unique<ScriptedDragSource>(m_drags), m_clock);
        m_monitor->start();
    }
    // Moving the clock makes timers due; the event loop then delivers what they posted. Without
    // the second step a test could look too early.
    void wait(double seconds)
    {
        m_clock->advance(seconds);
        settleEvents();
    }
    std::shared_ptr<ScriptedDrags> m_drags = std::make_shared<ScriptedDrags>();
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<FileDragSessionMonitor> m_monitor;
    QList<bool> m_changes;
};

// A session needs two things after the press: a new owner of the selection and an offer with
// files. The first half takes them through a file drag, the second through a text drag that never
// opens a session.
TEST_F(FileDragSessionMonitorTest, AFileDragStartsAtItsFirstEventAfterAnOwnerChangeAndEndsAtTheRelease)
{
    m_drags->press();
    m_drags->drag(false);
    EXPECT_TRUE(m_changes.isEmpty()) << "the selection did not change since the press";
    EXPECT_FALSE(m_drags->dragsSkipped);
    m_drags->drag();
    EXPECT_EQ(m_changes, QList<bool>{true});
    EXPECT_TRUE(m_drags->dragsSkipped) << "a session needs no more moves";
    m_drags->drag();
    EXPECT_EQ(m_changes.size(), 1) << "a second drag event does nothing";
    m_drags->release();
    EXPECT_EQ(m_changes, (QList<bool>{true, false}));
    m_drags->release();
    // Closing twice would show as a third entry: the list must stay at true, false.
    EXPECT_EQ(m_changes.size(), 2) << "a release without a session does nothing";

    // Text: the selection changes hands but offers no file; its offer is read once per owner change.
    m_drags->hasFiles = false;
    m_drags->reads = 0;
    m_drags->press();
    m_drags->drag();
    m_drags->drag(false);
    m_drags->drag(false);
    // Three drag events, but only the first brought a new owner, hence one read.
    EXPECT_EQ(m_drags->reads, 1);
    m_drags->drag();
    EXPECT_EQ(m_drags->reads, 2) << "a new owner asks again";
    EXPECT_FALSE(m_drags->dragsSkipped) << "a later owner may still offer files";
    m_drags->release();
    EXPECT_EQ(m_changes.size(), 2);
}

// A release can go unheard, and the session would then stay open for good. The monitor therefore
// looks at the button itself from time to time.
TEST_F(FileDragSessionMonitorTest, TheWatchdogEndsASessionWhoseReleaseWasNotReported)
{
    m_drags->press();
    m_drags->drag();
    wait(0.5);
    EXPECT_EQ(m_changes, QList<bool>{true}) << "held down: the session goes on";
    m_drags->release(false);
    // Within a quarter of a second a look at the button finds it up and ends the session.
    wait(0.25);
    EXPECT_EQ(m_changes, (QList<bool>{true, false}));
}

TEST_F(FileDragSessionMonitorTest, StoppingEndsTheSessionOnceAndAStartInstallsAgain)
{
    m_drags->press();
    m_drags->drag();
    m_monitor->stop();
    // Stopping in the middle of a drag still reports the end, so a listener is not left with a
    // session that never closes.
    EXPECT_EQ(m_changes, (QList<bool>{true, false}));
    EXPECT_EQ(m_drags->stops, 1);
    EXPECT_FALSE(m_monitor->isStarted());
    // The watchdog must have gone with the session: a second later it has added nothing.
    wait(1);
    EXPECT_EQ(m_changes.size(), 2);
    m_monitor->start();
    m_monitor->start();
    // One start came from SetUp and one from the first call above; the second call found the
    // monitor running.
    EXPECT_EQ(m_drags->starts, 2) << "a started monitor installs nothing more";
}

// ---- the ball

class FloatingUploadBallTest : public TransferModelTest {
protected:
    void SetUp() override
    {
        TransferModelTest::SetUp();
        // Drops are observed at the event the ball sends, so no upload has to start. The test
        // keeps the list of URLs from each request.
        QObject::connect(&m_events, &AppEvents::floatingBallDroppedFiles, &m_events,
                         [this](const std::shared_ptr<FloatingUploadDropRequest> &request) { m_dropped << request->urls; });
        QObject::connect(&m_events, &AppEvents::floatingBallPreferenceChanged, &m_events,
                         [this] { ++m_preferenceNotices; });
    }
    void TearDown() override
    {
        // The ball was built on uploads(), downloads() and m_defaults, so it goes before the base
        // fixture takes its things down.
        m_ball.reset();
        TransferModelTest::TearDown();
    }
    FloatingUploadBallController &ball()
    {
        // Made on first use, which gives a test time to store settings. After m_ball.reset() the
        // next call builds a ball that reads them again.
        if (!m_ball) {
            // The factory gets its own share of the state. A source made later, after a change of
            // mode, plays the same drags as the one before.
            auto drags = m_drags;
            m_ball = std::make_unique<FloatingUploadBallController>(
                uploads(), downloads(), *m_defaults, m_events, m_ballClock,
                [drags] { return std::make_unique<ScriptedDragSource>(drags); });
            m_ball->onQuit = [this] { ++m_quits; };
        }
        return *m_ball;
    }
    // As the main window does when it appears (or at a sign-out).
    void makeAvailable(bool available = true)
    {
        // Availability comes first because the two calls after it depend on it: an unavailable
        // ball gets no drag monitor and stays hidden.
        ball().setAvailable(available);
        ball().configureDragMonitor();
        ball().updateVisibility();
    }
    void wait(double seconds)
    {
        m_ballClock->advance(seconds);
        settle();
    }
    bool shown() { return ball().isPanelShown(); }

    std::shared_ptr<ScriptedDrags> m_drags = std::make_shared<ScriptedDrags>();
    std::shared_ptr<platform::ManualClock> m_ballClock = std::make_shared<platform::ManualClock>();
    // Declared before m_ball, which refers to it, so it is destroyed after it.
    AppEvents m_events;
    std::unique_ptr<FloatingUploadBallController> m_ball;
    QList<QList<QUrl>> m_dropped;
    int m_preferenceNotices = 0;
    int m_quits = 0;
};

TEST_F(FloatingUploadBallTest, TheStoredModeIsReadExactly)
{
    // Only the three exact words count. Another case, an unknown word or no value at all gives the
    // drag mode.
    const std::pair<std::optional<QString>, Mode> cases[] = {
        {QStringLiteral("always"), Mode::always},  {QStringLiteral("off"), Mode::off},
        {QStringLiteral("drag"), Mode::whileDragging}, {QStringLiteral("Always"), Mode::whileDragging},
        {QStringLiteral("never"), Mode::whileDragging}, {std::nullopt, Mode::whileDragging}};
    for (const auto &[stored, mode] : cases) {
        if (stored)
            m_defaults->set(FloatingUploadBallController::kMode.key(), *stored);
        else
            m_defaults->remove(FloatingUploadBallController::kMode.key());
        // The mode is read when the ball is made, so the one from the previous round has to go.
        m_ball.reset();
        EXPECT_EQ(ball().mode(), mode) << stored.value_or(QStringLiteral("(none)")).toStdString();
    }
}

// Walks one ball through its modes and the delays of the drag mode. The steps build on each other:
// the clock only moves forward, and a hide still pending from one step would fall into the next.
TEST_F(FloatingUploadBallTest, TheModesDecideWhenTheBallShows)
{
    m_defaults->set(FloatingUploadBallController::kMode.key(), QStringLiteral("always"));
    ball();
    EXPECT_FALSE(shown()) << "nothing before the main window appears";
    makeAvailable();
    EXPECT_TRUE(shown()) << "always, even without transfers";
    // A ball that is always there has no use for drags, so no monitor is installed.
    EXPECT_FALSE(ball().hasDragMonitor());

    ball().applyMode(Mode::off);
    EXPECT_FALSE(shown());
    EXPECT_EQ(m_defaults->string(FloatingUploadBallController::kMode.key()), QStringLiteral("off"));

    ball().applyMode(Mode::whileDragging);
    EXPECT_FALSE(shown()) << "no transfer, no drag";
    ASSERT_TRUE(ball().hasDragMonitor());
    m_drags->press();
    m_drags->drag();
    EXPECT_TRUE(shown()) << "a file drag shows it at once";
    m_drags->release();
    // Short of the 1.2 s that the ball stays after a drag.
    wait(1.1);
    EXPECT_TRUE(shown()) << "it stays 1.2 s after the drag";
    m_drags->press();
    m_drags->drag();
    m_drags->release();
    // The second drag came 1.1 s after the first release. Had the first hide stayed pending, it
    // would have struck 0.1 s into this wait.
    wait(1.1);
    EXPECT_TRUE(shown()) << "a new drag cancelled the hide";
    // 1.1 + 0.1 = 1.2 s after the second release the hide is due.
    wait(0.1);
    EXPECT_FALSE(shown());

    // A drop during a drag keeps it 8 s after the drop, whether the release is reported before
    // or after the drop.
    const QUrl file = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("a.txt")));
    // Two delays compete here: 1.2 s from the release and 8 s from the drop. The longer one must
    // hold in both orders, so a release reported after the drop may not shorten it.
    for (bool releaseFirst : {true, false}) {
        m_drags->press();
        m_drags->drag();
        if (releaseFirst)
            m_drags->release();
        ball().handleDroppedFiles({file});
        if (!releaseFirst)
            m_drags->release();
        wait(7.9);
        EXPECT_TRUE(shown()) << releaseFirst;
        // 7.9 + 0.1 = 8 s after the drop.
        wait(0.1);
        EXPECT_FALSE(shown()) << releaseFirst;
    }
    EXPECT_EQ(m_dropped, (QList<QList<QUrl>>{{file}, {file}}));
    ball().handleDroppedFiles({file});
    EXPECT_FALSE(shown()) << "a drop with the drag window closed changes nothing";

    // A sign-out during a drag: the monitor goes, the window closes, the ball hides.
    m_drags->press();
    m_drags->drag();
    ASSERT_TRUE(shown());
    makeAvailable(false);
    EXPECT_FALSE(ball().hasDragMonitor());
    EXPECT_FALSE(ball().isDragWindowOpen());
    EXPECT_FALSE(shown());
    EXPECT_GE(m_drags->stops, 1);
}

// Only active transfers count: a paused upload leaves the ball hidden, a waiting one shows it.
TEST_F(FloatingUploadBallTest, TransfersShowTheBallInTheDragMode)
{
    loadUploads({upload(QStringLiteral("u1"), UpStatus::paused)});
    makeAvailable();
    EXPECT_FALSE(shown());
    uploads().updateTask(QStringLiteral("u1"), [](czk::UploadTaskState &t) { t.status = UpStatus::waiting; });
    // Changes reach the ball's model after a pause of 100 ms, so the clock has to pass it first.
    wait(0.1);
    EXPECT_EQ(ball().model().activeLineCount(), 1);
    EXPECT_TRUE(shown());
    uploads().updateTask(QStringLiteral("u1"), [](czk::UploadTaskState &t) { t.status = UpStatus::paused; });
    wait(0.1);
    // Without a drag there is no 1.2 s of grace: the ball goes with the refresh that finds no
    // active line.
    EXPECT_FALSE(shown());
}

TEST_F(FloatingUploadBallTest, TheMenuHidesForTheSessionOrForGood)
{
    m_defaults->set(FloatingUploadBallController::kMode.key(), QStringLiteral("always"));
    makeAvailable();
    ball().hideForSession();
    EXPECT_FALSE(shown());
    // setMode() leaves the session's hide in force, applyMode() lifts it. A caller that only
    // re-reads the settings must use the first, or a ball the user has hidden would come back.
    ball().setMode(Mode::always);
    ball().updateVisibility();
    EXPECT_FALSE(shown()) << "a re-read of the mode keeps the session hide";
    ball().applyMode(Mode::always);
    EXPECT_TRUE(shown()) << "choosing a mode shows it again";

    ball().hidePermanently();
    EXPECT_FALSE(shown());
    EXPECT_EQ(ball().mode(), Mode::off);
    EXPECT_EQ(m_defaults->string(FloatingUploadBallController::kMode.key()), QStringLiteral("off"));
    // One notice in all for the calls above.
    EXPECT_EQ(m_preferenceNotices, 1);
    ball().quit();
    EXPECT_EQ(m_quits, 1);
}

// The program's ball, as the environment makes it, quits through the application's one way of
// quitting: the delegate's termination, which ends the event loop once nothing is left to save.
TEST_F(FloatingUploadBallTest, TheProgramsBallQuitsThroughTheApplicationsTermination)
{
    int quits = 0;
    AppDelegate::Dependencies dependencies;
    dependencies.defaults = m_defaults.get();
    // Counting takes the place of quitting, so the test process goes on.
    dependencies.quit = [&] { ++quits; };
    // The delegate has to exist before the ball is asked to quit. This is the environment's own
    // ball, not the fixture's, and nothing here sets its onQuit.
    AppDelegate delegate(std::move(dependencies));
    env().floatingUploadBall().quit();
    EXPECT_EQ(quits, 1);
}

// Taking a drop and handing it on are separate: the result says whether the drop is accepted,
// while only local files are sent to the listeners, in the order they were dropped.
TEST_F(FloatingUploadBallTest, DropsHandOnFileURLsInOrder)
{
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/tmp/c.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))};
    EXPECT_TRUE(ball().acceptDrop(files));
    EXPECT_TRUE(ball().acceptDrop({QUrl(QStringLiteral("https://example.com/page"))})) << "web links are taken";
    EXPECT_FALSE(ball().acceptDrop({})) << "text brings no URL and is refused";
    EXPECT_EQ(m_dropped, QList<QList<QUrl>>{files}) << "web links hand nothing on";
}

TEST_F(FloatingUploadBallTest, TheModelCondensesBothEngines)
{
    loadUploads({upload(QStringLiteral("u1"), UpStatus::paused), upload(QStringLiteral("u2"), UpStatus::paused)});
    loadDownloads({download(QStringLiteral("d1"), DownStatus::paused), download(QStringLiteral("d2"), DownStatus::paused)});
    FloatingUploadBallModel &model = ball().model();
    wait(0.1);
    EXPECT_EQ(model.activeLineCount(), 0);
    // Paused transfers give no status at all, rather than an empty text.
    EXPECT_FALSE(model.uploadStatus());

    struct Case {
        UpStatus u1, u2;
        DownStatus d1;
        std::optional<QString> upload, download;
    };
    // Read downwards, the cases rank the upload states: preparing comes before running, running
    // before hashing, hashing before waiting, and a paused task is passed over. So with one file
    // hashing and one running the line says 上传中.
    const Case cases[] = {
        {UpStatus::preparing, UpStatus::running, DownStatus::paused, QStringLiteral("创建目录结构中…"), std::nullopt},
        {UpStatus::hashing, UpStatus::running, DownStatus::waiting, QStringLiteral("上传中"), QStringLiteral("排队中")},
        {UpStatus::hashing, UpStatus::waiting, DownStatus::running, QStringLiteral("计算SHA1"), QStringLiteral("下载中")},
        {UpStatus::waiting, UpStatus::paused, DownStatus::preparing, QStringLiteral("排队中"), QStringLiteral("正在计算文件列表…")},
    };
    for (const Case &c : cases) {
        uploads().updateTask(QStringLiteral("u1"), [&](czk::UploadTaskState &t) { t.status = c.u1; });
        uploads().updateTask(QStringLiteral("u2"), [&](czk::UploadTaskState &t) { t.status = c.u2; });
        downloads().updateTask(QStringLiteral("d1"), [&](czk::DownloadTaskState &t) { t.status = c.d1; });
        // The three updates above fall into one pause, so one refresh sees them together.
        wait(0.1);
        EXPECT_EQ(model.uploadStatus(), c.upload);
        EXPECT_EQ(model.downloadStatus(), c.download);
        // The uploads are active in all four cases, so the download alone decides between one line
        // and two.
        EXPECT_EQ(model.activeLineCount(), c.download ? 2 : 1);
    }
}

TEST_F(FloatingUploadBallTest, ABurstOfChangesRefreshesOnce100MsAfterItsLast)
{
    loadDownloads({download(QStringLiteral("d1"), DownStatus::paused)});
    FloatingUploadBallModel &model = ball().model();
    // Lets the refresh caused by loading the tasks happen first, so that the count taken next is
    // steady.
    wait(1);
    const int before = model.refreshCount();
    // Ten changes 5 ms apart, 45 ms in all. Each puts the refresh off again, so it is measured
    // from the last one.
    for (int i = 0; i < 10; ++i) {
        if (i > 0)
            wait(0.005);
        downloads().updateTask(QStringLiteral("d1"), [i](czk::DownloadTaskState &t) { t.receivedBytes = i; });
    }
    wait(0.099);
    EXPECT_EQ(model.refreshCount(), before);
    // 99 + 2 = 101 ms after the last change the refresh has run, once for all ten.
    wait(0.002);
    EXPECT_EQ(model.refreshCount(), before + 1);
    wait(1);
    EXPECT_EQ(model.refreshCount(), before + 1);
}

TEST(FloatingUploadBallModel, LinesAndTexts)
{
    EXPECT_FALSE(FloatingUploadBallModel::isLineActive(0, std::nullopt));
    // A number above zero or a status text is enough to make a line active; neither needs the
    // other.
    EXPECT_TRUE(FloatingUploadBallModel::isLineActive(1, std::nullopt));
    EXPECT_TRUE(FloatingUploadBallModel::isLineActive(0, QStringLiteral("排队中")));
    // Cut, not rounded: 42.9 stays 42, so a transfer does not claim more than it has done.
    EXPECT_EQ(FloatingUploadBallModel::percentText(0.429), QStringLiteral("42%"));
    EXPECT_EQ(FloatingUploadBallModel::percentText(1.5), QStringLiteral("100%"));
    // NaN passes through ordinary comparisons as false, so it needs an answer of its own.
    EXPECT_EQ(FloatingUploadBallModel::percentText(std::nan("")), QStringLiteral("0%"));
    EXPECT_TRUE(FloatingUploadBallModel::speedText(2048).endsWith(QStringLiteral("/s")));
}

TEST(FloatingBallBatchProgress, AbsentWithoutBytesAndAtMostOne)
{
    // With no bytes to transfer there is no fraction, which avoids dividing zero by zero.
    EXPECT_FALSE((czk::TransferBatchProgress{0, 0}.fraction()));
    // 150 of 100 would be 1.5; the result is held at 1.
    EXPECT_EQ((czk::TransferBatchProgress{150, 100}.fraction()), 1.0);
}

// ---- the panel on the desktop

// Without a compositing manager the X server draws the panel's transparent pixels black: the
// panel is then cut to the pill's rounded outline over a white ground. With one it stays whole
// and transparent, for the pill's soft edge and shadow.
TEST_F(FloatingUploadBallTest, WithoutBlendingThePanelIsCutToThePill)
{
    m_defaults->set(FloatingUploadBallController::kMode.key(), QStringLiteral("always"));
    // Captured by reference below, so the test can switch the compositing manager on later without
    // a new ball.
    bool blends = false;
    ball().blendsTranslucency = [&blends] { return blends; };
    makeAvailable();
    QQuickWindow *panel = ball().panel();
    ASSERT_NE(panel, nullptr);
    // Its clear colour stays transparent: changed after the window is made, the scene graph
    // would have to draw on another visual and draws nothing.
    EXPECT_EQ(panel->color(), QColor(Qt::transparent));
    struct Point {
        QPoint at;
        bool inside;
        const char *what;
    };
    // The pill sits 4 px inside the 176 by 48 panel, so its box runs from (4, 4) to (171, 43). The
    // points probe both sides of that edge; the box's own corners are outside because the ends are
    // round.
    const Point oneLine[] = {
        {{0, 0}, false, "the panel's corner"},          {{175, 47}, false, "the opposite corner"},
        {{4, 4}, false, "the pill's box corner"},        {{10, 5}, false, "outside the rounded corner"},
        {{171, 43}, false, "the pill's far box corner"}, {{2, 24}, false, "left of the pill"},
        {{88, 24}, true, "the pill's middle"},           {{5, 24}, true, "its left end"},
        {{24, 5}, true, "its top edge"},                 {{88, 43}, true, "its bottom edge"},
    };
    for (const Point &p : oneLine)
        EXPECT_EQ(panel->mask().contains(p.at), p.inside) << p.what;
    // What is drawn is the white pill, also where the outline leaves the corners of the shape.
    settle();
    const QImage drawn = panel->grabWindow();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.pixelColor(150, 38), QColor(Qt::white)) << "the pill";
    // The mask cuts the window on the screen, not the picture grabbed from it, so this pixel can
    // be read although it lies outside the shape.
    EXPECT_EQ(drawn.pixelColor(0, 0), QColor(Qt::white)) << "a white ground where the outline leaves the shape's corners";

    // Two lines make the panel taller, and its shape with it.
    loadUploads({upload(QStringLiteral("u1"), UpStatus::waiting)});
    loadDownloads({download(QStringLiteral("d1"), DownStatus::paused)});
    uploads().updateTask(QStringLiteral("u1"), [](czk::UploadTaskState &t) { t.status = UpStatus::waiting; });
    downloads().updateTask(QStringLiteral("d1"), [](czk::DownloadTaskState &t) { t.status = DownStatus::waiting; });
    wait(0.1);
    ASSERT_EQ(panel->size(), QSize(176, 64));
    // The panel is now 64 high and the pill ends 4 px above its bottom: y = 58 is inside, y = 61
    // below it.
    EXPECT_TRUE(panel->mask().contains(QPoint(88, 58)));
    EXPECT_FALSE(panel->mask().contains(QPoint(88, 61)));

    // Files hovering grow the pill by 2.5 %: its shape grows with it.
    const QRegion hovered = FloatingUploadBallController::pillShape(QSize(176, 48), true);
    // 2.5 % of the pill's 168 px is 4.2, about 2.1 at either end. The left edge moves from 4 to
    // about 1.9, so x = 3 is covered only while files hover.
    EXPECT_TRUE(hovered.contains(QPoint(3, 24)));
    EXPECT_FALSE(FloatingUploadBallController::pillShape(QSize(176, 48), false).contains(QPoint(3, 24)));

    // A compositing manager started meanwhile: shown again, the panel is whole and transparent.
    blends = true;
    // Blending is asked about when the panel is shown, so the ball is hidden and shown again to
    // take up the change.
    ball().applyMode(Mode::off);
    ball().applyMode(Mode::always);
    ASSERT_TRUE(shown());
    // An empty mask means no mask in Qt: the whole window is there, not none of it.
    EXPECT_TRUE(panel->mask().isEmpty());
    settle();
    EXPECT_NE(panel->grabWindow().pixelColor(0, 0), QColor(Qt::white)) << "no ground: the corners see the desktop again";
}

// The ball is named on the accessibility bus, and its actions are reached without a mouse: the
// pill is a button whose keys and accessible actions open its menu under it.
TEST_F(FloatingUploadBallTest, TheKeyboardAndScreenReadersReachItsMenu)
{
    m_defaults->set(FloatingUploadBallController::kMode.key(), QStringLiteral("always"));
    ball().blendsTranslucency = [] { return true; };
    // Called before the ball is available, so there is no panel shown for the menu to open under.
    ball().showMenuAtPanel();
    EXPECT_FALSE(ball().menu(ColorScheme::light)->isVisible()) << "no menu for a hidden ball";
    makeAvailable();
    QQuickWindow *panel = ball().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), QStringLiteral("悬浮球"));
    // A shown ball is named anew in another language, on the bus and to the window manager.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(panel->title(), QStringLiteral("Transfer Ball"));
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(panel);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Transfer Ball"));
    // The language is shared by the whole program, so it is set back; the texts checked below are
    // Chinese.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(panel->title(), QStringLiteral("悬浮球"));
    settle();
    // Taken from the window instead of by name, so the test also shows that the pill receives the
    // keys.
    QQuickItem *pill = panel->activeFocusItem();
    ASSERT_NE(pill, nullptr) << "the pill has the panel's keyboard";
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(pill);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("拖拽至此上传"));

    QMenu *menu = ball().menu(ColorScheme::light);
    // Keys go to the pill itself: the menu, once shown, keeps the application's focus here, where
    // no window manager hands the panel back its keyboard.
    const auto press = [pill](Qt::Key key) {
        // Both halves of the stroke are sent, so it makes no difference to the test which of them
        // the pill acts on. sendEvent() delivers at once.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pill, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pill, &up);
    };
    // Four ways that must lead to the same menu: three keys, and the press action a screen reader
    // would call.
    const std::pair<const char *, std::function<void()>> openers[] = {
        {"Space", [&] { press(Qt::Key_Space); }},
        {"Return", [&] { press(Qt::Key_Return); }},
        {"the menu key", [&] { press(Qt::Key_Menu); }},
        {"the press action", [&] { face->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }},
    };
    for (const auto &[what, open] : openers) {
        open();
        settle();
        EXPECT_TRUE(menu->isVisible()) << what;
        // Separators are actions too, but have no text to compare.
        const QStringList titles = [&] {
            QStringList texts;
            for (QAction *item : menu->actions())
                if (!item->isSeparator())
                    texts << item->text();
            return texts;
        }();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("本次隐藏悬浮球"), QStringLiteral("永久隐藏悬浮球"), QStringLiteral("退出程序")}))
            << what;
        // Closed before the next way is tried, or a menu left open would count as opened by it.
        menu->hide();
        settle();
    }
    // Shown, the menu is a child of the application on the accessibility tree (Qt lists no popup
    // window there), named, with its items; hidden, it leaves the tree.
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    // Looks only at the direct children of the application, where a screen reader would look for a
    // popup.
    const auto menusOnTree = [application] {
        QList<QAccessibleInterface *> menus;
        for (int i = 0; i < application->childCount(); ++i) {
            QAccessibleInterface *child = application->child(i);
            if (child && child->role() == QAccessible::PopupMenu)
                menus << child;
        }
        return menus;
    };
    EXPECT_TRUE(menusOnTree().isEmpty());
    ball().showMenuAtPanel();
    settle();
    ASSERT_TRUE(menu->isVisible());
    const QList<QAccessibleInterface *> menus = menusOnTree();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(QAccessible::Name), QStringLiteral("悬浮球菜单"));
    // Parent, index and child list must agree, because assistive programs walk the tree both ways.
    // The menu is added after the application's other children.
    EXPECT_EQ(menus[0]->parent(), application);
    EXPECT_EQ(application->indexOfChild(menus[0]), application->childCount() - 1);
    QStringList items;
    for (int i = 0; i < menus[0]->childCount(); ++i)
        if (menus[0]->child(i)->role() == QAccessible::MenuItem)
            items << menus[0]->child(i)->text(QAccessible::Name);
    EXPECT_EQ(items, (QStringList{QStringLiteral("本次隐藏悬浮球"), QStringLiteral("永久隐藏悬浮球"), QStringLiteral("退出程序")}));
    menu->hide();
    settle();
    EXPECT_TRUE(menusOnTree().isEmpty());

    // It opens with the keys on its first item, which Return chooses: the ball hides for the
    // session.
    ball().showMenuAtPanel();
    settle();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text(), QStringLiteral("本次隐藏悬浮球"));
    QTest::keyClick(menu, Qt::Key_Return);
    settle();
    // The hide is for the session only, so this flag is set, as when hideForSession() is called.
    EXPECT_TRUE(ball().hiddenForSession());
    EXPECT_FALSE(shown());
}

// ---- placement

TEST(FloatingUploadBallPlacement, RestoredOrigin)
{
    // Each area pairs the screen's full rectangle with the part left free by desktop panels. The
    // first screen loses its top 32 px, the second nothing.
    const QList<ScreenArea> screens{{QRectF(0, 0, 1920, 1080), QRectF(0, 32, 1920, 1048)},
                                    {QRectF(1920, 0, 1280, 1024), QRectF(1920, 0, 1280, 1024)}};
    const QSizeF size(176, 48);
    struct Case {
        const char *name;
        std::optional<QPointF> saved;
        QPointF origin;
    };
    // First run: x = 1716 and y = 1004. On the second screen 3100 + 176 = 3276 passes the edge at
    // 3200, so x becomes 3024. A position on no screen is moved into the first screen's free part,
    // to (0, 1032).
    const Case cases[] = {
        {"first run: 28 px in from the bottom-right", std::nullopt, {1920 - 176 - 28, 1080 - 48 - 28}},
        {"inside: kept", QPointF(500, 400), {500, 400}},
        {"on the second screen, pulled in from its right edge", QPointF(3100, 500), {3200 - 176, 500}},
        {"under the top panel", QPointF(100, 10), {100, 32}},
        {"off every screen: into the primary one", QPointF(-5000, 4000), {0, 1080 - 48}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatingUploadBallController::restoredOrigin(size, c.saved, screens), c.origin) << c.name;
    // Without a screen there is nothing to measure against, so the saved position comes back
    // unchanged.
    EXPECT_EQ(FloatingUploadBallController::restoredOrigin(size, QPointF(7, 8), {}), QPointF(7, 8)) << "no screen";
    const QList<ScreenArea> tiny{{QRectF(0, 0, 100, 40), QRectF(0, 0, 100, 40)}};
    // The panel is wider and higher than the screen, so one side must stick out: x = -76 keeps the
    // right edge in, y = 0 the top.
    EXPECT_EQ(FloatingUploadBallController::restoredOrigin(size, QPointF(10, 10), tiny), QPointF(100 - 176, 0))
        << "too small: the right and the top edge win";
}

TEST(FloatingUploadBallPlacement, KeepOnScreen)
{
    const QList<ScreenArea> screens{{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1040)}};
    // 1800 + 176 = 1976 passes 1920 and 1000 + 64 = 1064 passes the free part's 1040, so the
    // origin moves to (1744, 976).
    EXPECT_EQ(FloatingUploadBallController::keepOnScreen(QRectF(1800, 1000, 176, 64), screens), QPointF(1920 - 176, 1040 - 64));
    EXPECT_EQ(FloatingUploadBallController::keepOnScreen(QRectF(300, 300, 176, 64), screens), QPointF(300, 300))
        << "a panel that fits stays";
    const QList<ScreenArea> tiny{{QRectF(0, 0, 100, 40), QRectF(0, 0, 100, 40)}};
    // The opposite choice to restoredOrigin(): here x = 0 keeps the left edge in and y = -24 the
    // bottom, so the two functions are not interchangeable on a small screen.
    EXPECT_EQ(FloatingUploadBallController::keepOnScreen(QRectF(50, 10, 176, 64), tiny), QPointF(0, 40 - 64))
        << "too small: the left and the bottom edge stay in";
}

// A position is valid only as a whole, so half of one or a value that is not finite reads as none
// saved. The second half starts a new ball from the stored values and moves its panel.
TEST_F(FloatingUploadBallTest, TheSavedPositionNeedsBothFiniteKeys)
{
    EXPECT_FALSE(ball().savedPosition());
    m_defaults->set(FloatingUploadBallController::kPositionX.key(), 100.0);
    EXPECT_FALSE(ball().savedPosition()) << "one key alone is no position";
    m_defaults->set(FloatingUploadBallController::kPositionY.key(), std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(ball().savedPosition()) << "not a finite number";
    m_defaults->set(FloatingUploadBallController::kPositionY.key(), 200.0);
    EXPECT_EQ(ball().savedPosition(), QPointF(100, 200));

    // The panel goes there, grows to two lines and remembers where the user moves it.
    m_defaults->set(FloatingUploadBallController::kMode.key(), QStringLiteral("always"));
    // The ball made above was built before the mode was stored.
    m_ball.reset();
    makeAvailable();
    QQuickWindow *panel = ball().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size(), QSize(176, 48));
    loadUploads({upload(QStringLiteral("u1"), UpStatus::waiting)});
    loadDownloads({download(QStringLiteral("d1"), DownStatus::paused)});
    uploads().updateTask(QStringLiteral("u1"), [](czk::UploadTaskState &t) { t.status = UpStatus::waiting; });
    downloads().updateTask(QStringLiteral("d1"), [](czk::DownloadTaskState &t) { t.status = DownStatus::waiting; });
    wait(0.1);
    EXPECT_EQ(panel->size(), QSize(176, 64));
    // Moves the window as a user's drag would; settle() lets the move arrive before the stored
    // values are read.
    panel->setPosition(40, 50);
    settle();
    EXPECT_EQ(m_defaults->doubleValue(FloatingUploadBallController::kPositionX.key()), 40);
    EXPECT_EQ(m_defaults->doubleValue(FloatingUploadBallController::kPositionY.key()), 50);
}

} // namespace
} // namespace quorvel::test

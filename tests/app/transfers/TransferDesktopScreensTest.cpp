// The transfer screens that float over the desktop, offscreen: the floating ball's pill with its
// prompt, lines, drops and menu; the shutdown countdown; a flight to the transfers entry.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/transfers/TransferFixture.h"

#include "Quorvel/features/transfers/FloatingUploadBallController.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/features/transfers/ShutdownCountdownPanel.h"
#include "Quorvel/features/transfers/TransferFlyCenter.h"
#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/ui/Palette.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QWindow>

namespace quorvel::test {
namespace {

using DownStatus = czk::DownloadTaskState::Status;
using UpStatus = czk::UploadTaskState::Status;

const QUrl kBallView(QStringLiteral("qrc:/Quorvel/features/transfers/FloatingUploadBallView.qml"));

// The controller runs over the base fixture's engines and defaults but on a manual clock of its
// own, so time on that clock passes when wait() advances it. Quits and handed-on drops are
// recorded here instead of acted on. A test loads its scene either through show() or from inline
// QML.
class FloatingBallScreenTest : public TransferModelTest {
protected:
    void SetUp() override
    {
        // The base goes first because the next line takes its engines and dereferences its
        // defaults.
        TransferModelTest::SetUp();
        m_ball = std::make_unique<FloatingUploadBallController>(uploads(), downloads(), *m_defaults, m_events, m_ballClock);
        // Counting replaces a real quit, so the test process goes on after the menu's quit action
        // is triggered.
        m_ball->onQuit = [this] { ++m_quits; };
        // Each signal adds one entry holding that drop's whole list, so a test can compare both
        // how many drops were handed on and the order inside each. The connection ends with
        // m_events, which belongs to the same fixture the lambda captures.
        QObject::connect(&m_events, &AppEvents::floatingBallDroppedFiles, &m_events,
                         [this](const std::shared_ptr<FloatingUploadDropRequest> &request) { m_dropped << request->urls; });
    }
    void TearDown() override
    {
        // The scene holds plain pointers to the controller and its model, so it goes before them.
        // The controller in turn refers to the base's engines and goes before the base is torn
        // down. Leaving this to the member destructors would be too late, since they run after
        // TearDown.
        m_harness.reset();
        m_ball.reset();
        TransferModelTest::TearDown();
    }
    // Loads the whole ball view and returns its root, or null when loading failed, which is why
    // callers assert on the result. Calling it again replaces the former harness.
    QQuickItem *show()
    {
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *view = m_harness->load(
            kBallView, {{QStringLiteral("model"), QVariant::fromValue(&m_ball->model())},
                        {QStringLiteral("controller"), QVariant::fromValue(m_ball.get())}});
        // The ball as the mouse meets it: its panel has the keyboard only when a person gives it.
        if (view)
            view->setFocus(false);
        return view;
    }
    // Advances the clock before settling, so that work which falls due at the new time is handled
    // before the caller looks at the result.
    void wait(double seconds)
    {
        m_ballClock->advance(seconds);
        settle();
    }
    // Engine statuses through the engines' bookkeeping, then the model's refresh.
    void activity(std::optional<UpStatus> up, std::optional<DownStatus> down)
    {
        // An empty optional leaves that task's status alone, so activity(nullopt, nullopt) just
        // lets time pass and refreshes. The ids are fixed: a test must have loaded "u1" or "d1"
        // before it passes a status for it.
        if (up)
            uploads().updateTask(QStringLiteral("u1"), [&](czk::UploadTaskState &t) { t.status = *up; });
        if (down)
            downloads().updateTask(QStringLiteral("d1"), [&](czk::DownloadTaskState &t) { t.status = *down; });
        wait(0.1);
        // The model has refreshed by now; the second settle is for the scene, which has still to
        // follow the model's new values.
        m_harness->settle();
    }
    // A drag of the mime data over the pill and its drop: whether the drop was taken.
    bool drop(QMimeData &mime)
    {
        // The events go straight to the window with sendEvent, which returns once they are
        // handled. Qt Quick passes a drop to the item that took the drag before it, so the enter
        // and the move have to precede it.
        QQuickWindow *window = m_harness->window();
        // The pill's centre is computed from its present rectangle, so the drop still hits it when
        // the pill has another size.
        const QPoint at = m_harness->sceneRect(m_harness->require(QStringLiteral("ballPill"))).center().toPoint();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &dropped);
        m_harness->settle();
        // The drop event lives on this stack frame, so its accepted flag can still be read after
        // the scene has settled.
        return dropped.isAccepted();
    }
    // A missing item counts as not visible, so this also suits items that are created on demand.
    // For an item that exists, isVisible() also reports false when a parent is hidden. text() is
    // stricter and requires the item.
    bool visible(const QString &name) { return m_harness->item(name) && m_harness->item(name)->isVisible(); }
    QString text(const QString &name) { return m_harness->require(name)->property("text").toString(); }

    std::shared_ptr<platform::ManualClock> m_ballClock = std::make_shared<platform::ManualClock>();
    AppEvents m_events;
    std::unique_ptr<FloatingUploadBallController> m_ball;
    std::unique_ptr<ScreenHarness> m_harness;
    QList<QList<QUrl>> m_dropped;
    int m_quits = 0;
};

TEST_F(FloatingBallScreenTest, DropsKeepTheirOrderTakeLinksAndRefuseText)
{
    ASSERT_TRUE(show());
    EXPECT_EQ(text(QStringLiteral("ballPrompt")), QStringLiteral("拖拽至此上传"));
    EXPECT_EQ(ScreenHarness::accessibleName(m_harness->root()), QStringLiteral("拖拽至此上传"));

    QMimeData files;
    // The names run 3, 1, 2, so sorting anywhere between the drop and the signal would show up in
    // the comparison at the end.
    const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/tmp/3.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/1.txt")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/2.txt"))};
    files.setUrls(urls);
    EXPECT_TRUE(drop(files));
    QMimeData links;
    links.setUrls({QUrl(QStringLiteral("https://example.com/a"))});
    EXPECT_TRUE(drop(links)) << "web links are taken";
    QMimeData plain;
    plain.setText(QStringLiteral("some words"));
    // A refused drop must also emit nothing: a third drop that was handed on would add an entry to
    // m_dropped.
    EXPECT_FALSE(drop(plain)) << "text is refused";
    EXPECT_EQ(m_dropped, QList<QList<QUrl>>{urls}) << "three files in order; the link handed nothing on";
}

TEST_F(FloatingBallScreenTest, ALineShowsItsStatusPercentageAndBar)
{
    // The line is loaded alone from inline QML, so its inputs are set by hand and no engine task
    // is needed. The harness is therefore made here and not by show().
    m_harness = std::make_unique<ScreenHarness>();
    ASSERT_TRUE(m_harness->loadQml(R"(
import QtQuick
import Quorvel
FloatingTransferActivityLine {
    width: 128
    direction: "上传"; arrow: "↑"; bytesPerSecond: 0; status: "排队中"; progress: 0.42; lineColor: Colors.ballLine
}
)",
                                   {{QStringLiteral("model"), QVariant::fromValue(&m_ball->model())}}));
    EXPECT_EQ(text(QStringLiteral("lineLabel")), QStringLiteral("排队中"));
    EXPECT_EQ(text(QStringLiteral("linePercent")), QStringLiteral("42%"));
    // The fill is a plain share of the line's width, 128 * 0.42 = 53.76, and the tolerance of 0.01
    // means it is not rounded to whole pixels.
    EXPECT_NEAR(m_harness->require(QStringLiteral("barFill"))->width(), 128 * 0.42, 0.01);

    m_harness->root()->setProperty("bytesPerSecond", 2048);
    // An invalid QVariant means that progress is unknown, which differs from 0: the percentage and
    // the bar both disappear instead of showing an empty bar.
    m_harness->root()->setProperty("progress", QVariant());
    m_harness->settle();
    // The expected speed comes from the model's own formatter, so this checks how the label is put
    // together and not how 2048 is written.
    EXPECT_EQ(text(QStringLiteral("lineLabel")), QStringLiteral("上传 ") + FloatingUploadBallModel::speedText(2048))
        << "moving: the direction and the speed in place of the status";
    EXPECT_FALSE(m_harness->require(QStringLiteral("linePercent"))->isVisible());
    EXPECT_FALSE(m_harness->require(QStringLiteral("lineBar"))->isVisible());
}

TEST_F(FloatingBallScreenTest, ThePillHoldsOneOrTwoLinesOrThePrompt)
{
    // Both tasks start paused, and a paused task has no line. The lines below appear one at a time
    // as activity() moves each task to another status.
    loadUploads({upload(QStringLiteral("u1"), UpStatus::paused)});
    loadDownloads({download(QStringLiteral("d1"), DownStatus::paused)});
    ASSERT_TRUE(show());
    activity(UpStatus::waiting, std::nullopt);
    ASSERT_TRUE(visible(QStringLiteral("uploadLine")));
    EXPECT_FALSE(visible(QStringLiteral("downloadLine")));
    EXPECT_FALSE(visible(QStringLiteral("ballPrompt")));
    // One line gives a pill 40 high and two lines give 56, so the second adds 16 while the width
    // stays at 168.
    EXPECT_EQ(m_harness->require(QStringLiteral("ballPill"))->size(), QSizeF(168, 40));
    m_harness->setLanguage(QStringLiteral("en"));
    // The status is read from the model with no wait() in between, so the language change alone
    // must have renewed it.
    EXPECT_EQ(m_ball->model().uploadStatus(), QStringLiteral("Queued")) << "a new language makes the status again";
    // Back to Chinese, because the prompts compared further down are the Chinese ones.
    m_harness->setLanguage(QStringLiteral("zh-Hans"));
    // The callback changes no status; it advances the clock and settles, so the model refreshes
    // before a variant is written.
    m_harness->writeVariants(QStringLiteral("FloatingBall-one-line"), [this] { activity(std::nullopt, std::nullopt); });

    activity(std::nullopt, DownStatus::running);
    EXPECT_TRUE(visible(QStringLiteral("downloadLine")));
    EXPECT_EQ(m_harness->require(QStringLiteral("ballPill"))->size(), QSizeF(168, 56));
    // The root is 8 higher than the pill it holds: 56 + 8 = 64.
    EXPECT_EQ(m_harness->root()->implicitHeight(), 64);
    m_harness->writeVariants(QStringLiteral("FloatingBall-two-lines"), [this] { activity(std::nullopt, std::nullopt); });

    // While files hover, the prompt replaces the lines.
    m_harness->root()->setProperty("isDropTargeted", true);
    m_harness->settle();
    EXPECT_EQ(text(QStringLiteral("ballPrompt")), QStringLiteral("松开即可上传"));
    // The upload is still waiting in the engine, so the line is hidden by the hover and not by a
    // change of activity.
    EXPECT_FALSE(visible(QStringLiteral("uploadLine")));
    EXPECT_EQ(ScreenHarness::accessibleName(m_harness->root()), QStringLiteral("松开即可上传"));
    m_harness->writeVariants(QStringLiteral("FloatingBall-release-to-upload"));
}

TEST_F(FloatingBallScreenTest, TheBarNeverDrawsThinnerThanTwoPixels)
{
    m_harness = std::make_unique<ScreenHarness>();
    // Three ways to fall below the minimum: 0.001 of 60 is 0.06 pixels, -1 would be a negative
    // width, and NaN compares false with every number, so a clamp written with plain comparisons
    // can let it through.
    for (double fraction : {0.001, -1.0, std::nan("")}) {
        ASSERT_TRUE(m_harness->loadQml(R"(
import QtQuick
import Quorvel
FloatingTransferProgressBar { width: 60; lineColor: Colors.ballLine }
)",
                                       {{QStringLiteral("fraction"), fraction}}));
        EXPECT_EQ(m_harness->require(QStringLiteral("barFill"))->width(), 2) << fraction;
    }
}

TEST_F(FloatingBallScreenTest, TheMenuHidesAndQuits)
{
    QQuickItem *view = show();
    ASSERT_TRUE(view);
    m_harness->writeVariants(QStringLiteral("FloatingBall-prompt"));
    // show() took the focus away, so the ring has to be absent until forceActiveFocus() below.
    EXPECT_FALSE(m_harness->require(QStringLiteral("ballFocusRing"))->isVisible());
    // With the keyboard, a ring inside the pill marks it.
    view->forceActiveFocus();
    m_harness->settle();
    EXPECT_TRUE(m_harness->require(QStringLiteral("ballFocusRing"))->isVisible());
    m_harness->writeVariants(QStringLiteral("FloatingBall-keyboard"));
    view->setFocus(false);
    // The menu in each scheme and text size (and language), as it opens over the ball.
    QDir().mkpath(QStringLiteral(QUORVEL_SCREENSHOT_DIR));
    // The font scale is shared by the whole process, so its level is kept here and put back after
    // the loops; otherwise later tests would run at the last level set.
    const int level = AppFontScale::shared().level();
    for (const QString &language : {QStringLiteral("zh-Hans"), QStringLiteral("en")}) {
        m_harness->setLanguage(language);
        for (int fontLevel : {1, 4}) {
            AppFontScale::shared().setLevel(fontLevel);
            for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
                // The menu is asked for again after each change of language, level or scheme, so
                // that its texts, font and palette match the present settings. grab() renders it
                // without it being shown on screen.
                QMenu *menu = m_ball->menu(scheme);
                menu->adjustSize();
                EXPECT_EQ(menu->palette().color(QPalette::Window), Palette::surface.resolve(scheme));
                menu->grab().save(QStringLiteral(QUORVEL_SCREENSHOT_DIR "/FloatingBall-menu-%1-%2-%3.png")
                                      .arg(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                      .arg(fontLevel)
                                      .arg(language));
            }
        }
        // The loop above ended at level 4, so this is the large size. It is kept as a number
        // because the next line lowers the level before the second reading.
        const int large = m_ball->menu(ColorScheme::light)->font().pixelSize();
        AppFontScale::shared().setLevel(1);
        EXPECT_GT(large, m_ball->menu(ColorScheme::light)->font().pixelSize()) << "the text size follows the level";
    }
    m_harness->setLanguage(QStringLiteral("zh-Hans"));
    AppFontScale::shared().setLevel(level);
    // Fetched once language and level are restored, since the titles below are Chinese. The same
    // pointer then serves all three triggers, so the menu has to outlive its own actions.
    QMenu *menu = m_ball->menu(ColorScheme::light);
    QStringList titles;
    for (QAction *action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("本次隐藏悬浮球"), QStringLiteral("永久隐藏悬浮球"), QStringLiteral("-"),
                                   QStringLiteral("退出程序")}));
    EXPECT_FALSE(menu->actions()[0]->icon().isNull());
    // The indices follow the title list above: 0 hides for this session, 1 hides for good, 2 is
    // the separator and 3 quits. An item added in between shifts the ones after it.
    menu->actions()[0]->trigger();
    EXPECT_TRUE(m_ball->hiddenForSession());
    menu->actions()[3]->trigger();
    EXPECT_EQ(m_quits, 1);
    menu->actions()[1]->trigger();
    EXPECT_EQ(m_ball->mode(), FloatingBallDisplayMode::off);
    menu->close();
}

// ---- the countdown

class CountdownScreenTest : public ::testing::Test {
protected:
    QQuickItem *show(int seconds, int leftover)
    {
        // The panel is presented before the view loads because the view takes its model, and
        // model() is null once the panel has closed. The first callback counts shutdowns and the
        // second counts cancels.
        m_panel.present(seconds, leftover, [this] { ++m_shutdowns; }, [this] { ++m_cancels; });
        m_harness = std::make_unique<ScreenHarness>();
        return m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/transfers/ShutdownCountdownView.qml")),
                               {{QStringLiteral("model"), QVariant::fromValue(m_panel.model())}});
    }
    // Declaration order matters: the panel is built from the clock, so the clock precedes it, and
    // the harness comes last so that the view is destroyed before the panel whose model it uses.
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    ShutdownCountdownPanel m_panel{m_clock};
    std::unique_ptr<ScreenHarness> m_harness;
    int m_shutdowns = 0;
    int m_cancels = 0;
};

TEST_F(CountdownScreenTest, ShowsTheSecondsAndTheLeftoverLine)
{
    ASSERT_TRUE(show(60, 3));
    EXPECT_EQ(m_harness->require(QStringLiteral("countdownSeconds"))->property("text").toString(),
              QStringLiteral("将在 60 秒后自动关机"));
    EXPECT_EQ(m_harness->require(QStringLiteral("countdownLeftover"))->property("text").toString(),
              QStringLiteral("另有 3 个任务失败或已暂停，不会继续传输。"));
    EXPECT_TRUE(m_harness->require(QStringLiteral("countdownLeftover"))->isVisible());
    EXPECT_EQ(m_harness->root()->implicitWidth(), 380);
    m_harness->writeVariants(QStringLiteral("ShutdownCountdown-leftover"));
    EXPECT_EQ(ScreenHarness::accessibleName(m_harness->require(QStringLiteral("countdownShutDown"))), QStringLiteral("立即关机"));
    // The clock is not advanced in this test, so the one shutdown comes from the button and not
    // from the countdown running out.
    m_harness->click(m_harness->require(QStringLiteral("countdownShutDown")));
    EXPECT_EQ(m_shutdowns, 1);
    EXPECT_EQ(m_panel.model(), nullptr) << "the panel closed";
}

TEST_F(CountdownScreenTest, EscapeCancelsOnceAndNoLeftoverHidesTheLine)
{
    // Zero seconds is raised to one, as the text below shows, so the countdown still leaves a
    // moment to cancel.
    ASSERT_TRUE(show(0, 0));
    EXPECT_EQ(m_harness->require(QStringLiteral("countdownSeconds"))->property("text").toString(),
              QStringLiteral("将在 1 秒后自动关机"));
    EXPECT_FALSE(m_harness->require(QStringLiteral("countdownLeftover"))->isVisible());
    // The second Escape arrives when the panel has already been cancelled and must not call back
    // again.
    m_harness->key(Qt::Key_Escape);
    m_harness->key(Qt::Key_Escape);
    EXPECT_EQ(m_cancels, 1);
    // Five seconds is well past the one-second countdown, so a timer that survived the cancel
    // would fire here and count a shutdown.
    m_clock->advance(5);
    settleEvents();
    EXPECT_EQ(m_shutdowns, 0);
}

// ---- flights

class TransferFlyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Window and pointer are functions that a test can swap between launches. The pointer is
        // given in global coordinates and does not depend on where the real mouse is.
        m_center.window = [this] { return &m_window; };
        m_center.pointer = [] { return QPointF(300, 200); };
    }
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    TransferFlyCenter m_center{m_clock};
    QWindow m_window;
};

TEST_F(TransferFlyTest, LaunchesNeedATargetAndAWindowAndLandOnce)
{
    m_center.launch(QStringLiteral("pdf"));
    EXPECT_TRUE(m_center.flights().isEmpty()) << "no target yet";
    m_center.targetRect = QRectF(10, 400, 180, 30);
    // The target is set now and the window is missing, so each of the two conditions is tried
    // without the other.
    m_center.window = [] { return nullptr; };
    m_center.launch(QStringLiteral("pdf"));
    EXPECT_TRUE(m_center.flights().isEmpty()) << "no window";

    m_center.window = [this] { return &m_window; };
    m_center.launch(QStringLiteral("pdf"));
    m_center.launch(QString());
    ASSERT_EQ(m_center.flights().size(), 2);
    EXPECT_NE(m_center.flights()[0].id, m_center.flights()[1].id);
    // Flights start in window coordinates, so the global pointer is mapped before comparing. Each
    // start may be shifted by up to 10 on either axis, hence a range and not an exact point.
    const QPointF pointer = m_window.mapFromGlobal(QPoint(300, 200));
    for (const auto &flight : m_center.flights()) {
        EXPECT_LE(std::abs(flight.from.x() - pointer.x()), 10);
        EXPECT_LE(std::abs(flight.from.y() - pointer.y()), 10);
    }
    EXPECT_EQ(m_center.flights()[1].ext, QString()) << "a folder flies with no extension";

    // A fresh random id matches neither flight. It is passed as text without braces, the form that
    // land() is given.
    m_center.land(QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_EQ(m_center.flights().size(), 2);
    EXPECT_EQ(m_center.landings(), 0) << "an unknown flight changes nothing";
    // Both flights were launched at the same clock time, so one step of 0.6 seconds ends both. No
    // overlay is loaded here, so landing does not depend on anything being drawn.
    m_clock->advance(0.6);
    settleEvents();
    EXPECT_TRUE(m_center.flights().isEmpty());
    EXPECT_EQ(m_center.landings(), 2);
}

TEST_F(TransferFlyTest, TheOverlayDrawsAFlightMidWay)
{
    m_center.targetRect = QRectF(20, 300, 160, 30);
    // Without the random shift the flight starts exactly at the pointer, which the midpoint below
    // relies on.
    m_center.jitter = [] { return 0.0; };
    // Mapping the point to global undoes the mapping done at launch, so the flight starts at (360,
    // 40) wherever the window lies.
    m_center.pointer = [this] { return QPointF(m_window.mapToGlobal(QPoint(360, 40))); };
    // The launch comes before the scene is loaded, so the overlay must also draw flights that were
    // already in the list. The clock stays still, which keeps this one in the air.
    m_center.launch(QStringLiteral("pdf"));
    ScreenHarness harness;
    ASSERT_TRUE(harness.loadQml(R"(
import QtQuick
import Quorvel
Rectangle {
    id: page
    required property TransferFlyCenter center
    implicitWidth: 420; implicitHeight: 360
    color: Colors.windowBackground
    TransferFlyOverlay { anchors.fill: parent; center: page.center }
}
)",
                                {{QStringLiteral("center"), QVariant::fromValue(&m_center)}}));
    const QString id = m_center.flights()[0].id.toString(QUuid::WithoutBraces);
    QQuickItem *flight = harness.require(QStringLiteral("flight-") + id);
    // The duration is set to zero before travelled is written, so half way is a fixed position and
    // not one reached over time.
    flight->setProperty("duration", 0);
    flight->setProperty("travelled", 0.5);
    harness.settle();
    const QPointF centre = harness.sceneRect(flight).center();
    // The target's centre is 20 + 160 / 2 = 100 across and 300 + 30 / 2 = 315 down. Half way from
    // (360, 40) is therefore (230, 177.5).
    EXPECT_NEAR(centre.x(), (360 + 100) / 2.0, 1);
    EXPECT_NEAR(centre.y(), (40 + 315) / 2.0, 1);
    // The page has one child, the overlay, so index 0 finds it. An item put before it in the QML
    // would be checked in its place.
    EXPECT_FALSE(harness.root()->childItems()[0]->isEnabled()) << "the overlay takes no input";
    harness.writeVariants(QStringLiteral("TransferFly-mid-way"));
}

} // namespace
} // namespace quorvel::test

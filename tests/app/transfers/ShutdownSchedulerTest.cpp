/*
 * Checks, on simulated time, how the program powers the computer off once transfers have ended.
 * The fixture moves task statuses in the real engines, advances a manual clock, and reads back the
 * scheduler's phase, the countdown's model, the recorded alerts and the number of power-off
 * requests. A usual run goes from armed to settling to a countdown, and then to a power-off, a
 * cancel or a refusal. Two further groups stand apart from the fixture: one counts a bare panel
 * down, the other sends requests to a fake login service over a private D-Bus daemon.
 */
#include "tests/app/transfers/TransferFixture.h"

#include "Quorvel/features/transfers/ShutdownScheduler.h"
#include "Quorvel/foundation/ui/ApplicationHost.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/harness/ViewFailureNotices.h"
#include "tests/app/transfers/FakeLogind.h"

#include <QDBusConnection>
#include <QProcess>

namespace quorvel::test {
namespace {

using DownStatus = czk::DownloadTaskState::Status;
using UpStatus = czk::UploadTaskState::Status;
using Arming = czk::ShutdownAfterTransferArming;

// The system's answers, scripted; every request counted.
class ScriptedPower : public SystemPower {
public:
    // Governs both requests below: while it is set, powering off answers with `refusal` and the
    // probe answers not ok.
    bool refuse = false;
    // How powering off fails when refused.
    SystemRequestOutcome refusal{.ok = false, .errorNumber = 9};
    int powerOffs = 0;
    int probes = 0;
    void powerOff(Answer answered) override
    {
        // Counted before the answer, which is given inside this very call, so code reacting to the
        // answer already sees the new total.
        ++powerOffs;
        answered(refuse ? refusal : SystemRequestOutcome{.ok = true});
    }
    void canPowerOff(Answer answered) override
    {
        ++probes;
        answered({.ok = !refuse});
    }
};

// The scheduler over the environment's real engines, whose task statuses the tests move through
// the engines' own bookkeeping, as their transfers do. Its waits sleep on a clock of its own.
class ShutdownSchedulerTest : public TransferModelTest {
protected:
    void SetUp() override
    {
        // The base comes first because the scheduler is built over the engines and defaults that
        // the base fixture supplies.
        TransferModelTest::SetUp();
        m_power = std::make_shared<ScriptedPower>();
        m_scheduler = std::make_unique<ShutdownScheduler>(uploads(), downloads(), *m_defaults, m_clock2, m_power);
        // An empty factory lets the countdown run as a bare model with no window. That differs
        // from a factory that returns null, which counts as a panel that failed to show and ends
        // the countdown.
        m_scheduler->panel().setWindowFactory({});
        // Stands in for the user: the alert is recorded and answered at once with `m_alertAnswer`,
        // so no dialog opens and a test can compare the texts afterwards.
        m_scheduler->setAlertPresenter([this](Alert alert) -> QCoro::Task<std::optional<int>> {
            m_alerts.push_back(alert);
            co_return m_alertAnswer;
        });
    }
    void TearDown() override
    {
        // The reverse of SetUp: the scheduler goes while the engines it was built over still
        // exist, and before the members its presenter reaches through `this`.
        m_scheduler.reset();
        TransferModelTest::TearDown();
    }

    void setDown(const QString &id, DownStatus status)
    {
        downloads().updateTask(id, [status](czk::DownloadTaskState &t) { t.status = status; });
    }
    // Differs by one letter's case from GoogleTest's SetUp; this one moves an upload to a status.
    void setUp(const QString &id, UpStatus status)
    {
        uploads().updateTask(id, [status](czk::UploadTaskState &t) { t.status = status; });
    }
    void wait(double seconds)
    {
        // Advancing the clock makes sleeps due, and settling lets the code waiting on them run
        // before the caller checks anything. No real second passes.
        m_clock2->advance(seconds);
        settle();
    }
    // Null whenever no countdown is present, which is how the tests tell that it has not begun or
    // has ended.
    ShutdownCountdownModel *countdown() { return m_scheduler->panel().model(); }
    // The phase is a variant, so being in a phase means holding that alternative, for example
    // `in<Arming::Armed>()`.
    template<typename P>
    bool in() const
    {
        return std::holds_alternative<P>(m_scheduler->arming().phase);
    }
    // Tells refresh waits from other sleeps on the same clock by their length alone. The exact
    // comparison of doubles relies on the scheduler sleeping for the very constant named here.
    int refreshSleeps() const
    {
        int n = 0;
        for (double s : m_clock2->sleepLog())
            n += s == ShutdownScheduler::kRefreshDelay;
        return n;
    }
    // One running download and the one-time switch on: armed.
    void armWithRunningDownload()
    {
        // Loaded as paused and then set running, so that the start of work reaches the scheduler
        // as a status change in the engine.
        loadDownloads({download(QStringLiteral("d1"), DownStatus::paused)});
        setDown(QStringLiteral("d1"), DownStatus::running);
        // Lets the refresh caused by loading and starting run out, so that a later change begins a
        // new second of its own.
        wait(1);
        m_defaults->set(ShutdownScheduler::kOnce.key(), true);
        // Called without arguments, it goes by the stored switches, one of which has just been
        // set.
        m_scheduler->reevaluate();
        ASSERT_TRUE(in<Arming::Armed>());
    }
    // Armed, the download finishes and the countdown follows the quiet time.
    void reachCountdown()
    {
        armWithRunningDownload();
        setDown(QStringLiteral("d1"), DownStatus::completed);
        // Two waits for two stages: one second until the refresh notices the finished download,
        // then 3.2 s until the re-check that shows the countdown.
        wait(1);
        wait(3.2);
        ASSERT_NE(countdown(), nullptr);
    }

    std::shared_ptr<platform::ManualClock> m_clock2 = std::make_shared<platform::ManualClock>();
    // Shared with the scheduler, so a test can script answers and read the counters while the
    // scheduler uses the same object.
    std::shared_ptr<ScriptedPower> m_power;
    std::unique_ptr<ShutdownScheduler> m_scheduler;
    std::vector<Alert> m_alerts;
    std::optional<int> m_alertAnswer = 1;
};

TEST_F(ShutdownSchedulerTest, ABurstOfChangesRefreshesOnceASecondAfterItsFirst)
{
    armWithRunningDownload();
    // Arming has already slept for a refresh; clearing the log leaves just the burst to be
    // counted.
    m_clock2->clearSleepLog();
    // Nine changes 0.1 s apart take the clock to 0.9 s after the first. The completion joins the
    // refresh already pending, which runs at 1.0 s. Had every change restarted the delay, the
    // phase would still be Armed then.
    for (int i = 0; i < 9; ++i) {
        downloads().updateTask(QStringLiteral("d1"), [i](czk::DownloadTaskState &t) { t.receivedBytes = i; });
        wait(0.1);
    }
    setDown(QStringLiteral("d1"), DownStatus::completed);
    EXPECT_TRUE(in<Arming::Armed>()) << "no refresh before the second is over";
    wait(0.1);
    EXPECT_TRUE(in<Arming::Settling>());
    EXPECT_EQ(refreshSleeps(), 1);
}

TEST_F(ShutdownSchedulerTest, TheCountdownFollowsThreeQuietSecondsAndNewWorkCallsItOff)
{
    armWithRunningDownload();
    setDown(QStringLiteral("d1"), DownStatus::completed);
    wait(1);
    ASSERT_TRUE(in<Arming::Settling>());
    // Stops 0.2 s short of the re-check, to pin down that the countdown does not come early.
    wait(3.0);
    EXPECT_EQ(countdown(), nullptr) << "no countdown during the quiet time";
    wait(0.2);
    ASSERT_NE(countdown(), nullptr) << "the re-check 3.2 s after the refresh shows it";
    EXPECT_EQ(countdown()->remaining(), 60);
    EXPECT_EQ(countdown()->leftoverCount(), 0);
    EXPECT_TRUE(m_log.contains(QStringLiteral("传输已静止，弹出关机倒计时")));

    // A paused task resumed while it shows takes it down.
    loadUploads({upload(QStringLiteral("u1"), UpStatus::paused)});
    // Another full refresh and re-check, 4.2 s in all, passes with the paused upload loaded, and a
    // countdown is still there. Idle tasks do not count as work; the resume below does.
    wait(1);
    wait(3.2);
    ASSERT_NE(countdown(), nullptr);
    setUp(QStringLiteral("u1"), UpStatus::running);
    wait(1);
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_TRUE(in<Arming::Armed>());
    EXPECT_EQ(m_power->powerOffs, 0);
}

TEST_F(ShutdownSchedulerTest, WorkStartingWithinTheQuietTimeRearms)
{
    armWithRunningDownload();
    loadUploads({upload(QStringLiteral("u1"), UpStatus::paused)});
    // Uses up the refresh caused by loading the upload, so the completion below gets a full second
    // of its own.
    wait(1);
    setDown(QStringLiteral("d1"), DownStatus::completed);
    wait(1);
    ASSERT_TRUE(in<Arming::Settling>());
    // The upload starts 1 s into the quiet time and its refresh comes at 2 s, ahead of the
    // re-check at 3.2 s. The phase therefore returns to Armed with no countdown shown in between.
    wait(1);
    setUp(QStringLiteral("u1"), UpStatus::running);
    wait(1);
    EXPECT_TRUE(in<Arming::Armed>());
    // Goes far beyond the 3.2 s re-check, so a leftover one from the abandoned quiet time would
    // show itself here.
    wait(10);
    EXPECT_EQ(countdown(), nullptr);
}

TEST_F(ShutdownSchedulerTest, SwitchingBothOffTakesTheCountdownDown)
{
    reachCountdown();
    // Takes effect within the call: the checks follow without any wait.
    m_scheduler->reevaluate(false, false);
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_TRUE(in<Arming::Disabled>());
}

TEST_F(ShutdownSchedulerTest, CancellingClearsTheOneTimeSwitchAndThePermanentOneRearms)
{
    reachCountdown();
    countdown()->cancel();
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_FALSE(m_defaults->boolValue(ShutdownScheduler::kOnce.key()));
    EXPECT_TRUE(in<Arming::Disabled>());

    // The cancel left the scheduler disabled, so the second half starts afresh with the permanent
    // switch alone and a new task.
    m_defaults->set(ShutdownScheduler::kAlways.key(), true);
    m_scheduler->reevaluate();
    loadDownloads({download(QStringLiteral("d2"), DownStatus::paused)});
    setDown(QStringLiteral("d2"), DownStatus::running);
    wait(1);
    setDown(QStringLiteral("d2"), DownStatus::completed);
    wait(1);
    wait(3.2);
    ASSERT_NE(countdown(), nullptr);
    countdown()->cancel();
    // After a cancel the phase waits for new work instead of returning to Settling; otherwise the
    // still idle tasks would bring the same countdown straight back.
    EXPECT_TRUE(in<Arming::WaitingForWork>()) << "the permanent switch stays armed";
    EXPECT_TRUE(m_defaults->boolValue(ShutdownScheduler::kAlways.key()));
}

TEST_F(ShutdownSchedulerTest, TheCountdownCountsPausedAndFailedTasksAsLeftOver)
{
    loadUploads({upload(QStringLiteral("u1"), UpStatus::paused), upload(QStringLiteral("u2"), UpStatus::paused),
                 upload(QStringLiteral("u3"), UpStatus::completed)});
    armWithRunningDownload();
    setDown(QStringLiteral("d1"), DownStatus::failed);
    wait(1);
    wait(3.2);
    ASSERT_NE(countdown(), nullptr);
    // Two paused uploads and the failed download make 3; the completed upload is not left over.
    EXPECT_EQ(countdown()->leftoverCount(), 3);
}

TEST_F(ShutdownSchedulerTest, TheEndOfTheCountdownPowersOffOnce)
{
    reachCountdown();
    // Steps of one second let the countdown tick in turn: 59 of them bring 60 down to 1, and the
    // next one powers off.
    for (int i = 0; i < 59; ++i)
        wait(1);
    EXPECT_EQ(countdown()->remaining(), 1);
    EXPECT_EQ(m_power->powerOffs, 0);
    wait(1);
    EXPECT_EQ(m_power->powerOffs, 1);
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_FALSE(m_defaults->boolValue(ShutdownScheduler::kOnce.key()));
    EXPECT_TRUE(m_log.contains(QStringLiteral("关机请求成功")));
    // Longer than a whole countdown, so a second request from a rearmed scheduler would be caught.
    wait(70);
    EXPECT_EQ(m_power->powerOffs, 1);
}

// A countdown whose panel cannot show never powers off unseen: it ends as a cancel (the one-time
// switch goes off, the permanent one would rearm), and the user is told the panel cannot show.
TEST_F(ShutdownSchedulerTest, ACountdownWhosePanelCannotShowNeverPowersOff)
{
    // Replaces the empty factory from SetUp with one that is called and yields no window.
    m_scheduler->panel().setWindowFactory([](ShutdownCountdownModel *) -> QQuickWindow * { return nullptr; });
    armWithRunningDownload();
    setDown(QStringLiteral("d1"), DownStatus::completed);
    wait(1);
    wait(3.2);
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_FALSE(m_defaults->boolValue(ShutdownScheduler::kOnce.key()));
    EXPECT_TRUE(in<Arming::Disabled>());
    // Outlasts the 60 s the countdown would have run, proving that it was ended and not merely
    // hidden.
    wait(70);
    EXPECT_EQ(m_power->powerOffs, 0);
    EXPECT_TRUE(m_log.contains(QStringLiteral("关机倒计时面板无法显示")));
    // The notices are reached through free functions and not through the fixture, so this test
    // closes the one it caused.
    EXPECT_EQ(test::viewFailureNotices().size(), 1);
    test::closeViewFailureNotices();
}

// A refusal says in the system's own terms what stood in the way, and offers nothing to open.
TEST_F(ShutdownSchedulerTest, ARefusedShutdownClearsBothSwitchesAndExplains)
{
    // One way of failing with the alert text and log line expected for it. The last two cases
    // share a message, since the user can do nothing different about them, while their log lines
    // keep them apart.
    struct Case {
        const char *what;
        SystemRequestOutcome refusal;
        const char *message;
        const char *logged;
    };
    const Case cases[] = {
        {"logind refused",
         {.ok = false, .errorNumber = 9, .errorText = "org.freedesktop.DBus.Error.AccessDenied: not allowed"},
         "本系统的登录管理器（logind）拒绝了关机请求：当前用户没有关机的权限。如需自动关机，请联系系统管理员。",
         "关机请求失败，errorNumber=9"},
        {"no logind on the bus",
         {.ok = false, .errorNumber = 2, .errorText = "org.freedesktop.DBus.Error.ServiceUnknown: no login1"},
         "本系统的登录管理器（logind）不可用，Quorvel 无法自动关机。", "关机请求失败，errorNumber=2"},
        {"no system bus", {.made = false, .errorText = "no system bus"},
         "本系统的登录管理器（logind）不可用，Quorvel 无法自动关机。",
         "关机请求：无法向登录管理器发出请求（no system bus）"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_alerts.clear();
        m_log.clear();
        // reachCountdown turns on the one-time switch as well, so both are on when the refusal
        // comes and both must be found off afterwards.
        m_defaults->set(ShutdownScheduler::kAlways.key(), true);
        reachCountdown();
        m_power->refuse = true;
        m_power->refusal = c.refusal;
        m_alertAnswer = 0;
        // The counter runs on across the cases, so each is measured against its own start.
        const int before = m_power->powerOffs;
        // Skips the remaining seconds and asks for the shutdown at once; settling then lets the
        // answer and the alert be handled.
        countdown()->shutDown();
        settle();
        EXPECT_EQ(m_power->powerOffs, before + 1);
        EXPECT_FALSE(m_defaults->boolValue(ShutdownScheduler::kOnce.key()));
        EXPECT_FALSE(m_defaults->boolValue(ShutdownScheduler::kAlways.key()));
        EXPECT_TRUE(in<Arming::Disabled>());
        ASSERT_EQ(m_alerts.size(), 1u);
        EXPECT_EQ(m_alerts[0].title.text(), QStringLiteral("无法自动关机"));
        EXPECT_EQ(m_alerts[0].message.text(), QString::fromUtf8(c.message));
        // A single button that just acknowledges: there is no second one leading to any settings.
        ASSERT_EQ(m_alerts[0].buttons.size(), 1);
        EXPECT_EQ(m_alerts[0].buttons[0].title.text(), QStringLiteral("好"));
        EXPECT_TRUE(m_log.contains(QString::fromUtf8(c.logged))) << m_log.messages().join(u'\n').toStdString();
        EXPECT_TRUE(m_log.contains(QStringLiteral("关机请求被拒，复位开关并说明原因")));
        m_power->refuse = false;
    }
}

// The host the scheduler is handed: a window as its main window, its activations counted.
class WindowHost : public ApplicationHost {
public:
    // The window is borrowed; it belongs to the screen harness, which is declared before the host
    // in the test and so outlives it.
    explicit WindowHost(QWindow *window) : m_window(window) {}
    QWindow *mainWindow() const override { return m_window; }
    void activate() override { ++activations; }
    void terminate() override {}
    QList<czk::WebDownloadScheme::Request> takePendingWebDownloads() override { return {}; }
    int activations = 0;

private:
    QWindow *m_window;
};

// Without a presenter of its own the refusal is told over the main window of the host it was
// handed, the program brought forward first; a host asked for none (no main window yet) shows none.
TEST_F(ShutdownSchedulerTest, WithoutAPresenterTheRefusalShowsOverTheHandedHostsMainWindow)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle { implicitWidth: 640; implicitHeight: 420; color: Colors.windowBackground })"), nullptr);
    WindowHost host(h.window());
    bool hostGiven = false;
    // Replaces the fixture's scheduler with one that has no alert presenter, so a refusal has to
    // go through the host callback. The callback reads `hostGiven` when it is called, which lets
    // the same scheduler first find no host and later find one. It refers to locals of this test
    // and must not be called after the body ends.
    m_scheduler = std::make_unique<ShutdownScheduler>(uploads(), downloads(), *m_defaults, m_clock2, m_power,
                                                      platform::CancelToken{}, [&]() -> ApplicationHost * {
                                                          return hostGiven ? &host : nullptr;
                                                      });
    m_scheduler->panel().setWindowFactory({});
    m_power->refuse = true;

    reachCountdown();
    countdown()->shutDown();
    h.settle();
    // With no host the alert is dropped: nothing is brought forward and no title appears.
    EXPECT_EQ(host.activations, 0);
    EXPECT_EQ(h.item(QStringLiteral("alertTitle")), nullptr);

    m_defaults->set(ShutdownScheduler::kOnce.key(), true);
    hostGiven = true;
    reachCountdown();
    countdown()->shutDown();
    h.settle();
    EXPECT_EQ(host.activations, 1);
    QQuickItem *title = h.require(QStringLiteral("alertTitle"));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("无法自动关机"));
    // Return answers the alert's button, after which its title is gone from the window.
    h.key(Qt::Key_Return);
    h.settle();
    EXPECT_EQ(h.item(QStringLiteral("alertTitle")), nullptr);
    // Each refusal logs its own error lines (the harness counts them as warnings).
    EXPECT_FALSE(h.takeWarnings().isEmpty());
}

TEST_F(ShutdownSchedulerTest, NothingHappensWithoutTasksUntilSomeAreAddedAndSettle)
{
    m_scheduler->reevaluate(true, false);
    EXPECT_TRUE(in<Arming::WaitingForWork>());
    wait(10);
    EXPECT_EQ(countdown(), nullptr);
    // The download arrives already completed, so the phase goes from waiting to Settling without
    // ever having been Armed.
    loadDownloads({download(QStringLiteral("d1"), DownStatus::completed)});
    wait(1);
    EXPECT_TRUE(in<Arming::Settling>()) << "tasks added without work settle";
    wait(3.2);
    EXPECT_NE(countdown(), nullptr);
}

// ---- the countdown panel's model

TEST(ShutdownCountdownPanel, CountsDownToTheShutdownAndClosesFirst)
{
    auto clock = std::make_shared<platform::ManualClock>();
    ShutdownCountdownPanel panel(clock);
    // A length of 0 is raised to 1, so both rounds show 1 and fire after exactly one second.
    for (int seconds : {0, 1}) {
        int shutdowns = 0;
        bool closedFirst = false;
        // The action looks at the panel while it runs: a null model there shows that the panel had
        // closed before the shutdown was asked for.
        panel.present(seconds, 0, [&] { ++shutdowns, closedFirst = panel.model() == nullptr; }, [] {});
        ASSERT_NE(panel.model(), nullptr);
        EXPECT_EQ(panel.model()->remaining(), 1) << seconds;
        // Checks both sides of the limit: nothing at 0.99 s, the shutdown at 1.00 s.
        clock->advance(0.99);
        settleEvents();
        EXPECT_EQ(shutdowns, 0);
        clock->advance(0.01);
        settleEvents();
        EXPECT_EQ(shutdowns, 1);
        EXPECT_TRUE(closedFirst);
    }

    int actions = 0;
    // Both actions feed one counter, so a shutdown and a cancel would each be noticed. After 18
    // ticks 60 has become 42, and the 100 s following the dismissal would have covered the rest.
    panel.present(60, 3, [&] { ++actions; }, [&] { ++actions; });
    for (int i = 0; i < 18; ++i) {
        clock->advance(1);
        settleEvents();
    }
    EXPECT_EQ(panel.model()->remaining(), 42);
    panel.dismiss();
    clock->advance(100);
    settleEvents();
    EXPECT_EQ(actions, 0) << "dismiss runs nothing";

    // A second present replaces the first, whose actions never run.
    int first = 0, second = 0;
    // Either action of the first countdown would raise `first`; replacing it must not count as
    // cancelling it.
    panel.present(5, 0, [&] { ++first; }, [&] { ++first; });
    panel.present(5, 0, [&] { ++second; }, [] {});
    for (int i = 0; i < 5; ++i) {
        clock->advance(1);
        settleEvents();
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// ---- logind on a private bus

TEST(LogindPower, AsksLogindOverTheBus)
{
    QProcess daemon;
    // `--nofork` keeps the daemon as this process's own child, so that terminate() below reaches
    // it, and `--print-address` writes the address to connect to on standard output.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // Service and client use separately named connections, so the requests really travel
        // through the daemon. The inner scope ends the objects using them before the names are
        // disconnected below.
        QDBusConnection serviceBus = QDBusConnection::connectToBus(address, QStringLiteral("fake-logind"));
        ASSERT_TRUE(serviceBus.isConnected());
        FakeLogind logind;
        // The object is exported before the name is claimed, so whoever finds the service also
        // finds its object.
        ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.login1")));
        LogindPower power(QDBusConnection::connectToBus(address, QStringLiteral("client")));

        // Turns a request answered by callback into a plain return value, for either method passed
        // as a member pointer. Waiting lets the D-Bus reply arrive; if none does, the expectation
        // fails and a default outcome is returned.
        auto ask = [&](auto method) {
            std::optional<SystemRequestOutcome> outcome;
            (power.*method)([&](SystemRequestOutcome o) { outcome = o; });
            EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
            return outcome.value_or(SystemRequestOutcome{});
        };
        EXPECT_TRUE(ask(&LogindPower::powerOff).ok);
        EXPECT_EQ(logind.powerOffs, QList<bool>{true}) << "interactive, so the desktop may ask";
        logind.refuse = true;
        const SystemRequestOutcome refused = ask(&LogindPower::powerOff);
        EXPECT_FALSE(refused.ok);
        // The request did go out and was answered with an error, unlike the case where no request
        // could be made.
        EXPECT_TRUE(refused.made);
        EXPECT_NE(refused.errorNumber, 0);
        // An answer of "challenge" counts as able to power off, as the user may still
        // authenticate; "no" does not.
        EXPECT_TRUE(ask(&LogindPower::canPowerOff).ok) << "challenge";
        logind.canAnswer = QStringLiteral("no");
        EXPECT_FALSE(ask(&LogindPower::canPowerOff).ok);

        // No logind on the bus: refused, not hanging.
        serviceBus.unregisterService(QStringLiteral("org.freedesktop.login1"));
        EXPECT_FALSE(ask(&LogindPower::powerOff).ok);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    daemon.terminate();
    // Gives the daemon up to 3 s to exit before the QProcess object is destroyed.
    daemon.waitForFinished(3000);
}

} // namespace
} // namespace quorvel::test


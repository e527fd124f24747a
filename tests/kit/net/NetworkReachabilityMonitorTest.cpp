/*
 * Drives the reachability monitor with a fake path source and a manual clock, so that a test
 * decides both what the network reports and how much time passes. A report enters through the
 * source's handler, is applied when the main thread's events run, and is then published as
 * isConnectedChanged. A return after a loss also opens a settling window of 1.2 seconds on the
 * clock, at whose end the callback runs if the connection still holds. The last two tests need no
 * fixture: one sorts errors, the other listens to the system's own source.
 */
#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"

#include "CoreZarnKit/api/APIError.h"
#include "platform/async/Clock.h"
#include "platform/net/UrlError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

using czk::NetworkPathSource;
using czk::NetworkReachabilityMonitor;

namespace {

// What the fake source has been asked, and the handler through which a test reports paths.
struct FakePath {
    // Empty until start and again after cancel, which is how a test sees that a stopped monitor
    // has let go of its source.
    NetworkPathSource::Handler handler;
    int starts = 0;
    int cancels = 0;
};

// The monitor owns the source, so what a test needs to see lives in a shared FakePath. Its
// counters can still be read after the monitor is destroyed.
class FakePathSource final : public NetworkPathSource {
public:
    explicit FakePathSource(std::shared_ptr<FakePath> path) : m_path(std::move(path)) {}
    void start(Handler handler) override
    {
        m_path->handler = std::move(handler);
        ++m_path->starts;
    }
    void cancel() override
    {
        m_path->handler = nullptr;
        ++m_path->cancels;
    }

private:
    std::shared_ptr<FakePath> m_path;
};

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_monitor = std::make_unique<NetworkReachabilityMonitor>(std::make_unique<FakePathSource>(m_path), m_clock);
        // Connected before start so that the first update is recorded as well.
        QObject::connect(m_monitor.get(), &NetworkReachabilityMonitor::isConnectedChanged,
                         [this](bool connected) { m_published.push_back(connected); });
        m_monitor->setOnBecameReachable([this] { ++m_callbacks; });
        m_monitor->start();
    }

    // Reports a path the way a source does, then lets the main thread apply it.
    void path(bool satisfied)
    {
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(m_path->handler);
        m_path->handler(satisfied);
        QCoreApplication::processEvents();
    }

    // Time moves first, then the events run, so that work woken by the clock is done before the
    // test looks at the result.
    void advance(double seconds)
    {
        m_clock->advance(seconds);
        QCoreApplication::processEvents();
    }

    std::shared_ptr<FakePath> m_path = std::make_shared<FakePath>();
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<NetworkReachabilityMonitor> m_monitor;
    // Holds the published values in order, repeats included.
    std::vector<bool> m_published;
    int m_callbacks = 0;
};

} // namespace

// The monitor counts as connected before any report. A first update of false is published, but it
// is a loss and not a return, so no window opens and the clock is never asked to sleep.
TEST_F(ReachabilityTest, FirstUpdateNeverCallsBack)
{
    EXPECT_TRUE(m_monitor->isConnected());
    EXPECT_TRUE(m_monitor->property("isConnected").toBool());
    path(false);
    EXPECT_FALSE(m_monitor->isConnected());
    EXPECT_EQ(m_published, std::vector<bool>{false});
    advance(5);
    EXPECT_EQ(m_callbacks, 0);
    EXPECT_TRUE(m_clock->sleepLog().empty());
}

TEST_F(ReachabilityTest, EveryUpdateIsPublishedEvenWhenUnchanged)
{
    path(true);
    path(true);
    EXPECT_EQ(m_published, (std::vector<bool>{true, true}));
    advance(5);
    EXPECT_EQ(m_callbacks, 0);
}

// The return opens a window of 1.2 s: nothing has happened at 1.19, the call comes at 1.2, and the
// further 10 s bring no second one.
TEST_F(ReachabilityTest, ReturnAfterLossCallsBackOnceAfterSettling)
{
    path(true);
    path(false);
    path(true);
    advance(1.19);
    EXPECT_EQ(m_callbacks, 0);
    advance(0.01);
    EXPECT_EQ(m_callbacks, 1);
    advance(10);
    EXPECT_EQ(m_callbacks, 1);
    EXPECT_EQ(m_clock->sleepLog(), std::vector<double>{1.2});
    EXPECT_EQ(m_published, (std::vector<bool>{true, false, true}));
}

// The window opens at 0 and the connection is lost at 0.5, so at 1.2 the window ends without a
// call. The later return needs a wait of its own, hence two sleeps in the log.
TEST_F(ReachabilityTest, LossInsideTheWindowCallsNothingAndTheNextReturnOpensANewWindow)
{
    path(false);
    path(true);
    advance(0.5);
    path(false);
    advance(0.7);
    EXPECT_EQ(m_callbacks, 0);
    advance(3);
    EXPECT_EQ(m_callbacks, 0);

    path(true);
    advance(1.2);
    EXPECT_EQ(m_callbacks, 1);
    EXPECT_EQ(m_clock->sleepLog().size(), 2u);
}

// Returns come at 0 and at 0.6, and the call at 0.6 + 0.59 + 0.01 = 1.2, counted from the first.
// The second return joins the open window; had it started another, the log would show two sleeps
// and a call would fall at 1.8, inside the last advance.
TEST_F(ReachabilityTest, FlappingInsideTheWindowGivesOneCallAtTheFirstReturnsDeadline)
{
    path(true);
    path(false);
    path(true);
    advance(0.3);
    path(false);
    advance(0.3);
    path(true);
    advance(0.59);
    EXPECT_EQ(m_callbacks, 0);
    advance(0.01);
    EXPECT_EQ(m_callbacks, 1);
    advance(1.2);
    EXPECT_EQ(m_callbacks, 1);
    EXPECT_EQ(m_clock->sleepLog().size(), 1u);
}

// A second start or stop in a row does nothing, so the source is started and cancelled once. After
// a stop the monitor can start again, and reports then reach it through a new handler.
TEST_F(ReachabilityTest, StartStopAndRestart)
{
    m_monitor->start();
    EXPECT_EQ(m_path->starts, 1);
    m_monitor->stop();
    m_monitor->stop();
    EXPECT_EQ(m_path->cancels, 1);
    EXPECT_FALSE(m_path->handler);
    m_monitor->start();
    EXPECT_EQ(m_path->starts, 2);
    path(false);
    EXPECT_FALSE(m_monitor->isConnected());
}

TEST_F(ReachabilityTest, ReleasedMonitorCallsNothingAndDropsQueuedUpdates)
{
    path(true);
    path(false);
    path(true);
    // An update still on its way to the main thread when the monitor goes.
    auto handler = m_path->handler;
    // Called directly and not through path(), which would run the events and apply the update at
    // once. The window opened by the last return is still waiting too.
    handler(false);
    m_monitor.reset();
    EXPECT_EQ(m_path->cancels, 1);
    // Gives the queued update its chance to arrive. It must not add a fourth value to the
    // published ones, nor may the clock keep a sleeper for the window.
    QCoreApplication::processEvents();
    advance(5);
    EXPECT_EQ(m_callbacks, 0);
    EXPECT_EQ(m_published, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(m_clock->pendingSleepers(), 0);
}

// The callback is looked up when the window ends, not when it opens, so the one set in between
// runs and the earlier one does not.
TEST_F(ReachabilityTest, CallbackMayBeReplacedWhileAWindowWaits)
{
    path(false);
    path(true);
    int replaced = 0;
    m_monitor->setOnBecameReachable([&] { ++replaced; });
    advance(1.2);
    EXPECT_EQ(m_callbacks, 0);
    EXPECT_EQ(replaced, 1);
}

// The kind of exception counts as well as its code. An APIError passes only as a network error, a
// NetworkError by its code, and other types fail even when they carry a number, as do a thrown int
// and an empty pointer.
TEST(NetworkReachabilityMonitor, ConnectivityErrors)
{
    using platform::NetworkError;
    namespace code = platform::UrlErrorCode;
    const struct {
        std::exception_ptr error;
        bool expected;
        const char *what;
    } cases[] = {
        {std::make_exception_ptr(czk::APIError::network(QStringLiteral("offline"))), true, "APIError network"},
        {std::make_exception_ptr(czk::APIError::http(503)), false, "APIError http 503"},
        {std::make_exception_ptr(czk::APIError::server(1, QStringLiteral("x"))), false, "APIError server"},
        {std::make_exception_ptr(czk::APIError::cancelled()), false, "APIError cancelled"},
        {std::make_exception_ptr(NetworkError(code::timedOut, {})), true, "timed out"},
        {std::make_exception_ptr(NetworkError(code::cannotFindHost, {})), true, "cannot find host"},
        {std::make_exception_ptr(NetworkError(code::cannotConnectToHost, {})), true, "cannot connect"},
        {std::make_exception_ptr(NetworkError(code::networkConnectionLost, {})), true, "connection lost"},
        {std::make_exception_ptr(NetworkError(code::dnsLookupFailed, {})), true, "dns"},
        {std::make_exception_ptr(NetworkError(code::resourceUnavailable, {})), true, "resource unavailable"},
        {std::make_exception_ptr(NetworkError(code::notConnectedToInternet, {})), true, "not connected"},
        {std::make_exception_ptr(NetworkError(code::internationalRoamingOff, {})), true, "roaming"},
        {std::make_exception_ptr(NetworkError(code::callIsActive, {})), true, "call active"},
        {std::make_exception_ptr(NetworkError(code::dataNotAllowed, {})), true, "data not allowed"},
        {std::make_exception_ptr(NetworkError(code::secureConnectionFailed, {})), true, "secure connection failed"},
        {std::make_exception_ptr(NetworkError(code::cancelled, {})), false, "cancelled"},
        {std::make_exception_ptr(NetworkError(code::badServerResponse, {})), false, "bad server response"},
        {std::make_exception_ptr(NetworkError(code::serverCertificateUntrusted, {})), false, "untrusted certificate"},
        {std::make_exception_ptr(NetworkError(code::httpTooManyRedirects, {})), false, "too many redirects"},
        {std::make_exception_ptr(std::system_error(-1009, std::generic_category())), false, "other domain, -1009"},
        {std::make_exception_ptr(platform::CancellationError()), false, "platform cancellation"},
        {std::make_exception_ptr(std::runtime_error("x")), false, "runtime error"},
        {std::make_exception_ptr(42), false, "not an exception class"},
        {std::exception_ptr(), false, "no error"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkReachabilityMonitor::isConnectivityError(c.error), c.expected) << c.what;

    // The same question can be asked with the exception itself instead of an exception_ptr.
    EXPECT_TRUE(NetworkReachabilityMonitor::isConnectivityError(NetworkError(code::notConnectedToInternet, {})));
    EXPECT_FALSE(NetworkReachabilityMonitor::isConnectivityError(std::runtime_error("x")));
}

// Only the arrival of an update is checked, not its value, because the machine running the test
// may be offline.
TEST(NetworkReachabilityMonitor, SystemSourceReportsAFirstPath)
{
    NetworkReachabilityMonitor monitor;
    int updates = 0;
    QObject::connect(&monitor, &NetworkReachabilityMonitor::isConnectedChanged, [&] { ++updates; });
    monitor.start();
    const QDeadlineTimer deadline(3000);
    // The report arrives through the event loop in real time, so events are run in slices of up to
    // 20 ms until the first update or for 3 s at most.
    while (updates == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(updates, 1);
    monitor.stop();
}

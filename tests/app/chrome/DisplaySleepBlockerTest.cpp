// The display-sleep blocker against a stand-in of the desktop's ScreenSaver service on the
// tests' private session bus, with virtual time for the 30-second release.
#include "Quorvel/foundation/chrome/DisplaySleepBlocker.h"
#include "tests/app/chrome/FakeDesktopServices.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using quorvel::DisplaySleepBlocker;
using quorvel::test::FakeScreenSaver;
using quorvel::test::waitUntil;

namespace {

const QString kReason = QStringLiteral("Zarn 视频播放中（测试）");

class DisplaySleepBlockerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_service.isRegistered())
            GTEST_SKIP() << "no session bus to register a ScreenSaver service on";
        m_blocker = std::make_unique<DisplaySleepBlocker>(kReason, nullptr, m_clock);
    }
    // The calls of this test's blocker: its inhibitions (by their reason) and the releases of
    // their cookies. A blocker of an earlier test of the binary (a player's) may still call the
    // service on the shared session bus.
    std::vector<FakeScreenSaver::Call> calls() const
    {
        std::vector<FakeScreenSaver::Call> ours;
        QList<uint> cookies;
        for (const auto &call : m_service.calls()) {
            if (call.method == QLatin1String("Inhibit") && call.reason == kReason) {
                cookies.append(call.cookie);
                ours.push_back(call);
            } else if (call.method == QLatin1String("UnInhibit") && cookies.contains(call.cookie)) {
                ours.push_back(call);
            }
        }
        return ours;
    }
    QList<uint> activeCookies() const
    {
        QList<uint> cookies;
        for (const auto &call : calls()) {
            if (call.method == QLatin1String("Inhibit"))
                cookies.append(call.cookie);
        }
        QList<uint> active = m_service.activeCookies();
        active.removeIf([&](uint cookie) { return !cookies.contains(cookie); });
        return active;
    }

    void advance(double seconds)
    {
        m_clock->advance(seconds);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Waits until the service saw `count` calls, then a little longer so one too many shows.
    bool callsArrive(size_t count)
    {
        const bool arrived = waitUntil([&] { return calls().size() >= count; });
        waitUntil([] { return false; }, std::chrono::milliseconds(50));
        return arrived && calls().size() == count;
    }
    std::vector<QString> methods() const
    {
        std::vector<QString> names;
        for (const auto &call : calls())
            names.push_back(call.method);
        return names;
    }

    FakeScreenSaver m_service;
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<DisplaySleepBlocker> m_blocker;
};

const QString kInhibit = QStringLiteral("Inhibit");
const QString kUnInhibit = QStringLiteral("UnInhibit");

} // namespace

TEST_F(DisplaySleepBlockerTest, APauseShorterThanTheDelayKeepsOneInhibitionAndALongerOneEndsItAfterThirtySeconds)
{
    m_blocker->setActive(true);
    ASSERT_TRUE(callsArrive(1));
    EXPECT_EQ(calls()[0].application, QStringLiteral("Quorvel"));
    EXPECT_EQ(calls()[0].reason, kReason);

    m_blocker->setActive(false); // pause
    advance(29);
    m_blocker->setActive(true); // play again within the delay
    advance(60);
    EXPECT_TRUE(callsArrive(1)) << "no release, no second inhibition";
    EXPECT_TRUE(m_blocker->isHolding());

    m_blocker->setActive(false);
    advance(29.9);
    EXPECT_TRUE(callsArrive(1));
    advance(0.1);
    ASSERT_TRUE(callsArrive(2));
    EXPECT_EQ(methods(), (std::vector<QString>{kInhibit, kUnInhibit}));
    EXPECT_EQ(calls()[1].cookie, calls()[0].cookie);
    EXPECT_TRUE(activeCookies().isEmpty());
    EXPECT_FALSE(m_blocker->isHolding());
}

TEST_F(DisplaySleepBlockerTest, ASecondPauseRestartsTheDelayAndReleaseNowEndsAtOnce)
{
    m_blocker->setActive(true);
    ASSERT_TRUE(callsArrive(1));
    m_blocker->setActive(false);
    advance(20);
    m_blocker->setActive(false);
    advance(20);
    EXPECT_TRUE(callsArrive(1)) << "30 s after the second call, not the first";
    advance(10);
    ASSERT_TRUE(callsArrive(2));

    // The player closes while a release waits: at once, and the waiting release does nothing.
    m_blocker->setActive(true);
    ASSERT_TRUE(callsArrive(3));
    m_blocker->setActive(false);
    m_blocker->releaseNow();
    ASSERT_TRUE(callsArrive(4));
    EXPECT_FALSE(m_blocker->isReleasePending());
    advance(60);
    EXPECT_TRUE(callsArrive(4));
    EXPECT_EQ(methods(), (std::vector<QString>{kInhibit, kUnInhibit, kInhibit, kUnInhibit}));

    // Nothing held: a pause and a close do nothing.
    m_blocker->setActive(false);
    m_blocker->releaseNow();
    advance(60);
    EXPECT_TRUE(callsArrive(4));
}

TEST_F(DisplaySleepBlockerTest, AReleaseAskedBeforeTheServiceAnswersIsDoneWhenItAnswers)
{
    m_service.holdAnswers(true);
    m_blocker->setActive(true);
    ASSERT_TRUE(callsArrive(1));
    m_blocker->releaseNow();
    m_blocker->setActive(true); // a new inhibition while the first is still unanswered
    ASSERT_TRUE(callsArrive(2));
    m_service.answerHeld();
    ASSERT_TRUE(callsArrive(3));
    EXPECT_EQ(calls()[2].method, kUnInhibit);
    EXPECT_EQ(calls()[2].cookie, calls()[0].cookie);
    EXPECT_EQ(activeCookies(), QList<uint>{calls()[1].cookie});

    // A blocker that goes while holding takes its inhibition back.
    m_blocker.reset();
    ASSERT_TRUE(callsArrive(4));
    EXPECT_TRUE(activeCookies().isEmpty());
}

TEST(DisplaySleepBlockerWithoutService, NothingBlocksWhenTheDesktopHasNoScreenSaver)
{
    auto clock = std::make_shared<platform::ManualClock>();
    DisplaySleepBlocker blocker(QStringLiteral("Zarn 视频播放中"), nullptr, clock);
    blocker.setActive(true);
    waitUntil([] { return false; }, std::chrono::milliseconds(100)); // the bus answers with an error
    blocker.setActive(false);
    clock->advance(30);
    QCoreApplication::processEvents();
    EXPECT_FALSE(blocker.isHolding());
}

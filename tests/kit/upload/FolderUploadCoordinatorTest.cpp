// The single slot in which folder uploads prepare: bodies run one at a time, in call order.
#include "CoreZarnKit/upload/FolderUploadCoordinator.h"
#include "platform/async/Clock.h"
#include "platform/async/RunSync.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using czk::FolderUploadCoordinator;

namespace {

class FolderUploadCoordinatorTest : public ::testing::Test {
protected:
    // A body that notes its start, waits one second of the manual clock, notes its end and
    // answers its number (or fails, after the wait).
    auto body(int number, bool fails = false)
    {
        return [this, number, fails]() -> QCoro::Task<int> {
            m_events.push_back("start " + std::to_string(number));
            co_await m_clock->sleep(1);
            m_events.push_back("end " + std::to_string(number));
            if (fails)
                throw std::runtime_error("body " + std::to_string(number) + " failed");
            co_return number;
        };
    }

    // Lets every sleeping body finish, one after another.
    void drain()
    {
        m_clock->setAutoAdvance(true);
        m_clock->advance(1);
    }

    static QCoro::Task<int> awaited(const QCoro::Task<int> &task) { co_return co_await task; }

    FolderUploadCoordinator m_gate;
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::vector<std::string> m_events;
};

} // namespace

TEST_F(FolderUploadCoordinatorTest, BodyOnAFreeGateRunsAtOnce)
{
    auto task = m_gate.run([]() -> QCoro::Task<QString> { co_return QStringLiteral("done"); });
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(platform::runSync(std::move(task)), QStringLiteral("done"));
    EXPECT_FALSE(m_gate.isOccupied());

    bool ran = false;
    platform::runSync(m_gate.run([&ran]() -> QCoro::Task<void> {
        ran = true;
        co_return;
    }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(m_gate.isOccupied());
}

TEST_F(FolderUploadCoordinatorTest, CallersRunOneAfterAnotherInCallOrder)
{
    auto first = m_gate.run(body(1));
    // The late caller arrives right after the first body has ended and given the slot on, before
    // the next waiter has resumed: it must queue behind the callers already waiting.
    std::optional<QCoro::Task<int>> late;
    // Named: a coroutine lambda reads its captures through the closure, which must outlive it.
    auto awaitFirstThenCall = [&]() -> QCoro::Task<int> {
        const int answer = co_await first;
        late.emplace(m_gate.run(body(4)));
        co_return answer;
    };
    auto firstThenLate = awaitFirstThenCall();
    auto second = m_gate.run(body(2));
    auto third = m_gate.run(body(3));
    EXPECT_EQ(m_events, (std::vector<std::string>{"start 1"}));
    EXPECT_TRUE(m_gate.isOccupied());
    EXPECT_EQ(m_gate.waitingCount(), 2);

    drain();
    EXPECT_EQ(platform::runSync(std::move(firstThenLate)), 1);
    EXPECT_EQ(platform::runSync(awaited(second)), 2);
    EXPECT_EQ(platform::runSync(awaited(third)), 3);
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(platform::runSync(awaited(*late)), 4);
    EXPECT_EQ(m_events, (std::vector<std::string>{"start 1", "end 1", "start 2", "end 2", "start 3", "end 3",
                                                  "start 4", "end 4"}));
    // Drained: free, nobody waiting.
    EXPECT_FALSE(m_gate.isOccupied());
    EXPECT_EQ(m_gate.waitingCount(), 0);
}

TEST_F(FolderUploadCoordinatorTest, FailingBodyReportsItsErrorAndGivesTheSlotOn)
{
    auto failing = m_gate.run(body(1, true));
    auto next = m_gate.run(body(2));
    drain();
    try {
        platform::runSync(std::move(failing));
        FAIL() << "the failing body's error was not reported";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "body 1 failed");
    }
    EXPECT_EQ(platform::runSync(std::move(next)), 2);
    EXPECT_EQ(m_events, (std::vector<std::string>{"start 1", "end 1", "start 2", "end 2"}));
    EXPECT_FALSE(m_gate.isOccupied());
}

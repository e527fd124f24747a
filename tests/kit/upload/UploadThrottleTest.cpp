#include "CoreZarnKit/upload/UploadThrottle.h"
#include "platform/async/Clock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using czk::UploadThrottle;

namespace {

constexpr qint64 kMiB = 1'048'576;
const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

struct FakeTask : czk::UploadThrottleTask {
    void suspend() override { ++suspends; }
    void resume() override { ++resumes; }
    bool isFinished() const override { return finished; }
    int suspends = 0;
    int resumes = 0;
    bool finished = false;
};

class UploadThrottleTest : public ::testing::Test {
protected:
    // Lets the resumptions that are due run.
    void advance(double seconds)
    {
        m_clock->advance(seconds);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>(kStart);
    std::shared_ptr<UploadThrottle> m_throttle = UploadThrottle::make(m_clock);
    std::shared_ptr<FakeTask> m_a = std::make_shared<FakeTask>();
    std::shared_ptr<FakeTask> m_b = std::make_shared<FakeTask>();
};

} // namespace

TEST_F(UploadThrottleTest, WithoutALimitNothingIsRegistered)
{
    m_throttle->charge(100 * kMiB, m_a);
    const auto state = m_throttle->snapshot();
    EXPECT_EQ(state.active, 0u);
    EXPECT_EQ(state.bucket.tokens, 0);
    EXPECT_EQ(m_a->suspends, 0);
}

TEST_F(UploadThrottleTest, DeficitSuspendsEveryActiveTransferUntilItIsPaidBack)
{
    m_throttle->setLimit(kMiB);
    m_throttle->charge(1000, m_b); // registered; its small deficit is carried
    EXPECT_EQ(m_b->suspends, 0);
    auto finished = std::make_shared<FakeTask>();
    m_throttle->charge(0, finished);
    finished->finished = true;

    m_throttle->charge(2 * kMiB, m_a);
    EXPECT_EQ(m_a->suspends, 1);
    EXPECT_EQ(m_b->suspends, 1);
    EXPECT_EQ(finished->suspends, 0) << "finished transfers are dropped, not suspended";
    auto state = m_throttle->snapshot();
    EXPECT_EQ(state.active, 2u);
    EXPECT_EQ(state.suspended, 2u);
    EXPECT_DOUBLE_EQ(state.bucket.tokens, -2.0 * kMiB - 1000);
    ASSERT_EQ(m_clock->sleepLog().size(), 1u);
    EXPECT_NEAR(m_clock->sleepLog()[0], 2.0, 0.002);

    advance(1.9);
    EXPECT_EQ(m_a->resumes, 0);
    advance(0.2);
    EXPECT_EQ(m_a->resumes, 1);
    EXPECT_EQ(m_b->resumes, 1);
    state = m_throttle->snapshot();
    EXPECT_EQ(state.suspended, 0u);
    EXPECT_EQ(state.resumeDeadline, std::nullopt);
    EXPECT_EQ(state.active, 2u) << "resumed transfers stay known";
}

TEST_F(UploadThrottleTest, SmallDeficitIsCarriedWithoutSuspending)
{
    m_throttle->setLimit(kMiB);
    m_throttle->charge(10'000, m_a);
    EXPECT_EQ(m_a->suspends, 0);
    EXPECT_TRUE(m_clock->sleepLog().empty());
    EXPECT_DOUBLE_EQ(m_throttle->snapshot().bucket.tokens, -10'000);
    m_throttle->charge(10'000, m_a);
    EXPECT_EQ(m_a->suspends, 1) << "the next report starts from the carried deficit";
    ASSERT_EQ(m_clock->sleepLog().size(), 1u);
    EXPECT_NEAR(m_clock->sleepLog()[0], 0.019'073'487, 1e-12) << "20,000 bytes at 1 MiB/s, not a whole 20 ms";

    // After ten idle seconds the bucket holds one second's worth.
    m_throttle->setLimit(kMiB);
    advance(10);
    m_throttle->charge(0, m_a);
    EXPECT_DOUBLE_EQ(m_throttle->snapshot().bucket.tokens, double(kMiB));
}

TEST_F(UploadThrottleTest, LaterDeficitPostponesTheOneResumption)
{
    m_throttle->setLimit(kMiB);
    m_throttle->charge(kMiB, m_a); // 1 s
    m_throttle->charge(kMiB, m_b); // 2 s, later
    EXPECT_EQ(m_a->suspends, 1) << "an already suspended transfer is not suspended twice";
    EXPECT_EQ(m_b->suspends, 1);
    EXPECT_EQ(m_throttle->snapshot().resumeDeadline, czk::TransferRateBucket::instant(kStart.addSecs(2)));
    advance(1.01);
    EXPECT_EQ(m_a->resumes, 0) << "the first work item finds the schedule changed";
    advance(1.0);
    EXPECT_EQ(m_a->resumes, 1);
    EXPECT_EQ(m_b->resumes, 1);
}

TEST_F(UploadThrottleTest, ChangingTheLimitReleasesEveryTransferAtOnce)
{
    m_throttle->setLimit(kMiB);
    m_throttle->charge(3 * kMiB, m_a);
    m_a->finished = true; // finished while suspended: still sent resume()
    m_throttle->setLimit(2 * kMiB);
    EXPECT_EQ(m_a->resumes, 1);
    auto state = m_throttle->snapshot();
    EXPECT_EQ(state.suspended, 0u);
    EXPECT_EQ(state.bucket.tokens, 0);
    EXPECT_EQ(state.bucket.limitBytesPerSec, 2 * kMiB);
    advance(5);
    EXPECT_EQ(m_a->resumes, 1) << "the pending resumption does nothing";

    // Switching the limit off forgets the transfers; a later limit registers them anew.
    m_throttle->charge(10, m_b);
    EXPECT_GT(m_throttle->snapshot().active, 0u);
    m_throttle->setLimit(0);
    EXPECT_EQ(m_throttle->snapshot().active, 0u);
    m_throttle->setLimit(kMiB);
    m_throttle->charge(10, m_b);
    EXPECT_EQ(m_throttle->snapshot().active, 1u);
}

TEST_F(UploadThrottleTest, ManyTransfersArePrunedOfFinishedOnes)
{
    m_throttle->setLimit(1000 * kMiB);
    std::vector<std::shared_ptr<FakeTask>> tasks;
    for (int i = 0; i < 8; ++i) {
        tasks.push_back(std::make_shared<FakeTask>());
        m_throttle->charge(1, tasks.back());
        tasks.back()->finished = true;
    }
    EXPECT_EQ(m_throttle->snapshot().active, 8u);
    m_throttle->charge(1, m_a);
    EXPECT_EQ(m_throttle->snapshot().active, 1u);
}

TEST_F(UploadThrottleTest, ResumptionHoldsTheThrottleWeakly)
{
    m_throttle->setLimit(kMiB);
    m_throttle->charge(2 * kMiB, m_a);
    m_throttle.reset();
    advance(3);
    EXPECT_EQ(m_a->resumes, 0);
}

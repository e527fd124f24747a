#include "CoreZarnKit/upload/UploadThrottle.h"
#include "platform/async/Clock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using czk::UploadThrottle;

namespace {

constexpr qint64 kMiB = 1'048'576;
const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

struct FakeTask : czk::UploadThrottleTask {
    void suspend() override { ++suspends; }
    void resume() override { ++resumes; }
    int suspends = 0;
    int resumes = 0;
};

class UploadThrottleTest : public ::testing::Test {
protected:
    // A resumption still asleep on the case's clock holds the clock and itself for ever: every
    // one is let run out before the case ends.
    void TearDown() override { advance(3600); }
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

TEST_F(UploadThrottleTest, WithoutALimitEveryPieceGoesAndNothingIsCharged)
{
    EXPECT_TRUE(m_throttle->admit(100 * kMiB, m_a));
    const auto state = m_throttle->snapshot();
    EXPECT_EQ(state.admitted, 0);
    EXPECT_EQ(state.bucket.tokens, 0);
    EXPECT_EQ(m_a->suspends, 0);
}

// A piece goes while no debt holds the transfers back, and runs the bucket into debt; every
// piece asked for meanwhile is refused, charged nothing, and its transfer suspended until the
// debt is paid, when one resumption lets them all ask again.
TEST_F(UploadThrottleTest, PiecesAreRefusedWhileTheDebtHoldsAndTheirTransfersResumedWhenItIsPaid)
{
    m_throttle->setLimit(kMiB);
    EXPECT_TRUE(m_throttle->admit(kMiB / 4, m_a)) << "an empty bucket lets a piece go";
    EXPECT_FALSE(m_throttle->admit(1000, m_b));
    EXPECT_FALSE(m_throttle->admit(1000, m_a));
    EXPECT_FALSE(m_throttle->admit(1000, m_a));
    EXPECT_EQ(m_a->suspends, 1) << "a suspended transfer is not suspended twice";
    EXPECT_EQ(m_b->suspends, 1);
    auto state = m_throttle->snapshot();
    EXPECT_EQ(state.suspended, 2u);
    EXPECT_DOUBLE_EQ(state.bucket.tokens, -0.25 * kMiB) << "refusals charge nothing";
    EXPECT_EQ(state.admitted, kMiB / 4);
    EXPECT_EQ(state.resumeDeadline, czk::TransferRateBucket::instant(kStart.addMSecs(250)));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_clock->sleepLog().size(), 1u) << "one resumption";

    advance(0.2);
    EXPECT_EQ(m_a->resumes, 0);
    advance(0.06);
    EXPECT_EQ(m_a->resumes, 1);
    EXPECT_EQ(m_b->resumes, 1);
    EXPECT_EQ(m_throttle->snapshot().suspended, 0u);
    EXPECT_TRUE(m_throttle->admit(kMiB / 4, m_b));
    EXPECT_FALSE(m_throttle->admit(1, m_a));
}

TEST_F(UploadThrottleTest, ADebtBelowTheShortestHoldIsCarried)
{
    m_throttle->setLimit(kMiB);
    EXPECT_TRUE(m_throttle->admit(10'000, m_a));
    EXPECT_TRUE(m_throttle->admit(10'000, m_a)) << "about 9.5 ms of debt holds nothing back";
    EXPECT_FALSE(m_throttle->admit(1, m_a));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_clock->sleepLog().size(), 1u);
    EXPECT_NEAR(m_clock->sleepLog()[0], 0.019'073'487, 1e-9) << "20,000 bytes at 1 MiB/s, not a whole 20 ms";

    // Ten idle seconds save nothing: a transfer that goes on after them starts from none.
    advance(10);
    EXPECT_TRUE(m_throttle->admit(0, m_a));
    EXPECT_DOUBLE_EQ(m_throttle->snapshot().bucket.tokens, 0);
}

// A change of the limit counts for the bytes to come: the debt is paid off at the new rate, so
// a raise lets the held transfers go sooner and a cut later; neither lets them go before.
TEST_F(UploadThrottleTest, AChangeOfTheLimitPaysTheDebtAtTheNewRate)
{
    struct Case {
        const char *name;
        qint64 to;
        double resumedAfter; // seconds from the start; 0.5 s of the debt were paid at the old rate
    };
    const Case cases[] = {{"raised", 2 * kMiB, 1.25}, {"lowered", kMiB / 2, 3.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<platform::ManualClock>(kStart);
        auto throttle = UploadThrottle::make(clock);
        auto held = std::make_shared<FakeTask>();
        throttle->setLimit(kMiB);
        ASSERT_TRUE(throttle->admit(2 * kMiB, m_a));
        ASSERT_FALSE(throttle->admit(1, held));
        clock->advance(0.5);
        throttle->setLimit(c.to);
        EXPECT_EQ(held->resumes, 0) << "the change lets nothing go that the debt holds";
        EXPECT_EQ(throttle->snapshot().resumeDeadline,
                  czk::TransferRateBucket::instant(kStart.addMSecs(qint64(c.resumedAfter * 1000))));
        clock->advance(c.resumedAfter - 0.51);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(held->resumes, 0);
        clock->advance(0.02);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(held->resumes, 1);
        clock->advance(5);
        QCoreApplication::processEvents();
        EXPECT_EQ(held->resumes, 1) << "the old limit's resumption does nothing";
    }

    // Switched off, the limit lets every held transfer go at once; switched on again, it starts
    // from an empty bucket.
    m_throttle->setLimit(kMiB);
    ASSERT_TRUE(m_throttle->admit(3 * kMiB, m_a));
    ASSERT_FALSE(m_throttle->admit(1, m_b));
    m_throttle->setLimit(0);
    EXPECT_EQ(m_b->resumes, 1);
    EXPECT_EQ(m_throttle->snapshot().suspended, 0u);
    m_throttle->setLimit(kMiB);
    EXPECT_EQ(m_throttle->snapshot().bucket.tokens, 0);
    EXPECT_TRUE(m_throttle->admit(kMiB, m_b));
}

// The sending threads ask from threads of their own: the resumption runs on the thread that
// made the throttle, on its clock.
TEST_F(UploadThrottleTest, APieceRefusedOnAnotherThreadIsResumedOnTheThrottlesThread)
{
    m_throttle->setLimit(kMiB);
    bool refused = false;
    std::thread sender([&] {
        m_throttle->admit(kMiB, m_a);
        refused = !m_throttle->admit(1, m_b);
    });
    sender.join();
    EXPECT_TRUE(refused);
    advance(1.01);
    EXPECT_EQ(m_b->resumes, 1);
}

TEST_F(UploadThrottleTest, ResumptionHoldsTheThrottleWeakly)
{
    m_throttle->setLimit(kMiB);
    m_throttle->admit(2 * kMiB, m_a);
    m_throttle->admit(1, m_a);
    m_throttle.reset();
    advance(3);
    EXPECT_EQ(m_a->resumes, 0);
}

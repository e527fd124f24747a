#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/transfer/ShutdownAfterTransferArming.h"
#include "CoreZarnKit/transfer/SpeedTracker.h"
#include "CoreZarnKit/transfer/TransferRateBucket.h"
#include "CoreZarnKit/upload/UploadDefaults.h"

#include <gtest/gtest.h>

using czk::ShutdownAfterTransferArming;
using czk::TransferRateBucket;
using namespace std::chrono_literals;

namespace {
const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
}

TEST(TransferRateBucket, NewBucketImposesNoWaitUntilALimitIsSet)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    TransferRateBucket bucket;
    EXPECT_EQ(bucket.limitBytesPerSec, 0);
    EXPECT_EQ(bucket.tokens, 0);
    EXPECT_GE(bucket.lastRefill, before);
    EXPECT_LE(bucket.lastRefill, QDateTime::currentDateTimeUtc());

    for (qint64 limit : {qint64(0), qint64(-5)}) {
        bucket = TransferRateBucket::make(kStart);
        bucket.limitBytesPerSec = limit;
        const TransferRateBucket untouched = bucket;
        EXPECT_EQ(bucket.consume(1'000'000'000, kStart.addSecs(10)), std::nullopt);
        EXPECT_EQ(bucket, untouched) << "nothing is charged without a limit";
    }
    EXPECT_EQ(czk::DownloadEngineDefaults().rateBucket.consume(1 << 30, QDateTime::currentDateTimeUtc()), std::nullopt);
}

TEST(TransferRateBucket, LimitIsKeptByWaitingOffTheOverdraft)
{
    constexpr qint64 kMiB = 1'048'576;
    const auto at = [](const QDateTime &t) { return TransferRateBucket::instant(t); };
    TransferRateBucket bucket = TransferRateBucket::make(kStart);
    bucket.limitBytesPerSec = kMiB;
    // Two seconds' worth into an empty bucket: wait until the debt is paid back.
    EXPECT_EQ(bucket.consume(2 * kMiB, kStart), at(kStart.addSecs(2)));
    EXPECT_DOUBLE_EQ(bucket.tokens, -2.0 * kMiB);
    EXPECT_EQ(bucket.consume(0, kStart.addSecs(2)), std::nullopt);
    EXPECT_DOUBLE_EQ(bucket.tokens, 0);

    // A deficit under 15 ms is carried, not waited for; the next charge starts from it.
    EXPECT_EQ(bucket.consume(10'000, kStart.addSecs(2)), std::nullopt);
    EXPECT_DOUBLE_EQ(bucket.tokens, -10'000);
    EXPECT_EQ(bucket.consume(10'000, kStart.addSecs(2)), at(kStart.addSecs(2)) + 19'073'487ns);

    // Ten idle seconds pay the debt and save nothing: a transfer that starts again gets no
    // second's worth at once. Looked at more often, the bucket saves up to one second's worth.
    EXPECT_EQ(bucket.consume(0, kStart.addSecs(12)), std::nullopt);
    EXPECT_DOUBLE_EQ(bucket.tokens, 0);
    EXPECT_EQ(bucket.lastRefill, kStart.addSecs(12));
    EXPECT_EQ(bucket.consume(0, kStart.addSecs(12).addMSecs(600)), std::nullopt);
    EXPECT_DOUBLE_EQ(bucket.tokens, 0.6 * kMiB);
    EXPECT_EQ(bucket.consume(0, kStart.addSecs(13)), std::nullopt);
    EXPECT_DOUBLE_EQ(bucket.tokens, double(kMiB));

    // A clock that goes back refills nothing (and the refill time follows it).
    EXPECT_EQ(bucket.consume(2 * kMiB + kMiB / 2, kStart.addSecs(11)), at(kStart.addSecs(12).addMSecs(500)));
    EXPECT_EQ(bucket.lastRefill, kStart.addSecs(11));
}

// Bytes are admitted before they move: never while the debt holds transfers back, and a refusal
// charges nothing, so the bytes a transfer moves never run ahead of the limit by more than the
// last piece admitted.
TEST(TransferRateBucket, BytesAreAdmittedOnlyWhileNoDebtHoldsThemBack)
{
    constexpr qint64 kMiB = 1'048'576;
    TransferRateBucket bucket = TransferRateBucket::make(kStart);
    EXPECT_TRUE(bucket.admit(100 * kMiB, kStart)) << "no limit";
    EXPECT_EQ(bucket.tokens, 0);
    bucket.setLimit(kMiB, kStart);
    EXPECT_TRUE(bucket.admit(kMiB / 4, kStart)) << "an empty bucket lets a piece go and runs into debt";
    EXPECT_DOUBLE_EQ(bucket.tokens, -0.25 * kMiB);
    EXPECT_EQ(bucket.heldUntil(kStart), TransferRateBucket::instant(kStart.addMSecs(250)));
    EXPECT_FALSE(bucket.admit(1, kStart.addMSecs(100)));
    EXPECT_DOUBLE_EQ(bucket.tokens, -0.15 * kMiB) << "a refusal charges nothing";
    // Within the shortest hold of the debt's end the bytes go.
    EXPECT_FALSE(bucket.admit(1, kStart.addMSecs(230)));
    EXPECT_TRUE(bucket.admit(kMiB / 4, kStart.addMSecs(240)));
    EXPECT_FALSE(bucket.admit(1, kStart.addMSecs(240)));
}

// A change of the limit counts for the bytes still to come: what moved before it is counted at
// the old limit, a debt is paid off at the new one, and no more than one second's worth of the
// new limit is saved. Switched on or off, the bucket starts from nothing.
TEST(TransferRateBucket, AChangeOfTheLimitKeepsTheDebtAndCapsWhatIsSaved)
{
    struct Case {
        const char *name;
        qint64 from;
        double tokens; // at the start
        qint64 changedAfterMs;
        qint64 to;
        double tokensAfter;
    };
    const Case cases[] = {
        {"debt kept, paid for 200 ms at the old limit", 1'000'000, -500'000, 200, 2'000'000, -300'000},
        {"lowered, the debt kept", 2'000'000, -500'000, 0, 500'000, -500'000},
        {"lowered, the saving capped", 2'000'000, 1'500'000, 100, 1'000'000, 1'000'000},
        {"raised, the saving kept", 1'000'000, 800'000, 0, 2'000'000, 800'000},
        {"switched off", 1'000'000, -500'000, 0, 0, 0},
        {"switched on", 0, 0, 5000, 1'000'000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TransferRateBucket bucket = TransferRateBucket::make(kStart);
        bucket.limitBytesPerSec = c.from;
        bucket.tokens = c.tokens;
        const QDateTime at = kStart.addMSecs(c.changedAfterMs);
        bucket.setLimit(c.to, at);
        EXPECT_EQ(bucket.limitBytesPerSec, c.to);
        EXPECT_DOUBLE_EQ(bucket.tokens, c.tokensAfter);
        EXPECT_EQ(bucket.lastRefill, at);
    }
    // The debt of a lowered limit is paid at the new rate.
    TransferRateBucket bucket = TransferRateBucket::make(kStart);
    bucket.setLimit(2'000'000, kStart);
    EXPECT_TRUE(bucket.admit(1'000'000, kStart));
    bucket.setLimit(500'000, kStart.addMSecs(250));
    EXPECT_EQ(bucket.heldUntil(kStart.addMSecs(250)), TransferRateBucket::instant(kStart.addMSecs(1250)));
}

TEST(TransferRateBucket, WaitIsTheDebtOverTheLimitToTheNanosecond)
{
    // (tokens before, limit) -> the wait after charging nothing at the last refill time, rounded
    // up to the next nanosecond; none below 15 ms.
    struct Case {
        double tokens;
        qint64 limit;
        std::optional<std::chrono::nanoseconds> wait;
    };
    const Case cases[] = {
        {-524'288, 1'048'576, 500ms},
        {-20'000, 1'048'576, 19'073'487ns}, // 19.073486328125 ms, not 20 ms
        {-10'000, 1'048'576, std::nullopt}, // about 9.5 ms: carried
        {-15'000, 1'000'000, 15ms},         // the shortest wait that holds back
        {-14'999, 1'000'000, std::nullopt},
        {-3, 7, 428'571'429ns},             // 3/7 s
        {-1, 1, 1s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tokens << " tokens at " << c.limit << " B/s");
        TransferRateBucket bucket = TransferRateBucket::make(kStart);
        bucket.limitBytesPerSec = c.limit;
        bucket.tokens = c.tokens;
        const auto until = bucket.consume(0, kStart);
        EXPECT_DOUBLE_EQ(bucket.tokens, c.tokens);
        if (c.wait)
            EXPECT_EQ(until, TransferRateBucket::instant(kStart) + *c.wait);
        else
            EXPECT_EQ(until, std::nullopt);
    }

    // A debt beyond the time type's range holds until its end instead of wrapping round.
    TransferRateBucket bucket = TransferRateBucket::make(kStart);
    bucket.limitBytesPerSec = 1;
    bucket.tokens = -1e30;
    EXPECT_EQ(bucket.consume(0, kStart), TransferRateBucket::Instant::max());
}

TEST(TransferValues, NewTrackersAndArmingStartEmpty)
{
    const czk::SpeedTracker tracker;
    EXPECT_EQ(tracker.window(), 4.0);
    EXPECT_TRUE(tracker.history.empty());
    EXPECT_EQ(czk::DownloadEngineDefaults().speedTracker, tracker);
    EXPECT_EQ(czk::UploadEngineDefaults().speedTracker, tracker);

    const ShutdownAfterTransferArming arming;
    EXPECT_TRUE(std::holds_alternative<ShutdownAfterTransferArming::Disabled>(arming.phase));
    EXPECT_EQ(ShutdownAfterTransferArming::Phase(ShutdownAfterTransferArming::Settling{kStart}),
              ShutdownAfterTransferArming::Phase(ShutdownAfterTransferArming::Settling{kStart}));
    EXPECT_NE(ShutdownAfterTransferArming::Phase(ShutdownAfterTransferArming::Settling{kStart}),
              ShutdownAfterTransferArming::Phase(ShutdownAfterTransferArming::Settling{kStart.addSecs(1)}));
}

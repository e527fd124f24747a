#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/transfer/ShutdownAfterTransferArming.h"
#include "CoreZarnKit/transfer/SpeedTracker.h"
#include "CoreZarnKit/transfer/TransferRateBucket.h"

#include <gtest/gtest.h>

using czk::ShutdownAfterTransferArming;
using czk::TransferRateBucket;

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
    TransferRateBucket bucket = TransferRateBucket::make(kStart);
    bucket.limitBytesPerSec = kMiB;
    // Two seconds' worth into an empty bucket: wait until the debt is paid back.
    EXPECT_EQ(bucket.consume(2 * kMiB, kStart), kStart.addSecs(2));
    EXPECT_DOUBLE_EQ(bucket.tokens, -2.0 * kMiB);
    EXPECT_EQ(bucket.consume(0, kStart.addSecs(2)), std::nullopt);
    EXPECT_DOUBLE_EQ(bucket.tokens, 0);

    // A deficit under 15 ms is carried, not waited for; the next charge starts from it.
    EXPECT_EQ(bucket.consume(10'000, kStart.addSecs(2)), std::nullopt);
    EXPECT_DOUBLE_EQ(bucket.tokens, -10'000);
    EXPECT_EQ(bucket.consume(10'000, kStart.addSecs(2)), kStart.addSecs(2).addMSecs(20));

    // Ten idle seconds refill one second's worth, not ten.
    EXPECT_EQ(bucket.consume(0, kStart.addSecs(12)), std::nullopt);
    EXPECT_DOUBLE_EQ(bucket.tokens, double(kMiB));
    EXPECT_EQ(bucket.lastRefill, kStart.addSecs(12));

    // A clock that goes back refills nothing (and the refill time follows it).
    EXPECT_EQ(bucket.consume(kMiB + kMiB / 2, kStart.addSecs(11)), kStart.addSecs(11).addMSecs(500));
    EXPECT_EQ(bucket.lastRefill, kStart.addSecs(11));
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

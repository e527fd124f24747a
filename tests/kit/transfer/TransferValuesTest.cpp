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
        EXPECT_EQ(bucket.reserve(1'000'000'000, kStart.addSecs(10)), 0);
        EXPECT_EQ(bucket, untouched) << "nothing is charged without a limit";
    }
    EXPECT_EQ(czk::DownloadEngineDefaults().rateBucket.reserve(1 << 30, QDateTime::currentDateTimeUtc()), 0);
}

TEST(TransferRateBucket, LimitIsKeptByWaitingOffTheOverdraft)
{
    TransferRateBucket bucket = TransferRateBucket::make(kStart);
    bucket.limitBytesPerSec = 1000;
    EXPECT_DOUBLE_EQ(bucket.reserve(500, kStart), 0.5);
    // Waiting that long pays the debt back; a second's worth then passes at once.
    EXPECT_DOUBLE_EQ(bucket.reserve(0, kStart.addMSecs(500)), 0);
    EXPECT_DOUBLE_EQ(bucket.reserve(1000, kStart.addMSecs(1500)), 0);
    // A long pause refills at most one second's worth.
    EXPECT_DOUBLE_EQ(bucket.reserve(1500, kStart.addSecs(100)), 0.5);
    // A clock that goes back refills nothing.
    EXPECT_DOUBLE_EQ(bucket.reserve(500, kStart), 1.0);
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

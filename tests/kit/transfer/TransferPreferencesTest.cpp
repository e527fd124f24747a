// Transfer preferences read from real user defaults and pushed into recording engines; the
// rate bucket's consume step.
#include "tests/kit/transfer/RecordingEngines.h"

#include "CoreZarnKit/transfer/TransferPreferences.h"
#include "CoreZarnKit/transfer/TransferRateBucket.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::TransferPreferences;
using czk::TransferRateBucket;
using namespace transfertest;

namespace {

class TransferPreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults{m_dir.filePath(QStringLiteral("defaults.json"))};
};

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

} // namespace

TEST_F(TransferPreferencesTest, NothingStoredNorRegisteredGivesTheFallbacks)
{
    EXPECT_EQ(TransferPreferences::load(m_defaults), (TransferPreferences{0, 0, 3, 3, true, false}));
    m_defaults.registerDefaults(TransferPreferences::registerDefaults());
    EXPECT_EQ(TransferPreferences::load(m_defaults), (TransferPreferences{0, 0, 3, 3, true, false}));
    EXPECT_EQ(TransferPreferences::registerDefaults().size(), 8);
}

TEST_F(TransferPreferencesTest, StoredValuesAreNormalised)
{
    m_defaults.registerDefaults(TransferPreferences::registerDefaults());
    m_defaults.set(QStringLiteral("downloadSpeedLimited"), true);
    m_defaults.set(QStringLiteral("downloadSpeedCapMB"), 0);
    m_defaults.set(QStringLiteral("uploadSpeedLimited"), true);
    m_defaults.set(QStringLiteral("uploadSpeedCapMB"), 250);
    m_defaults.set(QStringLiteral("maxConcurrentDownloads"), 9);
    m_defaults.set(QStringLiteral("maxConcurrentUploads"), -2);
    m_defaults.set(QStringLiteral("downloadIntegrityCheckEnabled"), false);
    m_defaults.set(QStringLiteral("resumeUnfinishedTransfersOnLaunch"), true);
    EXPECT_EQ(TransferPreferences::load(m_defaults), (TransferPreferences{10'485'760, 209'715'200, 5, 3, false, true}));
}

TEST(TransferPreferences, Normalisations)
{
    const std::tuple<bool, qint64, qint64> limits[] = {
        {true, 0, 10'485'760}, {true, -3, 10'485'760}, {true, 250, 209'715'200}, {true, 200, 209'715'200},
        {true, 1, 1'048'576},  {false, 50, 0},
    };
    for (const auto &[limited, cap, expected] : limits)
        EXPECT_EQ(TransferPreferences::speedLimit(limited, cap), expected) << limited << " " << cap;
    const std::pair<qint64, qint64> counts[] = {{0, 3}, {-2, 3}, {9, 5}, {4, 4}, {1, 1}, {5, 5}};
    for (const auto &[stored, expected] : counts)
        EXPECT_EQ(TransferPreferences::clampConcurrency(stored), expected) << stored;
}

TEST(TransferPreferences, ApplyPushesEveryValueInOrder)
{
    QStringList calls;
    RecordingDownloadEngine download(calls);
    RecordingUploadEngine upload(calls);
    TransferPreferences{1'048'576, 0, 2, 4, false, true}.apply(download, upload);
    EXPECT_EQ(calls, (QStringList{"download.integrity=0", "download.limit=1048576", "download.concurrent=2",
                                  "upload.limit=0", "upload.concurrent=4"}));
}

TEST(TransferRateBucket, ConsumeAnswersWhenToGoOn)
{
    TransferRateBucket bucket = TransferRateBucket::make(kStart);
    bucket.limitBytesPerSec = 1'048'576;
    const QDateTime half = kStart.addMSecs(500);
    EXPECT_EQ(bucket.consume(1'048'576, half), half.addMSecs(500));
    EXPECT_DOUBLE_EQ(bucket.tokens, -524'288);
    EXPECT_EQ(bucket.lastRefill, half);

    // A long pause refills one second's worth at most.
    EXPECT_EQ(bucket.consume(0, half.addSecs(10)), std::nullopt);
    EXPECT_DOUBLE_EQ(bucket.tokens, 1'048'576);

    // Debts below 15 ms are left to later refills.
    bucket.tokens = 0;
    EXPECT_EQ(bucket.consume(10'000, bucket.lastRefill), std::nullopt);
    EXPECT_DOUBLE_EQ(bucket.tokens, -10'000);
    bucket.tokens = 0;
    EXPECT_EQ(bucket.consume(20'000, bucket.lastRefill), bucket.lastRefill.addMSecs(19));

    // A clock that went back adds nothing and moves the refill time back.
    bucket.tokens = 0;
    const QDateTime earlier = bucket.lastRefill.addSecs(-5);
    EXPECT_EQ(bucket.consume(0, earlier), std::nullopt);
    EXPECT_EQ(bucket.lastRefill, earlier);
    EXPECT_DOUBLE_EQ(bucket.tokens, 0);

    TransferRateBucket unlimited = TransferRateBucket::make(kStart);
    const TransferRateBucket before = unlimited;
    EXPECT_EQ(unlimited.consume(1 << 30, kStart.addSecs(3)), std::nullopt);
    EXPECT_EQ(unlimited, before);
}

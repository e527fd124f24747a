// Transfer preferences read from real user defaults and pushed into recording engines.
#include "tests/kit/transfer/RecordingEngines.h"

#include "CoreZarnKit/transfercontrol/TransferPreferences.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::TransferPreferences;
using namespace transfertest;

namespace {

class TransferPreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults{m_dir.filePath(QStringLiteral("defaults.json"))};
};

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

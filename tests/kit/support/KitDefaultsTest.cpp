/*
 * Checks the default values and small helpers that the download and upload engines start from:
 * batch size, retry delay, file hash, free disk space, log time formats, loggers and service
 * addresses. Most cases pass their input in, such as a defaults store, a zone or a set of hosts,
 * so they don't depend on the machine's settings. Tests that need files make them in a temporary
 * folder that goes away with the test. The loggers are the exception, being global objects shared
 * by the process.
 */
#include "CoreZarnKit/support/KitDefaults.h"

#include "CoreZarnKit/api/ServiceBases.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/upload/UploadDefaults.h"
#include "platform/defaults/UserDefaults.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using czk::DownloadEngineDefaults;
using czk::KitDateFormats;
using czk::KitLog;
using czk::UploadEngineDefaults;

// Zero and negative values count as not set and give 15, not the lower limit of 1. Values above 50
// are cut to 50. Stored text is read as a number, and 12.9 loses its fraction and gives 12.
TEST(KitDefaults, AddressBatchSizeIsReadFromTheDefaultsAndClamped)
{
    QTemporaryDir dir;
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_EQ(DownloadEngineDefaults::addressBatchSizeFrom(defaults), 15) << "absent";
    const struct {
        QVariant stored;
        qint64 expected;
    } cases[] = {
        {0, 15}, {-5, 15}, {1, 1}, {37, 37}, {50, 50}, {51, 50}, {10000, 50}, {QStringLiteral("20"), 20}, {12.9, 12},
    };
    for (const auto &c : cases) {
        defaults.set(DownloadEngineDefaults::kAddressBatchSize.key(), c.stored);
        EXPECT_EQ(DownloadEngineDefaults::addressBatchSizeFrom(defaults), c.expected) << c.stored.toString().toStdString();
        // The assembled defaults must carry the same clamped value as the direct read.
        EXPECT_EQ(DownloadEngineDefaults::make(defaults).addressBatchSize, c.expected);
    }
}

// The log stamp keeps the milliseconds and names no zone, while the failure time drops them and
// ends in the offset, with Z for UTC. The last row is 3 h 30 min behind UTC, so 00:30 becomes
// 21:00 on the day before and the date has to change too.
TEST(KitDefaults, DateFormatsWriteTheMomentInTheZone)
{
    const QDateTime moment = QDateTime::fromString(QStringLiteral("2024-05-01T00:30:00.456Z"), Qt::ISODateWithMs);
    ASSERT_TRUE(moment.isValid());
    const struct {
        QTimeZone zone;
        const char *stamp;
        const char *iso;
    } cases[] = {
        {QTimeZone(8 * 3600), "2024-05-01 08:30:00.456", "2024-05-01T08:30:00+08:00"},
        {QTimeZone("Asia/Shanghai"), "2024-05-01 08:30:00.456", "2024-05-01T08:30:00+08:00"},
        {QTimeZone::utc(), "2024-05-01 00:30:00.456", "2024-05-01T00:30:00Z"},
        {QTimeZone(-(3 * 3600 + 1800)), "2024-04-30 21:00:00.456", "2024-04-30T21:00:00-03:30"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KitDateFormats::rollingLogStamp(moment, c.zone), c.stamp) << c.zone.id().toStdString();
        EXPECT_EQ(KitDateFormats::failureLogTime(moment, c.zone), c.iso) << c.zone.id().toStdString();
    }
    // The default zone is the process's.
    const QTimeZone system = QTimeZone::systemTimeZone();
    // Compared with the system zone passed in explicitly, so the check holds whatever zone the
    // machine is in.
    EXPECT_EQ(KitDateFormats::rollingLogStamp(moment), KitDateFormats::rollingLogStamp(moment, system));
    EXPECT_EQ(KitDateFormats::failureLogTime(moment), KitDateFormats::failureLogTime(moment, system));
}

TEST(KitDefaults, GlobalLoggersAreMadeOnceWithTheirCategories)
{
    using Getter = const platform::Logger &(*)();
    const std::pair<Getter, const char *> loggers[] = {
        {&KitLog::rollingTextLog, "rolling-text-log"}, {&KitLog::downloadEngine, "dl-engine"},
        {&KitLog::uploadEngine, "up-engine"},          {&KitLog::downloadStore, "download-store"},
        {&KitLog::uploadStore, "upload-store"},        {&KitLog::transferFailureLog, "transfer-failure-log"},
    };
    for (const auto &entry : loggers) {
        const Getter get = entry.first;
        const char *category = entry.second;
        // One slot for each of the eight threads. Every thread writes only its own, through the
        // index it captured by value, so the pointers need no lock.
        std::vector<const platform::Logger *> seen(8);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&, i] { seen[i] = &get(); });
        for (auto &thread : threads)
            thread.join();
        // A set of one address means that all the threads got the same object, even when their
        // calls overlapped.
        EXPECT_EQ(std::set<const platform::Logger *>(seen.begin(), seen.end()).size(), 1u) << category;
        EXPECT_EQ(&get(), seen.front());
        EXPECT_EQ(get().subsystem(), "com.zarn.quorvel.mac");
        EXPECT_EQ(get().category(), category);
    }
}

TEST(KitDefaults, ServiceBasesUseTheDeploymentsHosts)
{
    czk::ServiceHosts hosts;
    hosts.cloudDownload = QStringLiteral("offline.test");
    hosts.webAPI = QStringLiteral("webapi.test");
    // The download base ends in a slash and the share base does not, so a path added to the latter
    // has to bring its own.
    EXPECT_EQ(czk::ServiceBases::cloudDownload(hosts).toString(), "https://offline.test/web/");
    EXPECT_EQ(czk::ServiceBases::familyShare(hosts).toString(), "https://webapi.test/usershare");
    EXPECT_EQ(czk::ServiceBases::familyShare(hosts).toString() + QStringLiteral("/shareinfo"),
              "https://webapi.test/usershare/shareinfo");
}

// Negative and NaN delays become 0, and a delay too long for 64 bits becomes the largest value.
// The limits must be applied before the cast, because converting an out-of-range double to an
// integer is undefined in C++.
TEST(KitDefaults, InitRetryDelayConvertsSecondsSafely)
{
    const struct {
        double seconds;
        quint64 nanos;
    } cases[] = {
        {1.0, 1'000'000'000},
        {0.5, 500'000'000},
        {0, 0},
        {-3, 0},
        {std::nan(""), 0},
        {1e30, std::numeric_limits<quint64>::max()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<quint64>::max()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UploadEngineDefaults::initRetryDelayNanos(c.seconds), c.nanos) << c.seconds;
}

TEST(KitDefaults, FileSHA1IsUpperCaseHexOverChunks)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("abc"));
    const QString large = dir.filePath(QStringLiteral("large"));
    {
        // The block ends the file's life, which closes it and flushes its buffer before the hash
        // is read.
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    QByteArray content;
    // 163840 pieces of 16 bytes make 2621440 bytes, or 2.5 MiB. Each piece holds its own number,
    // so a part skipped, repeated or read out of order would change the hash.
    for (int i = 0; i < (5 << 19) / 16; ++i)
        content += QByteArray::number(i).rightJustified(16, '.');
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const UploadEngineDefaults defaults;
    EXPECT_EQ(defaults.computeSHA1(small), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(defaults.computeSHA1(large),
              QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex().toUpper()));
    // A file that can't be opened throws; it must not pass as the hash of empty content.
    EXPECT_THROW(defaults.computeSHA1(dir.filePath(QStringLiteral("missing"))), std::runtime_error);
}

TEST(KitDefaults, DiskCapacityOfAnExistingFolderAndNoneForNothing)
{
    QTemporaryDir dir;
    const auto capacity = DownloadEngineDefaults().availableDiskCapacity(dir.path());
    ASSERT_TRUE(capacity.has_value());
    // Free space differs between machines, so only the sign can be checked. A full disk may report
    // 0, which is not the same as the nullopt for a missing folder.
    EXPECT_GE(*capacity, 0);
    EXPECT_FALSE(czk::availableDiskCapacity(dir.filePath(QStringLiteral("no/such/folder"))).has_value());
}

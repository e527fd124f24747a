/*
 * Checks a size-limited text log against real files: each test gets its own temporary folder,
 * writes through a logger and compares the bytes left on disk. A line goes to the current file;
 * when it would not fit, that file becomes number 1 and the older numbered files each move up by
 * one, the last allowed number falling away. The tests flush before they read, so that lines still
 * on their way to disk are counted. The two static migration functions need no logger and are
 * tested on plain files and folders.
 */
#include "CoreZarnKit/log/RollingTextLogger.h"

#include "platform/log/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>
#include <vector>

using czk::RollingTextLogger;

namespace {

// GoogleTest builds a new fixture object for each test, so files left by one test are not seen by
// the next.
class RollingTextLoggerTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A file that cannot be opened gives the marker "<missing>", which keeps an absent file apart
    // from an empty one in the comparisons.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Replaces the whole file, making its folders first. The fatal assertion needs a void
    // function, and it leaves this helper rather than the calling test.
    static void put(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Passes the limits on unchanged, so a test can hand in values below one. The numbered files
    // belonging to video.log are video-1.log, video-2.log and so on.
    std::unique_ptr<RollingTextLogger> logger(qint64 maxBytes, qint64 maxRolled, bool timestamped = false)
    {
        return std::make_unique<RollingTextLogger>(m_dir.path(), QStringLiteral("video.log"), maxBytes, maxRolled,
                                                   timestamped);
    }

    // The current file and rolled files 1...n, each as its text or "<missing>".
    std::vector<QByteArray> files(int rolled) const
    {
        std::vector<QByteArray> contents{read(path(QStringLiteral("video.log")))};
        // Callers ask for one number more than the logger may keep, so that a file rolled too far
        // shows up as text where "<missing>" is expected.
        for (int i = 1; i <= rolled; ++i)
            contents.push_back(read(path(QStringLiteral("video-%1.log").arg(i))));
        return contents;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(RollingTextLoggerTest, CreatesItsFolderAndWritesLinesAsGiven)
{
    // Must exist before the logger, because the message expected below is issued while the logger
    // is being constructed.
    platform::LogCapture capture;
    const QString folder = m_dir.filePath(QStringLiteral("Quorvel/Logs"));
    RollingTextLogger log(folder, QStringLiteral("audio.log"), 1 << 20, 1, false);
    // Nothing has been written yet: constructing the logger is enough to create both missing
    // folder levels.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(log.filePath(), folder + QStringLiteral("/audio.log"));
    EXPECT_EQ(log.fileURL(), QUrl::fromLocalFile(folder + QStringLiteral("/audio.log")));
    EXPECT_EQ(capture.messages(QStringLiteral("rolling-text-log")),
              QStringList{QStringLiteral("诊断日志：") + log.filePath()});

    log.write(QStringLiteral("plain"));
    log.write(QStringLiteral("ends with a line feed\n"));
    log.write(QStringLiteral("two\nlines"));
    log.write(QStringLiteral("中文"));
    // An empty text still makes a line of its own, hence the last bare line feed in the expected
    // bytes. A text that already ends with a line feed gets no second one.
    log.write(QString());
    log.flush();
    EXPECT_EQ(read(log.filePath()), "plain\nends with a line feed\ntwo\nlines\n中文\n\n");
}

TEST_F(RollingTextLoggerTest, TimestampedLinesCarryOnePrefix)
{
    auto log = logger(1 << 20, 1, true);
    log->write(QStringLiteral("first\nsecond"));
    log->write(QStringLiteral("third\n"));
    log->flush();
    // The anchors \A and \z cover the whole file, so an extra prefix before "second", or a doubled
    // line feed after "third", would break the match.
    static const QRegularExpression expected(QStringLiteral(
        "\\A\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\] first\nsecond\n"
        "\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\] third\n\\z"));
    const QString text = QString::fromUtf8(read(path(QStringLiteral("video.log"))));
    EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
}

TEST_F(RollingTextLoggerTest, RollsOnlyWhenTheLineWouldPassTheLimit)
{
    // Both files are there before the logger is made, so the limit has to count bytes from an
    // earlier session: 90 + 10 = 100 still fits.
    put(path(QStringLiteral("video.log")), QByteArray(90, 'a'));
    put(path(QStringLiteral("video-1.log")), "older");
    auto log = logger(100, 1);

    log->write(QStringLiteral("123456789")); // 10 bytes: exactly 100
    log->flush();
    EXPECT_EQ(files(1), (std::vector<QByteArray>{QByteArray(90, 'a') + "123456789\n", "older"}));

    // 100 + 11 = 111 passes the limit. The full file becomes number 1, and "older" is dropped
    // since just one rolled file is kept.
    log->write(QStringLiteral("1234567890")); // 11 bytes
    log->flush();
    EXPECT_EQ(files(2), (std::vector<QByteArray>{"1234567890\n", QByteArray(90, 'a') + "123456789\n", "<missing>"}));
}

TEST_F(RollingTextLoggerTest, RollShiftsNumberedFiles)
{
    // Files move by number, not by age, so gaps stay gaps: with 1 and 3 present they become 2 and
    // 4, leaving 3 missing. In the last case file 2 is at the limit and goes, although number 1
    // was free.
    const struct {
        int maxRolled;
        std::map<int, QByteArray> before;
        std::vector<QByteArray> after; // rolled files 1...maxRolled
    } cases[] = {
        {3, {{1, "one"}, {2, "two"}}, {"current", "one", "two"}},
        {3, {{1, "one"}, {2, "two"}, {3, "three"}}, {"current", "one", "two"}},
        {4, {{1, "one"}, {3, "three"}}, {"current", "one", "<missing>", "three"}},
        {2, {{2, "two"}}, {"current", "<missing>"}},
    };
    for (const auto &c : cases) {
        // The previous round's logger was local to the loop body and is already destroyed, so it
        // holds no file in the folder being emptied.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        put(path(QStringLiteral("video.log")), "current");
        for (const auto &[n, text] : c.before)
            put(path(QStringLiteral("video-%1.log").arg(n)), text);
        auto log = logger(10, c.maxRolled);
        // 7 bytes of "current" plus 9 for this line make 16, over the limit of 10, so one write
        // causes exactly one roll.
        log->write(QStringLiteral("new line"));
        log->flush();
        std::vector<QByteArray> expected{"new line\n"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        expected.push_back("<missing>");
        EXPECT_EQ(files(c.maxRolled + 1), expected) << "maxRolled " << c.maxRolled;
    }
}

TEST_F(RollingTextLoggerTest, OversizedLineGoesWholeIntoAMissingOrEmptyFile)
{
    auto log = logger(10, 1);
    // 21 bytes against a limit of 10: a line is not split, and with no current file there is
    // nothing to roll.
    log->write(QStringLiteral("twenty characters..."));
    log->flush();
    EXPECT_EQ(files(1), (std::vector<QByteArray>{"twenty characters...\n", "<missing>"}));
    log->write(QStringLiteral("x"));
    log->flush();
    EXPECT_EQ(files(1), (std::vector<QByteArray>{"x\n", "twenty characters...\n"}));

    // Empties the file behind the logger's back. Had the logger gone by a remembered size of 2,
    // then 2 + 23 bytes would have caused a roll and pushed the twenty-character line out of file
    // 1.
    put(path(QStringLiteral("video.log")), QByteArray());
    log->write(QStringLiteral("another long line here"));
    log->flush();
    EXPECT_EQ(files(1), (std::vector<QByteArray>{"another long line here\n", "twenty characters...\n"}));
}

TEST_F(RollingTextLoggerTest, LimitsBelowOneCountAsOne)
{
    // With a limit of one byte, each two-byte line rolls the file before it: "b" pushes "a" to
    // number 1, then "c" pushes "b" there and "a" is lost.
    auto log = logger(0, -3);
    EXPECT_EQ(log->maxBytes(), 1);
    EXPECT_EQ(log->maxRolled(), 1);
    for (const char *line : {"a", "b", "c"})
        log->write(QString::fromLatin1(line));
    log->flush();
    EXPECT_EQ(files(2), (std::vector<QByteArray>{"c\n", "b\n", "<missing>"}));
}

TEST_F(RollingTextLoggerTest, FileRemovedByOthersIsRecreated)
{
    auto log = logger(1 << 20, 1);
    log->write(QStringLiteral("before"));
    log->flush();
    // Fatal on failure, since the rest proves nothing while the old file is still there.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("video.log"))));
    log->write(QStringLiteral("after"));
    log->flush();
    EXPECT_EQ(read(path(QStringLiteral("video.log"))), "after\n");
}

TEST_F(RollingTextLoggerTest, ConcurrentWritersKeepTheirOrderAndWholeLines)
{
    // 1200 lines of at most 7 bytes stay far below 16 MiB, so no roll can split the result over
    // two files.
    auto log = logger(1 << 24, 1);
    constexpr int kThreads = 4, kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it; the logger can be
        // captured by reference since it outlives the joins.
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i)
                log->write(QStringLiteral("t%1 %2").arg(t).arg(i));
        });
    }
    for (auto &thread : threads)
        thread.join();
    log->flush();

    const QStringList lines = QString::fromUtf8(read(path(QStringLiteral("video.log")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    // Holds the next line number due from each thread. Order is required within a thread, while
    // lines of different threads may mix freely.
    std::vector<int> next(kThreads, 0);
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        const int t = parts[0].mid(1).toInt();
        EXPECT_EQ(parts[1].toInt(), next[size_t(t)]++) << line.toStdString();
    }
}

TEST_F(RollingTextLoggerTest, MigrateDirectoryMovesWhatTheNewFolderLacks)
{
    const QString oldDir = path(QStringLiteral("Quorvel/TransferLogs"));
    const QString newDir = path(QStringLiteral("Quorvel/Logs"));
    put(oldDir + QStringLiteral("/A.log"), "old A");
    put(oldDir + QStringLiteral("/B/inner.log"), "old B");
    put(newDir + QStringLiteral("/A.log"), "new A");

    // A.log exists on both sides, so neither copy is touched and the old folder has to stay for
    // it. Folder B has no counterpart and moves with its contents.
    RollingTextLogger::migrateDirectory(oldDir, newDir);
    EXPECT_EQ(read(newDir + QStringLiteral("/A.log")), "new A");
    EXPECT_EQ(read(newDir + QStringLiteral("/B/inner.log")), "old B");
    EXPECT_EQ(read(oldDir + QStringLiteral("/A.log")), "old A");
    EXPECT_FALSE(QFileInfo::exists(oldDir + QStringLiteral("/B")));

    // Everything moves into a folder that does not exist yet: the old folder goes.
    const QString fresh = path(QStringLiteral("Fresh/Logs"));
    RollingTextLogger::migrateDirectory(oldDir, fresh);
    EXPECT_EQ(read(fresh + QStringLiteral("/A.log")), "old A");
    EXPECT_FALSE(QFileInfo::exists(oldDir));

    // A file in place of the old folder is left alone.
    put(oldDir, "not a folder");
    RollingTextLogger::migrateDirectory(oldDir, path(QStringLiteral("Other")));
    EXPECT_EQ(read(oldDir), "not a folder");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Other"))));
}

TEST_F(RollingTextLoggerTest, MigrateFileMovesOnlyIntoAFreePlace)
{
    const QString oldFile = path(QStringLiteral("tmp/audio_debug.log"));
    const QString newFile = path(QStringLiteral("Quorvel/Logs/audio.log"));
    put(oldFile, "old");
    put(newFile, "new");
    RollingTextLogger::migrateFile(oldFile, newFile);
    EXPECT_EQ(read(oldFile), "old");
    EXPECT_EQ(read(newFile), "new");

    QFile::remove(newFile);
    // With the parent folders gone too, the move has to create them before it can place the file.
    QDir(path(QStringLiteral("Quorvel"))).removeRecursively();
    RollingTextLogger::migrateFile(oldFile, newFile);
    EXPECT_EQ(read(newFile), "old");
    EXPECT_FALSE(QFileInfo::exists(oldFile));

    // The source was moved away a moment ago; a missing source must not leave an empty target
    // behind.
    RollingTextLogger::migrateFile(oldFile, path(QStringLiteral("elsewhere.log")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("elsewhere.log"))));
}

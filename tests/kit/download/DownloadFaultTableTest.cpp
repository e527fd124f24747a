// The download engine's fault table through the fault proxy (tests/service/faultproxy.py) in
// front of the stand-in's CDN: an 8 MiB file on four ranged connections, one fault on the
// connection of the second block. A passing fault ends in the finished file with its digest
// and no action of the user; a lasting one ends in the program's own text. Back-offs run on
// the engine's manual clock; the figures of each row go to the test's output.
#include "tests/kit/download/DownloadEngineFixture.h"
#include "tests/kit/transfer/FailureLanguage.h"
#include "tests/kit/transfer/SpeedLimitPlan.h"
#include "tests/support/FileDigest.h"
#include "tests/support/FaultProxy.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstdio>
#include <numeric>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace enginetest {
namespace {

using quorvel::test::fileSHA1;

const QString kCDN = QStringLiteral("cdn.zarncdn.example");
constexpr qint64 kSize = 8 * 1024 * 1024;
constexpr qint64 kBlock = kSize / 4;

// Watches the main thread from a thread of its own: when it waits in the open of a pipe that no
// one reads (the kernel's wait for the pipe's other end), the watcher opens the pipe for reading,
// which ends that wait, and counts it. Without it such an open would hold the test for good.
class PipeOpenWatch {
public:
    explicit PipeOpenWatch(const QString &pipe)
        : m_pipe(QFile::encodeName(pipe)), m_wchan("/proc/self/task/" + QByteArray::number(::gettid()) + "/wchan"),
          m_thread([this] { run(); })
    {
    }
    ~PipeOpenWatch()
    {
        m_stop = true;
        m_thread.join();
        for (const int fd : m_readers)
            ::close(fd);
    }
    int released() const { return m_released; }

private:
    void run()
    {
        while (!m_stop) {
            QFile wchan(QString::fromLatin1(m_wchan));
            if (wchan.open(QIODevice::ReadOnly) && wchan.readAll().trimmed() == "wait_for_partner") {
                const int fd = ::open(m_pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_readers.push_back(fd);
                    ++m_released;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const QByteArray m_pipe;
    const QByteArray m_wchan;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_released = 0;
    std::vector<int> m_readers;
    std::thread m_thread;
};

class DownloadFaultTableTest : public DownloadEngineTest {
protected:
    void SetUp() override
    {
        DownloadEngineTest::SetUp();
        m_proxy = std::make_unique<quorvel::test::FaultProxy>(service());
        platform::setServiceRoute(m_proxy->route());
    }
    void TearDown() override
    {
        DownloadEngineTest::TearDown();
        platform::setServiceRoute(service().route());
        m_proxy.reset();
    }

    static QJsonObject control(const QString &path, const QJsonObject &body)
    {
        return QJsonDocument::fromJson(
                   service().testControl("POST", kCDN, path, QJsonDocument(body).toJson(QJsonDocument::Compact)))
            .object();
    }

    // An 8 MiB file of the stand-in's CDN, and its address over four connections.
    struct TableFile {
        DownloadInfo info;
        QString resourcePath;
    };
    static TableFile tableFile(const QString &name, qint64 size = kSize)
    {
        const QJsonObject registered = control(QStringLiteral("/__test/cdn/resource"), {{"name", name}, {"size", size}});
        const QJsonArray cookie = registered.value("cookie").toArray();
        TableFile file;
        file.resourcePath = registered.value("path").toString();
        file.info.fileName = name + QStringLiteral(".bin");
        file.info.fileSize = size;
        file.info.url = QUrl(QStringLiteral("https://") + kCDN + file.resourcePath + QStringLiteral("?c=4"));
        file.info.cdnCookies = {{cookie.at(0).toString(), cookie.at(1).toString()}};
        file.info.expectedSHA1 = registered.value("sha1").toString();
        return file;
    }
    // The proxy's rule for the requests of the file's second block (of `block` bytes).
    void addRule(const TableFile &file, QJsonObject rule, const char *match = "range_from", qint64 block = kBlock)
    {
        rule.insert("host", kCDN);
        rule.insert("path", file.resourcePath);
        rule.insert(match, block);
        m_proxy->addRules(QJsonDocument(rule).toJson(QJsonDocument::Compact));
    }
    void download(const QString &name, const DownloadInfo &info)
    {
        m_engine->addResolvedFile([info]() -> QCoro::Task<DownloadInfo> { co_return info; }, name, info.fileName,
                                  info.fileSize, path(QStringLiteral("downloads")));
    }
    // The task has completed or failed.
    bool ended(const QString &name) const
    {
        const auto task = m_engine->task(name);
        return task && (task->status == Status::completed || task->status == Status::failed);
    }
    // The requests the proxy saw for the file, and the body bytes it sent them.
    std::pair<qint64, qint64> fetched(const TableFile &file) const
    {
        qint64 requests = 0;
        qint64 sent = 0;
        for (const auto &entry : m_proxy->log()) {
            if (entry.path == file.resourcePath) {
                ++requests;
                sent += entry.sent;
            }
        }
        return {requests, sent};
    }

    std::unique_ptr<quorvel::test::FaultProxy> m_proxy;
};

TEST_F(DownloadFaultTableTest, OneFaultyConnectionOfFourEndsInTheFileOrInTheProgramsText)
{
    struct Row {
        const char *name;
        QJsonObject fault; // the proxy's rule, less its match
        // A stall past the idle time-out is met with a time-out of a second.
        bool shortIdle = false;
        // The text of a lasting fault; none for a passing one.
        const char *failure = nullptr;
        // A back-off the engine must have taken (Retry-After), 0 for none in particular.
        double wait = 0;
        // Every request whose range holds the block's first byte meets the fault, not only one
        // starting there: a lasting refusal of that part of the file whatever the blocks of a
        // new plan (a plan made while the old requests were still closing cuts other blocks).
        bool anyRangeHoldingTheBlock = false;
        // Faults of the stand-in's CDN itself (/__test/cdn/faults), in place of the proxy's; the
        // resource's held answers are let go once the row has ended.
        QJsonArray cdnFaults = {};
    };
    const char *const interrupted = "网络连接中断，请重试";
    const QJsonObject always{{"times", -1}};
    const auto with = [](QJsonObject rule, const QJsonObject &more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            rule.insert(it.key(), it.value());
        return rule;
    };
    const Row rows[] = {
        {"reset", {{"fault", "reset"}, {"after", 512 * 1024}}},
        {"truncation", {{"fault", "cut"}, {"after", 512 * 1024}}},
        {"early close", {{"fault", "close"}}},
        {"stall once, short", {{"fault", "stall"}, {"after", 256 * 1024}, {"seconds", 0.3}}},
        {"stall once, past the idle time-out", {{"fault", "stall"}, {"after", 256 * 1024}, {"seconds", 30}}, true},
        {"500 once", {{"fault", "status"}, {"status", 500}}},
        {"503 once", {{"fault", "status"}, {"status", 503}}},
        {"503 once, Retry-After", {{"fault", "status"}, {"status", 503}, {"retry_after", 7}}, false, nullptr, 7},
        {"416 once", {{"fault", "status"}, {"status", 416}, {"total", kSize}}},
        {"wrong Content-Range", {{"fault", "bad_range"}, {"shift", 1}}},
        {"changed bytes", {{"fault", "change"}, {"after", 1000}}},
        {"reset always", with({{"fault", "reset"}, {"after", 0}}, always), false, interrupted},
        // Before a byte: a stall after some bytes is progress, and tries start over after it.
        {"stall for ever", with({{"fault", "stall"}, {"after", 0}}, always), true,
         "网络连接超时，请稍后重试"},
        {"500 always", with({{"fault", "status"}, {"status", 500}}, always), false, "下载被服务器拒绝（HTTP 500），请刷新重试"},
        {"503 always", with({{"fault", "status"}, {"status", 503}}, always), false, "下载被服务器拒绝（HTTP 503），请刷新重试"},
        {"503 always, Retry-After", with({{"fault", "status"}, {"status", 503}, {"retry_after", 9}}, always), false,
         "下载被服务器拒绝（HTTP 503），请刷新重试", 9},
        {"416 always", with({{"fault", "status"}, {"status", 416}, {"total", kSize}}, always), false,
         "下载断点反复失效，请重试", 0, true},
        // The last block's answers end in good order 100 bytes short of their range, every time,
        // while the other blocks' are held after their first 64 KiB: the segment's tries used up
        // fail the task at once, not once the other connections have ended.
        {"short always, the others held", {}, false, "下载数据不完整，请重试", 0, false,
         {QJsonObject{{"kind", "short"}, {"reaching", 3 * kBlock}, {"times", 100}},
          QJsonObject{{"kind", "hold"}, {"after", 64 * 1024}, {"times", 100}}}},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QStringLiteral("table%1").arg(++n);
        const TableFile file = tableFile(name);
        const DownloadInfo &info = file.info;
        if (!row.fault.isEmpty())
            addRule(file, row.fault, row.anyRangeHoldingTheBlock ? "range_covers" : "range_from");
        if (!row.cdnFaults.isEmpty())
            control(QStringLiteral("/__test/cdn/faults"), {{"name", name}, {"faults", row.cdnFaults}});
        DownloadEngineProbe::transfers(*m_engine).setSessionOptions({60, row.shortIdle ? 1.0 : 60, 16, {}, {}, {}});
        m_time->clearSleepLog();
        download(name, info);
        // Each back-off the engine takes (and a restart's short pause) passes at once on its
        // clock; its own rounds and the link's refresh well ahead stay where they are.
        const auto ended = [&] { return this->ended(name); };
        std::vector<double> backoffs;
        // Back-offs the file waited out with no request under way and no put-off try to show.
        int unannounced = 0;
        for (size_t seen = 0; !ended();) {
            ASSERT_TRUE(waitUntil([&] { return ended() || m_time->sleepLog().size() > seen; }, 60'000));
            const auto waits = m_time->sleepLog();
            double longest = 0;
            for (size_t i = seen; i < waits.size(); ++i) {
                if (waits[i] != kProgressFoldWait && waits[i] != kSpeedTickWait && waits[i] < kLinkRefreshAhead)
                    longest = std::max(longest, waits[i]);
            }
            seen = waits.size();
            if (longest > 0) {
                if (longest >= 1) {
                    backoffs.push_back(longest);
                    const auto task = m_engine->task(name);
                    if (task && task->status == Status::running && m_engine->activeRequestCount(name) == 0
                        && DownloadEngineProbe::closingOrQueued(*m_engine, name) == 0 && !m_engine->nextTryAt(name))
                        ++unannounced;
                }
                advance(longest);
            }
        }
        const DownloadTaskState task = *m_engine->task(name);

        const auto [requests, sent] = fetched(file);
        const double waited = std::accumulate(backoffs.begin(), backoffs.end(), 0.0);
        if (!row.cdnFaults.isEmpty()) {
            EXPECT_LT(task.receivedBytes, kSize - 100) << "the other blocks had not come";
            control(QStringLiteral("/__test/cdn/release"), {{"name", name}});
        }
        if (row.failure) {
            EXPECT_EQ(task.status, Status::failed);
            EXPECT_EQ(czk::UserText::worded(task.errorMessage), QString::fromUtf8(row.failure));
            quorvel::test::expectWordedInEveryLanguage(task.errorMessage, row.name);
        } else {
            ASSERT_EQ(task.status, Status::completed) << czk::UserText::worded(task.errorMessage).toStdString();
            EXPECT_EQ(fileSHA1(QDir(path(QStringLiteral("downloads"))).filePath(info.fileName)), info.expectedSHA1);
        }
        if (row.wait > 0)
            EXPECT_NE(std::find(backoffs.begin(), backoffs.end(), row.wait), backoffs.end()) << "Retry-After is honoured";
        EXPECT_EQ(unannounced, 0) << "the row said nothing of a put-off try";
        // Fetched: the body bytes the proxy wrote to the engine's connections (those of an answer
        // the engine refused and closed included); re-fetched: those beyond the file's own, of a
        // finished file.
        std::printf("download fault %-36s %-9s requests %3lld  fetched %8lld B  re-fetched %8lld B  back-offs %zu (%.0f s)  %s\n",
                    row.name, task.status == Status::completed ? "completed" : "failed", static_cast<long long>(requests),
                    static_cast<long long>(sent), static_cast<long long>(task.status == Status::completed ? sent - kSize : 0),
                    backoffs.size(), waited,
                    czk::UserText::worded(task.errorMessage).toStdString().c_str());
        m_proxy->reset();
    }
}

// Two different files of one name downloaded into one folder: both under way at once, the second
// added while the first runs, or one after the other. Each task writes into a partial file of
// its own, and both files arrive whole with their own bytes, fetched once, the second under the
// free name its completion takes. While a file must be under way as the other is added, the
// proxy sends each answer 64 KiB a tick, and ticks only while the answers wait for it.
TEST_F(DownloadFaultTableTest, TwoFilesOfOneNameEachArriveWithTheirOwnBytes)
{
    enum class When { together, whileTheFirstRuns, afterTheFirst };
    struct Row {
        const char *name;
        When when;
    };
    const Row rows[] = {
        {"two tasks of one name at once", When::together},
        {"a second one added while the first runs", When::whileTheFirstRuns},
        {"one after the other", When::afterTheFirst},
    };
    const QString folder = path(QStringLiteral("downloads"));
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString stem = QStringLiteral("twin%1").arg(++n);
        const QString ids[] = {stem + u'a', stem + u'b'};
        TableFile files[] = {tableFile(ids[0]), tableFile(ids[1])};
        for (TableFile &file : files)
            file.info.fileName = stem + QStringLiteral(".bin");
        ASSERT_NE(files[0].info.expectedSHA1, files[1].info.expectedSHA1);
        const auto writing = [&](const QString &id) { return DownloadEngineProbe::receivedNow(*m_engine, id) > 0; };
        // Ticks the paced answers on until `done`.
        const auto tickUntil = [&](const std::function<bool()> &done) {
            const auto waitsForATick = [&] {
                const auto log = m_proxy->log();
                return std::any_of(log.cbegin(), log.cend(), [](const auto &entry) { return entry.open && entry.paced; });
            };
            while (!done()) {
                if (!waitUntil([&] { return done() || waitsForATick(); }))
                    return false;
                if (!done())
                    m_proxy->tick();
            }
            return true;
        };
        const bool overlap = row.when != When::afterTheFirst;
        if (overlap)
            m_proxy->pace(64 * 1024);
        download(ids[0], files[0].info);
        if (row.when == When::whileTheFirstRuns)
            ASSERT_TRUE(tickUntil([&] { return writing(ids[0]); }));
        if (row.when == When::afterTheFirst)
            ASSERT_TRUE(waitUntil([&] { return ended(ids[0]); }, 60'000));
        download(ids[1], files[1].info);
        if (overlap) {
            ASSERT_TRUE(tickUntil([&] { return writing(ids[0]) && writing(ids[1]); }));
            EXPECT_NE(m_engine->task(ids[0])->partialFilePath(), m_engine->task(ids[1])->partialFilePath());
            m_proxy->pace(0);
            m_proxy->tick();
        }
        ASSERT_TRUE(waitUntil([&] { return ended(ids[0]) && ended(ids[1]); }, 60'000));
        QSet<QString> destinations;
        qint64 sentAll = 0;
        for (int i = 0; i < 2; ++i) {
            const DownloadTaskState task = *m_engine->task(ids[i]);
            ASSERT_EQ(task.status, Status::completed) << czk::UserText::worded(task.errorMessage).toStdString();
            EXPECT_EQ(fileSHA1(task.destinationPath), files[i].info.expectedSHA1) << "its own bytes";
            EXPECT_EQ(fetched(files[i]).second, kSize) << "fetched once";
            destinations.insert(task.destinationPath);
            sentAll += fetched(files[i]).second;
        }
        EXPECT_EQ(destinations, (QSet<QString>{QDir(folder).filePath(stem + QStringLiteral(".bin")),
                                               QDir(folder).filePath(stem + QStringLiteral("(1).bin"))}));
        EXPECT_EQ(QDir(folder).entryList(QStringList{stem + u'*'}, QDir::Files).size(), 2) << "no partial file is left";
        std::printf("download twins %-40s completed  fetched %8lld B of %8lld B\n", row.name,
                    static_cast<long long>(sentAll), static_cast<long long>(2 * kSize));
        m_proxy->reset();
    }
}

// Another program's unfinished copy under the partial file's name in the download folder (a web
// browser's or a file manager's is named so): there before the task is added, put there while
// the task waits for a slot, or while it fetches its address, before its first byte. The task
// makes a partial file of its own past it and the file arrives whole, while the other program's
// copy is left as it was, to its last byte; nothing of the task's is left beside it.
TEST_F(DownloadFaultTableTest, AnotherProgramsPartialFileInTheFolderIsLeftWhole)
{
    enum class When { beforeTheTask, whileTheTaskWaits, whileItFetchesItsAddress };
    struct Row {
        const char *name;
        When when;
    };
    const Row rows[] = {
        {"another program's X.part before the task", When::beforeTheTask},
        {"one appearing while the task waits", When::whileTheTaskWaits},
        {"one appearing while it fetches its address", When::whileItFetchesItsAddress},
    };
    const QString folder = path(QStringLiteral("downloads"));
    QDir().mkpath(folder);
    QByteArray theirs;
    for (int i = 0; theirs.size() < 300 * 1024; ++i)
        theirs += "another program's unfinished copy, line " + QByteArray::number(i) + '\n';
    const qint64 concurrent = m_engine->maxConcurrent();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString id = QStringLiteral("theirs%1").arg(int(row.when));
        const TableFile file = tableFile(id);
        const QString final = QDir(folder).filePath(file.info.fileName);
        const QString other = final + QStringLiteral(".part");
        const auto putTheirs = [&] {
            QFile f(other);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(theirs), theirs.size());
        };
        if (row.when == When::beforeTheTask)
            putTheirs();
        if (row.when == When::whileTheTaskWaits)
            m_engine->setMaxConcurrent(0);
        const DownloadInfo info = file.info;
        const bool duringAddress = row.when == When::whileItFetchesItsAddress;
        m_engine->addResolvedFile(
            [info, duringAddress, putTheirs]() -> QCoro::Task<DownloadInfo> {
                if (duringAddress)
                    putTheirs();
                co_return info;
            },
            id, info.fileName, info.fileSize, folder);
        if (row.when == When::whileTheTaskWaits) {
            ASSERT_EQ(m_engine->task(id)->status, Status::waiting);
            putTheirs();
            m_engine->setMaxConcurrent(concurrent);
        }
        ASSERT_TRUE(waitUntil([&] { return ended(id); }, 60'000));
        const DownloadTaskState task = *m_engine->task(id);
        ASSERT_EQ(task.status, Status::completed) << czk::UserText::worded(task.errorMessage).toStdString();
        EXPECT_EQ(task.destinationPath, final);
        EXPECT_EQ(fileSHA1(final), file.info.expectedSHA1);
        EXPECT_EQ(fetched(file).second, kSize) << "fetched once";
        QFile kept(other);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "their file is not removed";
        EXPECT_TRUE(kept.readAll() == theirs) << "their file is not written into";
        EXPECT_EQ(QDir(folder).entryList(QStringList{id + u'*'}, QDir::Files),
                  (QStringList{file.info.fileName, file.info.fileName + QStringLiteral(".part")}))
            << "the task's own partial file went with its completion";
        std::printf("download beside another program's partial file %-45s completed  fetched %8lld B\n", row.name,
                    static_cast<long long>(fetched(file).second));
        m_proxy->reset();
    }
}

// A resumed task finds something else at its partial file's name: a link to another file, a
// second name of another file, another file moved there, a pipe or a folder (put there by
// whoever may write into the download folder). It is left as it is, to its last byte, and the
// task starts over in a file of its own; a second task completes beside it, and no open of the
// engine ever waits on the pipe.
TEST_F(DownloadFaultTableTest, WhatStandsAtAResumedTasksPartialFileNameIsNotWrittenInto)
{
    enum class Put { symlink, hardLink, movedFile, pipe, folder };
    struct Row {
        const char *name;
        Put put;
    };
    const Row rows[] = {
        {"a symbolic link to another file", Put::symlink},
        {"a hard link of another file", Put::hardLink},
        {"another file moved to the name", Put::movedFile},
        {"a named pipe", Put::pipe},
        {"a folder", Put::folder},
    };
    const QString folder = path(QStringLiteral("downloads"));
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    QByteArray theirs;
    for (int i = 0; theirs.size() < 36'000; ++i)
        theirs += "the user's own text, line " + QByteArray::number(i) + '\n';
    const auto holds = [&](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) && f.readAll() == theirs;
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString id = QStringLiteral("resumed%1").arg(++n);
        const TableFile file = tableFile(id);
        const TableFile second = tableFile(id + QStringLiteral("second"));
        // Its first bytes come (the proxy sends 64 KiB an answer a tick), then it is paused.
        m_proxy->pace(64 * 1024);
        download(id, file.info);
        const auto waitsForATick = [&] {
            const auto log = m_proxy->log();
            return std::any_of(log.cbegin(), log.cend(), [](const auto &entry) { return entry.open && entry.paced; });
        };
        ASSERT_TRUE(waitUntil(waitsForATick));
        m_proxy->tick();
        ASSERT_TRUE(waitUntil([&] { return DownloadEngineProbe::receivedNow(*m_engine, id) > 0; }));
        m_engine->pause(id);
        ASSERT_TRUE(waitUntil([&] {
            return m_engine->activeRequestCount(id) == 0 && DownloadEngineProbe::closingOrQueued(*m_engine, id) == 0;
        }));
        m_proxy->pace(0);
        const QString partial = m_engine->task(id)->partialFilePath();
        const QByteArray at = QFile::encodeName(partial);
        const QString victim = QDir(elsewhere).filePath(id + QStringLiteral(".txt"));
        {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(theirs), theirs.size());
        }
        const QByteArray target = QFile::encodeName(victim);
        ASSERT_TRUE(QFile::remove(partial));
        switch (row.put) {
        case Put::symlink:
            ASSERT_EQ(::symlink(target.constData(), at.constData()), 0);
            break;
        case Put::hardLink:
            ASSERT_EQ(::link(target.constData(), at.constData()), 0);
            break;
        case Put::movedFile:
            ASSERT_EQ(::rename(target.constData(), at.constData()), 0);
            break;
        case Put::pipe:
            ASSERT_EQ(::mkfifo(at.constData(), 0644), 0);
            break;
        case Put::folder:
            ASSERT_TRUE(QDir().mkpath(partial));
            ASSERT_TRUE(QFile::rename(victim, QDir(partial).filePath(QStringLiteral("inside.txt"))));
            break;
        }
        std::optional<PipeOpenWatch> watch;
        if (row.put == Put::pipe)
            watch.emplace(partial);
        download(second.info.fileName, second.info);
        m_engine->resume(id);
        // A row that fails lets the next one run: each shows what it does.
        EXPECT_TRUE(waitUntil([&] { return ended(id) && ended(second.info.fileName); }, 60'000));
        const int released = watch ? watch->released() : 0;
        watch.reset();
        EXPECT_EQ(released, 0) << "an open waited on the pipe";
        for (const auto &[task, sha1] : {std::pair{*m_engine->task(id), file.info.expectedSHA1},
                                         std::pair{*m_engine->task(second.info.fileName), second.info.expectedSHA1}}) {
            EXPECT_EQ(task.status, Status::completed) << czk::UserText::worded(task.errorMessage).toStdString();
            EXPECT_EQ(fileSHA1(task.destinationPath), sha1) << task.destinationPath.toStdString();
        }
        EXPECT_EQ(m_engine->task(id)->destinationPath, QDir(folder).filePath(file.info.fileName));
        struct stat standing {};
        ASSERT_EQ(::lstat(at.constData(), &standing), 0) << "what stood there is not removed";
        switch (row.put) {
        case Put::symlink:
            EXPECT_TRUE(S_ISLNK(standing.st_mode));
            EXPECT_EQ(QFile::symLinkTarget(partial), victim);
            EXPECT_TRUE(holds(victim)) << "the file it leads to is not written into";
            break;
        case Put::hardLink:
            EXPECT_EQ(standing.st_nlink, 2u);
            EXPECT_TRUE(holds(victim)) << "the file is not written into";
            break;
        case Put::movedFile:
            EXPECT_TRUE(holds(partial)) << "the file is not written into";
            break;
        case Put::pipe:
            EXPECT_TRUE(S_ISFIFO(standing.st_mode));
            break;
        case Put::folder:
            EXPECT_TRUE(S_ISDIR(standing.st_mode));
            EXPECT_TRUE(holds(QDir(partial).filePath(QStringLiteral("inside.txt"))));
            break;
        }
        EXPECT_EQ(QDir(folder).entryList(QStringList{id + u'*'}, QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{file.info.fileName, file.info.fileName + QStringLiteral(".part"), second.info.fileName}))
            << "the task's own partial file went with its completion";
        std::printf("download resumed past %-34s %-9s fetched %8lld B\n", row.name,
                    m_engine->task(id)->status == Status::completed ? "completed" : "not done",
                    static_cast<long long>(fetched(file).second));
        // The row's tasks give their connections up to the next one's, however they ended.
        m_engine->remove(QStringList{id, second.info.fileName});
        m_proxy->reset();
    }
}

// One bad connection of four does not hold the file: a request that stalls for good after some
// bytes, or one segment told to come back in two minutes, while the other connections are served.
// The file comes over its other connections in about the time of a clean run. Time is the
// engine's clock, and the proxy sends each answer 64 KiB a step of 0.125 s of it (512 KiB/s a
// connection): a step is made only once every answer has sent its share and the engine has
// taken every byte sent (but those past the end of a block cut meanwhile), so the figures hold
// however slow the machine is.
TEST_F(DownloadFaultTableTest, OneBadConnectionOfFourDoesNotHoldTheFile)
{
    struct Row {
        const char *name;
        QJsonObject fault; // the proxy's rule on the second block's first request, none for a clean run
    };
    const Row rows[] = {
        {"clean", {}},
        {"stall on one of four", {{"fault", "stall"}, {"after", 256 * 1024}}},
        {"Retry-After: 120 on one", {{"fault", "status"}, {"status", 503}, {"retry_after", 120}}},
    };
    constexpr double kStep = 0.125;
    constexpr qint64 kShare = 64 * 1024;
    double clean = 0;
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QStringLiteral("paced%1").arg(++n);
        const TableFile file = tableFile(name);
        const DownloadInfo &info = file.info;
        const QString &resourcePath = file.resourcePath;
        if (!row.fault.isEmpty())
            addRule(file, row.fault);
        m_proxy->pace(kShare);
        download(name, info);
        const auto ended = [&] { return this->ended(name); };
        // The step is due: the file's bytes are not all in, every request the engine makes or
        // stops has reached the proxy, every answer under way waits for the step or is held by
        // a stall, and the engine has every byte the proxy sent: the block that holds an
        // answer's first byte holds its bytes up to the last one sent, or to its own end.
        QString notDue; // why the step is not due, for a wait that runs out
        const auto stepDue = [&] {
            const auto task = m_engine->task(name);
            notDue = QStringLiteral("the file is not under way: status %1, %2 B in, %3 requests, %4 closing or queued, "
                                    "next try %5")
                         .arg(task ? int(task->status) : -1)
                         .arg(DownloadEngineProbe::receivedNow(*m_engine, name))
                         .arg(m_engine->activeRequestCount(name))
                         .arg(DownloadEngineProbe::closingOrQueued(*m_engine, name))
                         .arg(m_engine->nextTryAt(name).value_or(QDateTime()).toString());
            for (const qint64 index : m_engine->activeSegments(name))
                notDue += QStringLiteral(" [running #%1]").arg(index);
            for (const auto &segment : DownloadEngineProbe::liveSegments(*m_engine, name))
                notDue += QStringLiteral(" {#%1 %2-%3 %4}").arg(segment.index).arg(segment.start).arg(segment.end).arg(segment.received);
            if (!task || task->status != Status::running || !task->segments
                || DownloadEngineProbe::receivedNow(*m_engine, name) >= kSize)
                return false;
            const QList<czk::DownloadSegment> segments = DownloadEngineProbe::liveSegments(*m_engine, name);
            qint64 open = 0;
            for (const auto &entry : m_proxy->log()) {
                if (entry.path != resourcePath)
                    continue;
                notDue = QStringLiteral("the answer to %1 is under way").arg(entry.range);
                if (entry.open && !entry.paced && !entry.held)
                    return false;
                open += entry.open ? 1 : 0;
                if (entry.status != 206 || entry.sent == 0)
                    continue;
                const qint64 first = entry.range.section(u'=', 1).section(u'-', 0, 0).toLongLong();
                const auto block = std::find_if(segments.cbegin(), segments.cend(), [&](const czk::DownloadSegment &s) {
                    return s.start <= first && first <= s.end;
                });
                notDue = QStringLiteral("%1 B sent to %2 not all taken").arg(entry.sent).arg(entry.range);
                if (block == segments.cend()
                    || block->start + block->received < std::min(first + entry.sent, block->end + 1))
                    return false;
            }
            notDue = QStringLiteral("%1 requests, %2 closing or queued, %3 open at the proxy")
                         .arg(m_engine->activeRequestCount(name))
                         .arg(DownloadEngineProbe::closingOrQueued(*m_engine, name))
                         .arg(open);
            return m_engine->activeRequestCount(name) + DownloadEngineProbe::closingOrQueued(*m_engine, name) == open;
        };
        const QDateTime started = m_engine->now();
        while (!ended()) {
            ASSERT_TRUE(waitUntil([&] { return ended() || stepDue(); }, 60'000)) << notDue.toStdString();
            if (ended())
                break;
            advance(kStep);
            m_proxy->tick();
            // A file held by its bad connection runs the clock to the session's idle time-out.
            ASSERT_LT(DownloadCommon::secondsBetween(started, m_engine->now()), 60) << "the file is held";
        }
        const double took = DownloadCommon::secondsBetween(started, m_engine->now());
        const DownloadTaskState task = *m_engine->task(name);
        ASSERT_EQ(task.status, Status::completed) << czk::UserText::worded(task.errorMessage).toStdString();
        EXPECT_EQ(fileSHA1(QDir(path(QStringLiteral("downloads"))).filePath(info.fileName)), info.expectedSHA1);
        const auto [requests, sent] = fetched(file);
        if (row.fault.isEmpty())
            clean = took;
        else
            EXPECT_LE(took, 2 * clean) << "clean " << clean << " s";
        std::printf("download bad connection %-26s %-9s requests %3lld  fetched %8lld B  re-fetched %8lld B  "
                    "%.3f s on the engine's clock (clean %.3f s)\n",
                    row.name, "completed", static_cast<long long>(requests), static_cast<long long>(sent),
                    static_cast<long long>(sent - kSize), took, clean);
        m_proxy->reset();
    }
}

// A speed limit holds every request back whenever the bytes run ahead of it, and a request so
// held moves nothing: it is neither slow nor idle. A 32 MiB file at 1 MiB/s on four connections
// comes at the limit's pace, with no segment given up for slowness and no connection beyond its
// four blocks' (and the one a passing fault asks for). The engine's clock moves only to pay the
// limit's holds off (and to a put-off try), so the time on it is the limit's; the session's idle
// time-out of a second runs on that clock, which each hold moves by up to seconds, so a held
// request counted as idle would time out.
TEST_F(DownloadFaultTableTest, UnderASpeedLimitTheFileComesAtTheLimitWithNoSegmentGivenUp)
{
    constexpr qint64 kLimit = 1024 * 1024;
    constexpr qint64 kLimitedSize = 32 * 1024 * 1024;
    constexpr qint64 kLimitedBlock = kLimitedSize / 4;
    struct Row {
        const char *name;
        QJsonObject fault; // the proxy's rule on the second block's first request, none for a clean run
        qint64 requests;
    };
    const Row rows[] = {
        {"clean", {}, 4},
        {"reset once", {{"fault", "reset"}, {"after", 512 * 1024}}, 5},
        {"503 once", {{"fault", "status"}, {"status", 503}}, 5},
    };
    m_engine->setSpeedLimitBytesPerSec(kLimit);
    DownloadEngineProbe::transfers(*m_engine).setSessionOptions({60, 1.0, 16, {}, m_time, {}});
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QStringLiteral("limited%1").arg(++n);
        const TableFile file = tableFile(name, kLimitedSize);
        if (!row.fault.isEmpty())
            addRule(file, row.fault, "range_from", kLimitedBlock);
        download(name, file.info);
        const auto ended = [&] { return this->ended(name); };
        // Nothing is under way for the file and a try of it is put off: only the clock moves it on.
        const auto waitsForATry = [&] {
            return m_engine->activeRequestCount(name) == 0 && DownloadEngineProbe::closingOrQueued(*m_engine, name) == 0
                && m_engine->nextTryAt(name);
        };
        const QDateTime started = m_engine->now();
        while (!ended()) {
            ASSERT_TRUE(waitUntil([&] { return ended() || DownloadEngineProbe::rateResumeDeadline(*m_engine) || waitsForATry(); },
                                  60'000))
                << DownloadEngineProbe::receivedNow(*m_engine, name) << " B in";
            if (const auto deadline = DownloadEngineProbe::rateResumeDeadline(*m_engine))
                advance(std::max(0.001, czk::TransferRateBucket::secondsBetween(m_engine->now(), *deadline)));
            else if (const auto next = m_engine->nextTryAt(name); next && !ended())
                advance(std::max(0.001, DownloadCommon::secondsBetween(m_engine->now(), *next)));
        }
        const double took = DownloadCommon::secondsBetween(started, m_engine->now());
        const DownloadTaskState task = *m_engine->task(name);
        ASSERT_EQ(task.status, Status::completed) << czk::UserText::worded(task.errorMessage).toStdString();
        EXPECT_EQ(fileSHA1(QDir(path(QStringLiteral("downloads"))).filePath(file.info.fileName)), file.info.expectedSHA1);
        const auto [requests, sent] = fetched(file);
        // A segment given up for slowness, or a block cut for a free connection, is one request more.
        EXPECT_EQ(requests, row.requests) << "no connection beyond the blocks' and the fault's";
        // The last bytes may come without a hold to pay them off; a retry's back-off passes while
        // the other connections are held.
        const double paced = double(kLimitedSize) / double(kLimit);
        EXPECT_GT(took, 0.9 * paced);
        EXPECT_LT(took, 1.05 * paced);
        std::printf("download at 1 MiB/s %-12s completed requests %3lld  fetched %8lld B  re-fetched %8lld B  "
                    "%.3f s on the engine's clock (%.3f of size / limit)\n",
                    row.name, static_cast<long long>(requests), static_cast<long long>(sent),
                    static_cast<long long>(sent - kLimitedSize), took, took / paced);
        m_proxy->reset();
    }
}

// The limit holds over every stretch of the file, not only on average: from the first request,
// across a change (the debt run up is paid off at the new limit), across a pause and a resume,
// and for a connection that starts while the others are held (a block's retry after a reset).
// The answers come unpaced from loopback, as fast as the engine takes them, while the engine's
// clock moves only to end the limit's holds and the pause: the bytes that reached the file by a
// moment of that clock are what the limit let through by then, give or take the pieces at the
// ends of the stretch (at most curl's receive buffer each, with the debt they carry:
// SpeedLimitPlan::slack); the file takes the time the plan allows for the bytes written into it.
TEST_F(DownloadFaultTableTest, TheSpeedLimitHoldsOverEveryStretchOfTheFile)
{
    using Plan = quorvel::test::SpeedLimitPlan;
    using Kind = Plan::Kind;
    constexpr qint64 kMiB = 1024 * 1024;
    // Four blocks of the planner's smallest size, at a limit that makes them last four seconds.
    constexpr qint64 kLimitedSize = 4 * czk::DownloadBlockPlanner::minBlockSize;
    constexpr qint64 kLimit = 4 * kMiB;
    constexpr qint64 kPiece = 256 * 1024;
    struct Row {
        const char *name;
        Plan plan;
        QJsonObject fault; // the proxy's rule on the second block's first request
        // A request for each block and one for each block's rest after a fault; a pause adds
        // one for each block it left unfinished.
        qint64 requests = 4;
    };
    const Row rows[] = {
        {"no change", {kLimit, {}}, {}},
        {"doubled, then halved", {kLimit, {{1, Kind::limit, 2 * kLimit}, {2, Kind::limit, kLimit}}}, {}},
        {"paused and resumed", {kLimit, {{1.5, Kind::pause}, {3.5, Kind::resume}}}, {}},
        {"a connection starts while the others are held", {kLimit, {}}, {{"fault", "reset"}, {"after", 256 * 1024}}, 5},
    };
    DownloadEngineProbe::transfers(*m_engine).setSessionOptions({60, 1.0, 16, {}, m_time, {}});
    const auto gate = DownloadEngineProbe::rateGate(*m_engine);
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty bucket.
        m_engine->setSpeedLimitBytesPerSec(0);
        m_engine->setSpeedLimitBytesPerSec(row.plan.startLimit);
        const QString name = QStringLiteral("stretch%1").arg(++n);
        const TableFile file = tableFile(name, kLimitedSize);
        if (!row.fault.isEmpty())
            addRule(file, row.fault, "range_from", kLimitedSize / 4);
        const QDateTime started = m_engine->now();
        const auto elapsed = [&] { return DownloadCommon::secondsBetween(started, m_engine->now()); };
        const qint64 admittedBefore = gate->admitted();
        const auto status = [&] { return m_engine->task(name) ? m_engine->task(name)->status : Status::waiting; };
        const auto deadline = [&] { return DownloadEngineProbe::rateResumeDeadline(*m_engine); };
        const auto nextTry = [&] {
            return m_engine->activeRequestCount(name) == 0 && DownloadEngineProbe::closingOrQueued(*m_engine, name) == 0
                ? m_engine->nextTryAt(name)
                : std::nullopt;
        };
        download(name, file.info);
        std::vector<Plan::Sample> samples;
        size_t step = 0;
        qint64 rests = 0;
        while (!ended(name)) {
            ASSERT_TRUE(waitUntil([&] { return ended(name) || deadline() || nextTry() || status() == Status::paused; },
                                  60'000))
                << DownloadEngineProbe::receivedNow(*m_engine, name) << " B in";
            samples.push_back({elapsed(), gate->admitted() - admittedBefore});
            std::optional<double> next;
            if (const auto until = deadline())
                next = elapsed() + czk::TransferRateBucket::secondsBetween(m_engine->now(), *until);
            else if (const auto at = nextTry())
                next = elapsed() + DownloadCommon::secondsBetween(m_engine->now(), *at);
            if (step < row.plan.steps.size() && (!next || row.plan.steps[step].at <= *next)) {
                const Plan::Step &due = row.plan.steps[step++];
                if (due.at > elapsed())
                    advance(due.at - elapsed());
                if (due.kind == Kind::limit)
                    m_engine->setSpeedLimitBytesPerSec(due.limit);
                else if (due.kind == Kind::pause)
                    m_engine->pause(name);
                else {
                    // The blocks are not promised an even share of the limit: the first answered
                    // has it to itself until the others are answered, and on a busy machine (a
                    // slow stand-in) that can last until its block is complete before the pause.
                    // The rests are counted once the requests the pause ended have closed.
                    ASSERT_TRUE(waitUntil([&] {
                        return m_engine->activeRequestCount(name) == 0
                            && DownloadEngineProbe::closingOrQueued(*m_engine, name) == 0;
                    }));
                    for (const czk::DownloadSegment &segment : DownloadEngineProbe::liveSegments(*m_engine, name))
                        rests += segment.received < segment.end - segment.start + 1 ? 1 : 0;
                    m_engine->resume(name);
                }
            } else if (next && !ended(name)) {
                advance(std::max(0.001, *next - elapsed()));
            }
        }
        samples.push_back({elapsed(), gate->admitted() - admittedBefore});
        const DownloadTaskState task = *m_engine->task(name);
        ASSERT_EQ(task.status, Status::completed) << czk::UserText::worded(task.errorMessage).toStdString();
        EXPECT_EQ(fileSHA1(QDir(path(QStringLiteral("downloads"))).filePath(file.info.fileName)), file.info.expectedSHA1);
        EXPECT_EQ(step, row.plan.steps.size()) << "the plan was carried out";
        EXPECT_EQ(fetched(file).first, row.requests + rests)
            << "a request for each block, and one for each block's rest after a fault or pause (" << rests
            << " blocks unfinished at the pause)";
        std::printf("download limit %-46s %s, requests %lld\n", row.name, row.plan.expectKept(samples, kPiece).c_str(),
                    static_cast<long long>(fetched(file).first));
        m_proxy->reset();
    }
    m_engine->setSpeedLimitBytesPerSec(0);
}

// A task can be planned while the requests of its last plan are still closing (a restart after
// a reset that comes before the stopped requests have ended, as on a busy machine): the plan
// counts their connections as busy and asks for nothing, and each connection is taken up as its
// old request ends, so the file still comes.
TEST_F(DownloadFaultTableTest, APlanMadeWhileOldRequestsCloseTakesTheirConnectionsAsTheyEnd)
{
    const QString name = QStringLiteral("closing");
    const DownloadInfo info = tableFile(name).info;
    const QStringList closing = {name + QStringLiteral("#0"), name + QStringLiteral("#1"), name + QStringLiteral("#2"),
                                 name + QStringLiteral("#3")};
    for (const QString &key : closing)
        DownloadEngineProbe::addRequest(*m_engine, key, true);
    download(name, info);
    // Planned with every connection still taken: nothing is asked for yet.
    ASSERT_TRUE(waitUntil([&] {
        const auto task = m_engine->task(name);
        return task && task->segments.has_value();
    }));
    EXPECT_EQ(DownloadEngineProbe::requests(*m_engine), 0);
    for (const QString &key : closing)
        DownloadEngineProbe::endClosingRequest(*m_engine, key);
    ASSERT_TRUE(waitUntil([&] { return ended(name); }, 60'000)) << "the task took no connection up";
    const DownloadTaskState task = *m_engine->task(name);
    ASSERT_EQ(task.status, Status::completed) << czk::UserText::worded(task.errorMessage).toStdString();
    EXPECT_EQ(fileSHA1(QDir(path(QStringLiteral("downloads"))).filePath(info.fileName)), info.expectedSHA1);
}

} // namespace
} // namespace enginetest

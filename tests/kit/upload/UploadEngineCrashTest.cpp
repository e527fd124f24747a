// Crash safety across processes: the upload runner (tests/runners) commits lists or uploads
// over the stand-in and is killed with SIGKILL; what it left behind is read back.
#include "tests/kit/transfer/TaskStoreProbe.h"
#include "tests/kit/upload/UploadServiceFixture.h"

#include "CoreZarnKit/upload/UploadStore.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QUrlQuery>

#include <chrono>
#include <map>
#include <thread>

namespace quorvel::test {
namespace {

using Status = czk::UploadTaskState::Status;

// One run of the upload runner, its output read line by line.
class Runner {
public:
    Runner(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QUORVEL_UPLOAD_RUNNER), arguments);
        EXPECT_TRUE(m_process.waitForStarted(5000));
    }
    ~Runner()
    {
        if (m_process.state() != QProcess::NotRunning)
            kill();
    }

    // The first line (read so far or arriving within the limit) that starts with the prefix.
    std::optional<QString> waitForLine(const QString &prefix, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            read();
            for (const QString &line : std::as_const(m_lines)) {
                if (line.startsWith(prefix))
                    return line;
            }
            if (std::chrono::steady_clock::now() > deadline || m_process.state() == QProcess::NotRunning)
                return std::nullopt;
            m_process.waitForReadyRead(20);
        }
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
        read();
    }
    // The exit status once it has ended by itself (-1 when it has not within the limit).
    int finish(int limitMs = 15000)
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(limitMs))
            return -1;
        read();
        return m_process.exitCode();
    }
    const QStringList &lines() const { return m_lines; }

private:
    void read()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
};

TEST(UploadStoreCrash, AWriterKilledAtAnyMomentLeavesOneWholeList)
{
    QTemporaryDir dir;
    for (int kill = 0; kill < 3; ++kill) {
        Runner runner({QStringLiteral("store-loop"), dir.path()});
        const auto line = runner.waitForLine(QStringLiteral("round "));
        ASSERT_TRUE(line);
        std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(120)));
        runner.kill();
        qint64 lastSaid = 0;
        for (const QString &said : runner.lines())
            lastSaid = std::max(lastSaid, said.section(u' ', 1).toLongLong());

        const auto stored = czk::UploadStore(dir.path()).load();
        ASSERT_EQ(stored.size(), 200) << "kill " << kill;
        QSet<qint64> rounds;
        for (const auto &task : stored)
            rounds.insert(task.sentBytes);
        EXPECT_EQ(rounds.size(), 1) << "one committed list, whole";
        EXPECT_GE(*rounds.cbegin(), lastSaid) << "a commit reported done is kept";
    }
}

class UploadEngineCrashTest : public UploadServiceTest {
protected:
    QString store() const { return m_dir.filePath(QStringLiteral("store")); }
    QProcessEnvironment environment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORVEL_SERVICE_BASE"),
                           QStringLiteral("http://127.0.0.1:%1,https://127.0.0.1:%2")
                               .arg(service().httpPort())
                               .arg(service().httpsPort()));
        environment.insert(QStringLiteral("QUORVEL_TEST_CA"), service().caFile());
        environment.insert(QStringLiteral("QUORVEL_RUNNER_SESSION"), QString::fromUtf8(signIn().toJson()));
        return environment;
    }
    // Waits until the runner's store holds its task as running, and returns the task's id.
    QString waitUntilStoredRunning(Runner &runner) { return waitUntilStored(runner, QStringLiteral("\"status\":\"running\"")); }
    // Waits until the runner's stored task holds the text, and returns the task's id.
    QString waitUntilStored(Runner &runner, const QString &text)
    {
        const auto line = runner.waitForLine(QStringLiteral("status "));
        if (!line)
            return {};
        const QString id = line->section(u' ', 1, 1);
        const QString database = QDir(store()).filePath(QStringLiteral("uploads.sqlite3"));
        const bool stored = waitUntil([&] {
            return QFile::exists(database)
                && TaskStoreProbe(database, "upload").payload(id).contains(text);
        });
        return stored ? id : QString();
    }
    // Relaunches the runner on the store: the task comes back paused and, resumed, completes.
    void resumeToCompletion(const QString &id)
    {
        Runner again({QStringLiteral("resume"), store()}, environment());
        EXPECT_EQ(again.finish(), 0) << again.lines().join(u'\n').toStdString();
        EXPECT_TRUE(again.lines().contains(QStringLiteral("loaded %1 paused").arg(id))) << again.lines().join(u'\n').toStdString();
        EXPECT_TRUE(again.waitForLine(QStringLiteral("status %1 completed").arg(id)));
    }
};

TEST_F(UploadEngineCrashTest, AnUploadKilledMidPutComesBackPausedAndSendsTheFileAgain)
{
    // The first PUT gets no answer before the runner is killed.
    setUploadSettings({{"object_key", kObject.toStdString()}});
    ScriptedAnswer hold;
    hold.method = "PUT";
    hold.path = QLatin1Char('/') + kObject;
    hold.delay = std::chrono::seconds(30);
    service().script(hold);
    const QByteArray bytes = pattern(300'000, 21);
    const QString file = writeFile(QStringLiteral("cut.bin"), bytes);
    Runner runner({QStringLiteral("upload"), store(), file}, environment());
    const QString id = waitUntilStoredRunning(runner);
    ASSERT_FALSE(id.isEmpty()) << runner.lines().join(u'\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return putRequests().size() == 1; }));
    runner.kill();
    EXPECT_FALSE(putRequests()[0].completed);
    EXPECT_TRUE(createdFiles().empty());

    resumeToCompletion(id);
    const auto files = createdFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(QString::fromStdString(files[0]["sha1"].get<std::string>()), sha1Of(bytes));
    EXPECT_EQ(putRequests().size(), 2u) << "the content is sent again";
}

TEST_F(UploadEngineCrashTest, AnUploadKilledBeforeTheStoredObjectsAnswerCompletesByFastUpload)
{
    setUploadSettings({{"answer_delay", 30}});
    const QByteArray bytes = pattern(300'000, 22);
    const QString file = writeFile(QStringLiteral("stored.bin"), bytes);
    Runner runner({QStringLiteral("upload"), store(), file}, environment());
    const QString id = waitUntilStoredRunning(runner);
    ASSERT_FALSE(id.isEmpty()) << runner.lines().join(u'\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return createdFiles().size() == 1; }));
    runner.kill();
    setUploadSettings({{"answer_delay", 0}});

    resumeToCompletion(id);
    EXPECT_EQ(putRequests().size(), 1u) << "the content is not sent again";
    EXPECT_EQ(requestsTo(kInitPath).size(), 2u);
    EXPECT_EQ(createdFiles().size(), 2u) << "the fast upload creates the file again";
}

// Multipart uploads killed at each point of their way, with 64 KiB parts: relaunched on the
// same store, the task completes, the object has the file's SHA-1, the folder one new file,
// and no part was sent twice but the one in flight at the kill.
class UploadEngineMultipartCrashTest : public UploadEngineCrashTest {
protected:
    static constexpr qint64 kPartSize = 64 * 1024;

    QProcessEnvironment multipartEnvironment(int hashDelayMs = 0)
    {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QUORVEL_RUNNER_PART_SIZE"), QString::number(kPartSize));
        if (hashDelayMs > 0)
            env.insert(QStringLiteral("QUORVEL_RUNNER_HASH_DELAY_MS"), QString::number(hashDelayMs));
        return env;
    }
    void fault(const nlohmann::json &fault) { control("POST", kUploadHost, QStringLiteral("/__test/oss/faults"), fault); }
    // How often each part number was sent, over every upload.
    std::map<qint64, int> partSends() const
    {
        std::map<qint64, int> sends;
        for (const auto &request : putRequests()) {
            const QUrlQuery query(request.query);
            if (query.hasQueryItem(QStringLiteral("partNumber")))
                ++sends[query.queryItemValue(QStringLiteral("partNumber")).toLongLong()];
        }
        return sends;
    }
    bool storageHolds(const QString &kind, qint64 part = 0) const
    {
        for (const auto &request : storageRequests()) {
            const QUrlQuery query(request.query);
            if (kind == QStringLiteral("part") && request.method == "PUT"
                && query.queryItemValue(QStringLiteral("partNumber")).toLongLong() == part)
                return true;
            if (kind == QStringLiteral("complete") && request.method == "POST" && query.hasQueryItem(QStringLiteral("uploadId")))
                return true;
        }
        return false;
    }
    bool partStored(qint64 part)
    {
        for (const auto &upload : control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads"))) {
            for (const auto &stored : upload["parts"]) {
                if (stored["number"] == part)
                    return true;
            }
        }
        return false;
    }
    // Uploads five parts' worth, kills the runner once `killNow` holds (after `storedText` is in
    // its store), relaunches it and checks the outcome; `resent` may be sent twice.
    void killAndResume(const QString &storedText, const std::function<bool()> &killNow, qint64 resent,
                       int hashDelayMs = 0)
    {
        const QByteArray bytes = pattern(5 * kPartSize - 1000, 31);
        const QString file = writeFile(QStringLiteral("parts.bin"), bytes);
        QString id;
        {
            Runner runner({QStringLiteral("upload"), store(), file}, multipartEnvironment(hashDelayMs));
            id = waitUntilStored(runner, storedText);
            ASSERT_FALSE(id.isEmpty()) << runner.lines().join(u'\n').toStdString();
            ASSERT_TRUE(waitUntil(killNow)) << runner.lines().join(u'\n').toStdString();
            runner.kill();
        }
        Runner again({QStringLiteral("resume"), store()}, multipartEnvironment());
        ASSERT_EQ(again.finish(), 0) << again.lines().join(u'\n').toStdString();
        EXPECT_TRUE(again.waitForLine(QStringLiteral("status %1 completed").arg(id)));
        const auto files = createdFiles();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(QString::fromStdString(files[0]["sha1"].get<std::string>()), sha1Of(bytes));
        const auto sends = partSends();
        ASSERT_EQ(sends.size(), 5u);
        for (const auto &[part, count] : sends)
            EXPECT_LE(count, part == resent ? 2 : 1) << "part " << part;
    }
};

TEST_F(UploadEngineMultipartCrashTest, KilledWhileHashing)
{
    killAndResume(QStringLiteral("\"status\":\"hashing\""), [] { return true; }, 0, 3000);
    EXPECT_TRUE(storageRequests().size() >= 7u);
}

TEST_F(UploadEngineMultipartCrashTest, KilledRightAfterTheInitiate)
{
    fault({{"op", "part"}, {"part", 1}, {"hold", 30}});
    killAndResume(QStringLiteral("uploadId"), [this] { return storageHolds(QStringLiteral("part"), 1); }, 1);
}

TEST_F(UploadEngineMultipartCrashTest, KilledWithAPartInFlight)
{
    fault({{"op", "part"}, {"part", 3}, {"hold", 30}});
    killAndResume(QStringLiteral("uploadId"), [this] { return storageHolds(QStringLiteral("part"), 3); }, 3);
}

TEST_F(UploadEngineMultipartCrashTest, KilledAfterAPartWasStoredBeforeItsRecordWasSaved)
{
    fault({{"op", "part"}, {"part", 3}, {"hold_after", 30}});
    killAndResume(QStringLiteral("uploadId"), [this] { return partStored(3); }, 0);
}

TEST_F(UploadEngineMultipartCrashTest, KilledBeforeTheCompletion)
{
    fault({{"op", "complete"}, {"hold", 30}});
    killAndResume(QStringLiteral("uploadId"), [this] { return storageHolds(QStringLiteral("complete")); }, 0);
}

TEST_F(UploadEngineMultipartCrashTest, KilledAfterTheCompletionMadeTheFileBeforeItsAnswer)
{
    // The relaunch finds the upload gone after a completion it sent: the file is the drive's,
    // and no second upload makes another.
    fault({{"op", "complete"}, {"hold_after", 30}});
    killAndResume(QStringLiteral("\"completionSent\":true"), [this] { return !createdFiles().empty(); }, 0);
}

} // namespace
} // namespace quorvel::test

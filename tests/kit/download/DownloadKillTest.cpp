// The download engine ended by SIGKILL and started again until its file is complete: at random
// moments the file is never reported complete unless it is the source's bytes; right after the
// rename of the finished file nothing is fetched again and no second copy appears.
#include "tests/kit/download/DownloadServiceFixture.h"
#include "tests/support/FileDigest.h"

#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/download/TransferStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>

#include <sqlite3.h>

namespace {

using quorvel::test::fileSHA1;

// Both tests drive a separate program on one store and one downloads directory, so that a SIGKILL
// ends only the child and the next start has just what is on disk. The test process then reads the
// store, the files and the CDN's log to judge the result.
class DownloadKillTest : public downloadtest::DownloadServiceTest {
protected:
    // The kill target with its address: the resource registered on the stand-in's CDN host.
    struct Target {
        // The order is a contract: the tests read the store directory at 0, the downloads
        // directory at 1, the URL at 4 and the cookie's two parts at 5 and 6.
        QStringList arguments;
        QProcessEnvironment environment;
        QString sha1;
    };

    // Registers the resource first, because its path, cookie and SHA-1 come from the service's
    // answer and go into the command line. A pace of 0 leaves the key out of the request.
    Target target(const QString &root, const QString &name, qint64 size, qint64 pace)
    {
        QJsonObject body{{"name", name}, {"size", size}};
        if (pace > 0)
            body.insert("pace", pace);
        const QByteArray registered = service().testControl("POST", QStringLiteral("cdn.zarncdn.example"),
                                                            QStringLiteral("/__test/cdn/resource"),
                                                            QJsonDocument(body).toJson(QJsonDocument::Compact));
        const QJsonObject resource = QJsonDocument::fromJson(registered).object();
        const QJsonArray cookie = resource.value("cookie").toArray();
        Target t;
        t.sha1 = resource.value("sha1").toString();
        t.arguments = QStringList{QDir(root).filePath(QStringLiteral("store")), QDir(root).filePath(QStringLiteral("downloads")),
                                  name, name + QStringLiteral(".bin"),
                                  QStringLiteral("https://cdn.zarncdn.example") + resource.value("path").toString(),
                                  cookie.at(0).toString(), cookie.at(1).toString(), QString::number(size), t.sha1};
        // The child gets exactly this environment, so it starts from the system's and adds to it
        // rather than replacing it.
        t.environment = QProcessEnvironment::systemEnvironment();
        t.environment.insert(QStringLiteral("QUORVEL_SERVICE_BASE"), QStringLiteral("http://127.0.0.1:%1,https://127.0.0.1:%2")
                                                                       .arg(service().httpPort()).arg(service().httpsPort()));
        t.environment.insert(QStringLiteral("QUORVEL_TEST_CA"), service().caFile());
        return t;
    }

    static QString program()
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("download_kill_target"));
    }

    // Body bytes the CDN sent for the resource so far.
    static qint64 bytesSent(const QString &name)
    {
        const QByteArray answer = service().testControl("GET", QStringLiteral("cdn.zarncdn.example"),
                                                        QStringLiteral("/__test/cdn/log"));
        // A resource fetched in several requests can have several log entries, so they are summed.
        // The total covers the test's own requests too; callers compare differences.
        qint64 sent = 0;
        for (const auto &value : QJsonDocument::fromJson(answer).array()) {
            if (value.toObject().value("name").toString() == name)
                sent += qint64(value.toObject().value("sent").toDouble());
        }
        return sent;
    }
};

TEST_F(DownloadKillTest, KilledAndStartedAgainUntilCompleteTheFileIsTheSource)
{
    ASSERT_TRUE(QFile::exists(program()));
    constexpr qint64 size = 1'000'000;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const Target t = target(root.path(), QStringLiteral("killed"), size, 1'000'000);
    const QString store = t.arguments[0];
    const QString sha1 = t.sha1;
    const QStringList &arguments = t.arguments;
    const QProcessEnvironment &environment = t.environment;

    // Every completed file the store reports must be the source.
    const auto checkStore = [&] {
        // The store is opened anew on each call, so the check sees what the ended process left on
        // disk. Tasks in other states are skipped: an unfinished file may differ from the source.
        for (const auto &task : czk::TransferStore(store).load().tasks) {
            if (task.status == czk::DownloadTaskState::Status::completed)
                EXPECT_EQ(fileSHA1(task.destinationPath), sha1) << task.destinationPath.toStdString();
        }
    };

    const quint32 seed = QRandomGenerator::global()->generate();
    // Printed so that a failing run's sequence of delays can be repeated by seeding the generator
    // with it.
    std::printf("kill test seed %u\n", seed);
    QRandomGenerator random(seed);
    for (int kill = 0; kill < 20; ++kill) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program(), arguments);
        ASSERT_TRUE(process.waitForStarted());
        // The upper bound is exclusive, so the child gets 30 to 149 ms. A timeout here is the
        // expected case and leaves the child running.
        process.waitForFinished(int(random.bounded(30, 150)));
        // A child that ended by itself must not be signalled: its processId() is then 0, and
        // kill(0, SIGKILL) would hit the test's own process group.
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGKILL);
            // Waits until the child is really gone, so that neither the check nor the next start
            // overlaps with it on the same store.
            process.waitForFinished();
        }
        checkStore();
    }
    QProcess last;
    last.setProcessEnvironment(environment);
    last.start(program(), arguments);
    ASSERT_TRUE(last.waitForFinished(20'000));
    EXPECT_EQ(last.exitCode(), 0) << last.readAllStandardError().toStdString();
    checkStore();
    const auto tasks = czk::TransferStore(store).load().tasks;
    // All 21 starts pass the same name, and they must share one task instead of adding one per
    // start.
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].status, czk::DownloadTaskState::Status::completed);
    EXPECT_EQ(fileSHA1(tasks[0].destinationPath), sha1);
    EXPECT_EQ(QDir(arguments[1]).entryList(QDir::Files), QStringList{QStringLiteral("killed.bin")});
}

TEST_F(DownloadKillTest, AKillRightAfterTheRenameNeitherFetchesAgainNorLeavesACopy)
{
    ASSERT_TRUE(QFile::exists(program()));
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    constexpr qint64 size = 1'000'000;
    const Target t = target(root.path(), QStringLiteral("window"), size, 0);
    const QString store = t.arguments[0];
    const QString final = QDir(t.arguments[1]).filePath(QStringLiteral("window.bin"));

    // An earlier run got half of the file and saved its progress.
    czk::DownloadTaskState task;
    task.id = QStringLiteral("window");
    task.fileName = QStringLiteral("window.bin");
    task.totalBytes = size;
    // Half is 500000 bytes. This count, the segment below and the bytes written to the partial
    // file must agree for the run to resume from there.
    task.receivedBytes = size / 2;
    task.status = czk::DownloadTaskState::Status::paused;
    task.destinationPath = final;
    task.expectedSHA1 = t.sha1;
    task.segments = QList<czk::DownloadSegment>{{0, 0, size - 1, size / 2}};
    run(czk::TransferStore(store).saveAndWait({task}));
    QDir().mkpath(t.arguments[1]);
    czk::DownloadInfo info;
    info.url = QUrl(t.arguments[4]);
    info.cdnCookies = {{t.arguments[5], t.arguments[6]}};
    QFile part(czk::DownloadPaths::partialPath(final));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    // The range includes both ends, so 0-499999 is 500000 bytes, equal to size / 2. The literal
    // has to change together with size.
    part.write(fetch(info, QByteArrayLiteral("bytes=0-499999")));
    part.close();
    // Taken after the fetch above, so the half the test downloaded itself is not charged to the
    // child.
    const qint64 sentBefore = bytesSent(task.id);

    // The database stays locked for writing while the run finishes the file, so the
    // completion cannot reach the store before the hook ends the process right after the
    // rename.
    sqlite3 *lock = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(czk::TransferStore(store).databasePath()).constData(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QProcess killed;
    // The hook is set in a copy; t.environment stays without it for the second start, which has to
    // run to its end.
    QProcessEnvironment environment = t.environment;
    environment.insert(QStringLiteral("QUORVEL_KILL_AT_COMPLETION"), QStringLiteral("1"));
    killed.setProcessEnvironment(environment);
    killed.start(program(), t.arguments);
    ASSERT_TRUE(killed.waitForFinished(20'000));
    // The write lock has to go before the second start, which must be able to record the
    // completion.
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    // CrashExit means a signal ended the child. A normal exit would show that the hook did not
    // fire.
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(killed.readAllStandardOutput().contains("completed"));
    // Together with the next two checks this proves the state under test: the whole file under its
    // final name, no partial file, and a store that still says 500000 bytes.
    ASSERT_EQ(fileSHA1(final), t.sha1);
    ASSERT_FALSE(QFile::exists(czk::DownloadPaths::partialPath(final)));
    ASSERT_EQ(czk::TransferStore(store).load().tasks.value(0).receivedBytes, size / 2) << "not inside the window";
    const qint64 sentByKilledRun = bytesSent(task.id) - sentBefore;
    // The killed run fetched only the missing 500000 bytes; starting from zero would have given
    // 1000000.
    EXPECT_EQ(sentByKilledRun, size / 2);

    // Started again: the task is complete with the file it had, nothing is fetched again.
    QProcess again;
    again.setProcessEnvironment(t.environment);
    again.start(program(), t.arguments);
    ASSERT_TRUE(again.waitForFinished(20'000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    // An unchanged difference means the second start received no body bytes at all.
    EXPECT_EQ(bytesSent(task.id) - sentBefore, sentByKilledRun);
    const auto tasks = czk::TransferStore(store).load().tasks;
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].status, czk::DownloadTaskState::Status::completed);
    EXPECT_EQ(tasks[0].destinationPath, final);
    // A second copy under another name would add an entry to this list.
    EXPECT_EQ(QDir(t.arguments[1]).entryList(QDir::Files), QStringList{QStringLiteral("window.bin")});
}

} // namespace

// The download engine ended by SIGKILL at random moments and started again until its file is
// complete: the file is never reported complete unless it is the source's bytes.
#include "tests/kit/download/DownloadServiceFixture.h"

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

namespace {

QString fileSHA1(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

class DownloadKillTest : public downloadtest::DownloadServiceTest {};

TEST_F(DownloadKillTest, KilledAndStartedAgainUntilCompleteTheFileIsTheSource)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("download_kill_target"));
    ASSERT_TRUE(QFile::exists(program));
    constexpr qint64 size = 1'000'000;
    const QByteArray registered = service().testControl(
        "POST", QStringLiteral("cdn.zarncdn.example"), QStringLiteral("/__test/cdn/resource"),
        QJsonDocument(QJsonObject{{"name", "killed"}, {"size", size}, {"pace", 1'000'000}}).toJson(QJsonDocument::Compact));
    const QJsonObject resource = QJsonDocument::fromJson(registered).object();
    const QString sha1 = resource.value("sha1").toString();
    const QJsonArray cookie = resource.value("cookie").toArray();

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString store = QDir(root.path()).filePath(QStringLiteral("store"));
    const QString downloads = QDir(root.path()).filePath(QStringLiteral("downloads"));
    const QStringList arguments{store, downloads, QStringLiteral("killed"), QStringLiteral("killed.bin"),
                                QStringLiteral("https://cdn.zarncdn.example") + resource.value("path").toString(),
                                cookie.at(0).toString(), cookie.at(1).toString(), QString::number(size), sha1};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVEL_SERVICE_BASE"), QStringLiteral("http://127.0.0.1:%1,https://127.0.0.1:%2")
                                                                  .arg(service().httpPort()).arg(service().httpsPort()));
    environment.insert(QStringLiteral("QUORVEL_TEST_CA"), service().caFile());

    // Every completed file the store reports must be the source.
    const auto checkStore = [&] {
        for (const auto &task : czk::TransferStore(store).load().tasks) {
            if (task.status == czk::DownloadTaskState::Status::completed)
                EXPECT_EQ(fileSHA1(task.destinationPath), sha1) << task.destinationPath.toStdString();
        }
    };

    const quint32 seed = QRandomGenerator::global()->generate();
    std::printf("kill test seed %u\n", seed);
    QRandomGenerator random(seed);
    for (int kill = 0; kill < 20; ++kill) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted());
        process.waitForFinished(int(random.bounded(30, 150)));
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGKILL);
            process.waitForFinished();
        }
        checkStore();
    }
    QProcess last;
    last.setProcessEnvironment(environment);
    last.start(program, arguments);
    ASSERT_TRUE(last.waitForFinished(20'000));
    EXPECT_EQ(last.exitCode(), 0) << last.readAllStandardError().toStdString();
    checkStore();
    const auto tasks = czk::TransferStore(store).load().tasks;
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].status, czk::DownloadTaskState::Status::completed);
    EXPECT_EQ(fileSHA1(tasks[0].destinationPath), sha1);
    EXPECT_FALSE(QFile::exists(tasks[0].destinationPath + QStringLiteral(".part")));
}

} // namespace

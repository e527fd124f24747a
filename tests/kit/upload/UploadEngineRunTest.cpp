// Task runs of the upload engine over real HTTP against the stand-in: placement, fast upload,
// the single PUT, pauses and source failures, the credential refresh, and what is kept.
#include "tests/kit/upload/UploadEngineFixture.h"

#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "tests/kit/transfer/FailureLanguage.h"
#include "platform/log/Logger.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::test {
namespace {

using czk::UploadEngine;

class UploadEngineRunTest : public UploadEngineServiceTest {
protected:
    // The placement of every initialisation so far: topupload, path and target.
    std::vector<std::tuple<QString, QString, QString>> placements()
    {
        std::vector<std::tuple<QString, QString, QString>> found;
        for (const auto &request : initRequests()) {
            const auto form = initForm(request);
            found.emplace_back(value(form, QStringLiteral("topupload")), value(form, QStringLiteral("path")),
                               value(form, QStringLiteral("target")));
        }
        return found;
    }
};

TEST_F(UploadEngineRunTest, PlacementFollowsTheTaskAndAResolvedFolderIsKept)
{
    auto single = item(writeFile(QStringLiteral("single.bin"), pattern(300, 1)), QStringLiteral("0"));
    auto member = item(writeFile(QStringLiteral("member.bin"), pattern(300, 2)), QStringLiteral("0"));
    auto pathed = item(writeFile(QStringLiteral("pathed.bin"), pattern(300, 3)), QStringLiteral("0"));
    pathed.uploadPath = QStringLiteral("相册/2024");
    engine().setMaxConcurrent(1);
    engine().enqueueUngrouped({single});
    ASSERT_TRUE(waitForStatus(engine().tasks()[0].id, UploadStatus::completed));
    engine().enqueueReadyGroupItems({member}, QStringLiteral("g"), QStringLiteral("g"));
    ASSERT_TRUE(waitForStatus(engine().tasks()[0].id, UploadStatus::completed));

    // The first run of the task with a path fails after its initialisation; the next one goes
    // straight into the folder the service reported.
    scriptPut(403, storageError("SignatureDoesNotMatch", "bad signature"));
    engine().enqueueUngrouped({pathed});
    const QString id = engine().tasks()[0].id;
    ASSERT_TRUE(waitForStatus(id, UploadStatus::failed));
    ASSERT_TRUE(taskOf(id).resultCid);
    engine().resume(id);
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed));

    const auto seen = placements();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_tuple(QStringLiteral("0"), QStringLiteral("<absent>"), QStringLiteral("U_1_0")));
    EXPECT_EQ(std::get<0>(seen[1]), QStringLiteral("2"));
    EXPECT_EQ(seen[2], std::make_tuple(QStringLiteral("1"), QStringLiteral("相册/2024"), QStringLiteral("U_1_0")));
    EXPECT_EQ(seen[3], std::make_tuple(QStringLiteral("2"), QStringLiteral("<absent>"),
                                       QStringLiteral("U_1_") + *taskOf(id).resultCid));
    EXPECT_EQ(createdFiles().size(), 3u);
}

TEST_F(UploadEngineRunTest, AFileJustBelowTheThresholdGoesUpInOnePut)
{
    const QByteArray bytes(33'554'431, 'q');
    const QString id = enqueueFile(writeFile(QStringLiteral("big.bin"), bytes));
    ASSERT_TRUE(waitUntil([&] { return taskOf(id).status == UploadStatus::completed; }, std::chrono::seconds(30)));
    ASSERT_EQ(putRequests().size(), 1u);
    EXPECT_FALSE(putRequests()[0].query.contains(QStringLiteral("partNumber")));
    const auto files = createdFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["size"], 33'554'431);
    EXPECT_EQ(QString::fromStdString(files[0]["sha1"].get<std::string>()), sha1Of(bytes));
    EXPECT_EQ(taskOf(id).pickCode, QString::fromStdString(files[0]["pick_code"].get<std::string>()));
    EXPECT_EQ(taskOf(id).sentBytes, bytes.size());
    // The times of its average speed.
    ASSERT_TRUE(taskOf(id).startedAt && taskOf(id).completedAt);
    EXPECT_GE(*taskOf(id).completedAt, *taskOf(id).startedAt);
}

TEST_F(UploadEngineRunTest, AFastUploadCompletesWithoutAnyStorageRequest)
{
    const QByteArray bytes = pattern(5000, 5);
    holdContent(bytes);
    const QString path = writeFile(QStringLiteral("known.bin"), bytes);
    // Queued at 1 byte; the file's own size counts when its run begins.
    auto stale = item(path, QStringLiteral("0"));
    stale.bookmark = QByteArray();
    stale.size = 1;
    std::optional<czk::UploadTaskState> completed;
    engine().onCompleted = [&completed](const czk::UploadTaskState &t) { completed = t; };
    engine().enqueueUngrouped({stale});
    const QString id = engine().tasks()[0].id;
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed));
    EXPECT_TRUE(storageRequests().empty());
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->totalBytes, 5000);
    EXPECT_EQ(completed->sentBytes, 5000);
    EXPECT_TRUE(completed->pickCode && !completed->pickCode->isEmpty());
}

TEST_F(UploadEngineRunTest, APauseWhileHashingSendsNothing)
{
    HashGate gate;
    engine().computeSHA1 = gate.function(engine().computeSHA1);
    const QString id = enqueueFile(writeFile(QStringLiteral("slow.bin"), pattern(1000, 6)));
    ASSERT_TRUE(waitUntil([&] { return *gate.entered == 1; }));
    engine().pause(id);
    *gate.open = true;
    ASSERT_TRUE(waitUntil([&] { return !engine().isWorking(id); }));
    settleEvents();
    EXPECT_EQ(taskOf(id).status, UploadStatus::paused);
    EXPECT_TRUE(initRequests().empty());

    engine().resume(id);
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << "resumed, it runs from the start";
}

// Only a regular file is uploaded: a named pipe with no writer, a link to a device that gives
// bytes for ever and a socket, chosen on their own, fail at once in the program's words, never
// hashed, opened or initialised; a regular file of the same batch is uploaded beside them, and
// the batch ends.
TEST_F(UploadEngineRunTest, OnlyARegularFileIsUploaded)
{
    const auto hashed = std::make_shared<QStringList>();
    engine().computeSHA1 = [hash = engine().computeSHA1, hashed](
            const QString &path, const platform::CancelToken &token, const auto &progress) {
        *hashed << path;
        return hash(path, token, progress);
    };
    // Named in digits, which every language's text may carry.
    const QString pipe = m_dir.filePath(QStringLiteral("0001"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = m_dir.filePath(QStringLiteral("0002"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    QLocalServer listening;
    const QString socket = m_dir.filePath(QStringLiteral("0003"));
    ASSERT_TRUE(listening.listen(socket));
    const QString regular = writeFile(QStringLiteral("regular.bin"), pattern(3000, 4));
    QList<UploadEngine::UploadItem> items;
    for (const QString &path : {pipe, device, socket, regular})
        items << item(path, QStringLiteral("0"));
    engine().enqueueUngrouped(items);
    QStringList ids;
    for (const auto &task : engine().tasks())
        ids << task.id;
    ASSERT_EQ(ids.size(), 4);
    ASSERT_TRUE(waitUntil([&] { return std::all_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return hasEnded(id); }); },
                          std::chrono::seconds(10)));
    for (const QString &id : ids) {
        const auto task = taskOf(id);
        SCOPED_TRACE(task.fileName.toStdString());
        if (task.sourcePath == regular) {
            EXPECT_EQ(task.status, UploadStatus::completed);
            continue;
        }
        EXPECT_EQ(task.status, UploadStatus::failed);
        EXPECT_EQ(czk::UserText::worded(task.errorMessage), QStringLiteral("不是可上传的文件：") + task.fileName);
        expectWordedInEveryLanguage(task.errorMessage, task.fileName.toStdString());
    }
    EXPECT_EQ(*hashed, QStringList{regular});
    EXPECT_EQ(initRequests().size(), 1u);
}

// A file of the kernel's makes its bytes as it is read and says nothing true of them in its
// size: one of /proc reads bytes where its size says 0, one of /sys a few where it says 4096.
// Sent as its size says, the storage would hold another content than the hash named and the
// drive refuse it as a failed check; the task fails at once in the program's words, before
// any request, while an empty regular file beside them is uploaded.
TEST_F(UploadEngineRunTest, ASourceThatReadsOtherThanItsSizeFailsBeforeAnyRequest)
{
    const QStringList kernels{QStringLiteral("/proc/cpuinfo"), QStringLiteral("/sys/devices/system/cpu/online")};
    for (const QString &path : kernels) {
        if (!QFileInfo(path).isFile())
            GTEST_SKIP() << path.toStdString() << " is not here";
    }
    const QString empty = writeFile(QStringLiteral("empty.bin"), QByteArray());
    QList<UploadEngine::UploadItem> items;
    for (const QString &path : kernels + QStringList{empty})
        items << item(path, QStringLiteral("0"));
    engine().enqueueUngrouped(items);
    QStringList ids;
    for (const auto &task : engine().tasks())
        ids << task.id;
    ASSERT_EQ(ids.size(), 3);
    ASSERT_TRUE(waitUntil([&] { return std::all_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return hasEnded(id); }); },
                          std::chrono::seconds(10)));
    for (const QString &id : ids) {
        const auto task = taskOf(id);
        SCOPED_TRACE(task.sourcePath.toStdString());
        if (task.sourcePath == empty) {
            EXPECT_EQ(task.status, UploadStatus::completed);
            continue;
        }
        EXPECT_EQ(task.status, UploadStatus::failed);
        // The kernel may renew the file's times between two looks: then it reads as changed.
        const QString text = czk::UserText::worded(task.errorMessage);
        EXPECT_TRUE(text == QStringLiteral("不是可上传的文件：") + task.fileName
                    || text == QStringLiteral("源文件已被修改或无法读取"))
            << text.toStdString();
        EXPECT_EQ(engine().pendingFailure(id)->category, QStringLiteral("file"));
    }
    EXPECT_EQ(initRequests().size(), 1u) << "only the empty file is initialised";
    EXPECT_EQ(storageRequests().size(), 1u) << "only the empty file is sent";
}

// The digest is of one content: a source rewritten in place (its size kept) or replaced while
// it is hashed fails the task with the source-changed text before it is initialised.
TEST_F(UploadEngineRunTest, ASourceChangedWhileItIsHashedFailsBeforeItIsInitialised)
{
    const QByteArray bytes = pattern(5000, 5);
    const QString path = writeFile(QStringLiteral("edited.bin"), bytes);
    const timespec anHourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {anHourAgo, anHourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    engine().computeSHA1 = [hash = engine().computeSHA1](
            const QString &source, const platform::CancelToken &token, const auto &progress) {
        const QString digest = hash(source, token, progress);
        QFile file(source);
        if (file.open(QIODevice::ReadWrite)) {
            file.seek(100);
            file.write("saved in place");
        }
        return digest;
    };
    const QString id = enqueueFile(path);
    ASSERT_TRUE(waitUntil([&] { return hasEnded(id); }));
    EXPECT_EQ(taskOf(id).status, UploadStatus::failed);
    EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("源文件已被修改或无法读取"));
    EXPECT_TRUE(initRequests().empty());
}

TEST_F(UploadEngineRunTest, ACancellationNobodyAskedForFailsTheTask)
{
    // A step of the run that ends as cancelled though neither the user nor the engine cancelled
    // it (as a transfer library reports a request it aborted itself) ends the task, in the
    // program's words, rather than leaving it running with no run behind it.
    engine().computeSHA1 = [](const QString &, const platform::CancelToken &, const auto &) -> QString {
        throw platform::CancellationError();
    };
    const QString id = enqueueFile(writeFile(QStringLiteral("aborted.bin"), pattern(1000, 6)));
    ASSERT_TRUE(waitForStatus(id, UploadStatus::failed));
    EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("上传失败，请重试"));
    EXPECT_TRUE(initRequests().empty());
}

TEST_F(UploadEngineRunTest, AnEngineAndServiceGoneDuringTheInitialisationLeaveItsRunInert)
{
    const QString id = enqueueFile(writeFile(QStringLiteral("gone.bin"), pattern(200'000, 9)));
    // Running: the initialisation has begun measuring the file off the main thread.
    ASSERT_TRUE(waitForStatus(id, UploadStatus::running));
    const size_t initialisations = initRequests().size();
    m_engine.reset();
    m_upload.reset();
    for (int i = 0; i < 4; ++i)
        settleEvents();
    EXPECT_EQ(initRequests().size(), initialisations) << "the run went no further";
    EXPECT_TRUE(putRequests().empty());
}

TEST_F(UploadEngineRunTest, AMissingSourceFailsWithItsPathAndABookmarklessOneUploadsFromItsPath)
{
    engine().setMaxConcurrent(0);
    const QString gone = writeFile(QStringLiteral("gone.bin"), pattern(10, 7));
    auto bookmarkless = item(writeFile(QStringLiteral("plain.bin"), pattern(10, 8)), QStringLiteral("0"));
    bookmarkless.bookmark = QByteArray();
    bookmarkless.size = 10;
    engine().enqueueUngrouped({item(gone, QStringLiteral("0")), bookmarkless});
    const QString goneId = engine().tasks()[0].id, plainId = engine().tasks()[1].id;
    QFile::remove(gone);
    engine().setMaxConcurrent(2);
    ASSERT_TRUE(waitForStatus(goneId, UploadStatus::failed));
    EXPECT_EQ(czk::UserText::worded(taskOf(goneId).errorMessage), QStringLiteral("源文件不存在或已被移动：") + gone);
    EXPECT_EQ(engine().pendingFailure(goneId)->phase, QStringLiteral("preflight"));
    EXPECT_EQ(engine().pendingFailure(goneId)->category, QStringLiteral("file"));
    EXPECT_TRUE(waitForStatus(plainId, UploadStatus::completed));
}

TEST_F(UploadEngineRunTest, RefusedCredentialsAreRefreshedOnceForTheSinglePut)
{
    const QString warm = enqueueFile(writeFile(QStringLiteral("warm.bin"), pattern(100, 9)));
    ASSERT_TRUE(waitForStatus(warm, UploadStatus::completed));
    expireCredentials("revoke");
    const QString id = enqueueFile(writeFile(QStringLiteral("after.bin"), pattern(4000, 10)));
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed));
    EXPECT_EQ(putRequests().size(), 3u) << "one refused PUT sent again with new credentials";

    // A refusal that names no credential fails the task at once.
    scriptPut(403, storageError("SignatureDoesNotMatch", "bad signature"));
    const QString refused = enqueueFile(writeFile(QStringLiteral("refused.bin"), pattern(4000, 11)));
    ASSERT_TRUE(waitForStatus(refused, UploadStatus::failed));
    // The user reads the program's text; the storage's own words stay in the failure details.
    EXPECT_EQ(czk::UserText::worded(taskOf(refused).errorMessage), QStringLiteral("上传到存储服务失败（HTTP 403），请稍后重试"));
    EXPECT_TRUE(engine().pendingFailure(refused)->underlying.value_or(QString()).contains(QStringLiteral("SignatureDoesNotMatch")));
    EXPECT_EQ(engine().pendingFailure(refused)->phase, QStringLiteral("oss"));
    EXPECT_EQ(putRequests().size(), 4u);
}

TEST_F(UploadEngineRunTest, NoUploadKeyOrStorageCredentialIsStoredOrLogged)
{
    QTemporaryDir logs;
    czk::TransferFailureLogger logger(logs.path(), QStringLiteral("1.0"), std::nullopt, std::nullopt, 2'097'152, 3);
    engine().failureLogger = &logger;
    platform::LogCapture log;
    const QString ok = enqueueFile(writeFile(QStringLiteral("ok.bin"), pattern(2000, 12)));
    ASSERT_TRUE(waitForStatus(ok, UploadStatus::completed));
    // Refused on every try (its waits run on the manual clock at once).
    m_clock->setAutoAdvance(true);
    scriptPut(500, storageError("InternalError", "try later"), 4);
    const QString failed = enqueueFile(writeFile(QStringLiteral("failed.bin"), pattern(2000, 13)));
    ASSERT_TRUE(waitForStatus(failed, UploadStatus::failed));
    platform::runSync(engine().prepareForTermination());
    logger.flush();

    const czk::OSSCredentials credentials = run(m_upload->stsCredentials(false));
    const QString userKey = run(m_upload->userKey());
    QByteArray everything = log.messages().join(u'\n').toUtf8();
    for (const QString &name : QDir(m_dir.filePath(QStringLiteral("store"))).entryList(QDir::Files)) {
        QFile file(QDir(m_dir.filePath(QStringLiteral("store"))).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        everything += file.readAll();
    }
    QFile failures(QDir(logs.path()).filePath(czk::TransferFailureLogger::kFileName));
    ASSERT_TRUE(failures.open(QIODevice::ReadOnly));
    const QByteArray failureLog = failures.readAll();
    EXPECT_TRUE(failureLog.contains("InternalError"));
    everything += failureLog;
    for (const QString &secret : {credentials.accessKeyId, credentials.accessKeySecret, credentials.securityToken, userKey}) {
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(everything.contains(secret.toUtf8())) << secret.toStdString();
    }
}

} // namespace
} // namespace quorvel::test

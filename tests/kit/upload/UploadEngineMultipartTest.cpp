// The multipart path of the upload engine over real HTTP against the stand-in's object
// storage: parts and progress, resuming with the storage's listing, one credential refresh per
// request, starting over when the upload is gone or the file changed, and the pick code.
#include "tests/kit/upload/UploadEngineFixture.h"
#include "tests/kit/transfer/FailureLanguage.h"
#include "tests/kit/transfer/SpeedLimitPlan.h"
#include "tests/kit/transfer/StuckReads.h"
#include "tests/support/FaultProxy.h"

#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/UploadSourceWatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QUrlQuery>

#include <cstdio>
#include <iostream>
#include <numeric>

namespace quorvel::test {
namespace {

using czk::UploadEngine;

class UploadEngineMultipartTest : public UploadEngineServiceTest {
protected:
    // Small parts keep the files of most cases small: 64 KiB parts from 100 KiB on.
    void useSmallParts()
    {
        engine().partSize = 64 * 1024;
        engine().multipartThreshold = 100 * 1024;
    }
    // Small parts for a case of a multipart upload; else every file of the cases in one PUT.
    void useSmallPartsOrOnePut(bool multipart)
    {
        if (multipart)
            useSmallParts();
        else
            engine().multipartThreshold = 32 * 1024 * 1024;
    }
    void fault(const nlohmann::json &fault) { control("POST", kUploadHost, QStringLiteral("/__test/oss/faults"), fault); }
    // Ends the storage's holds.
    void release() { control("POST", kUploadHost, QStringLiteral("/__test/oss/release")); }
    // The part numbers of the part requests so far, in order.
    std::vector<qint64> sentParts() const
    {
        std::vector<qint64> numbers;
        for (const auto &request : putRequests()) {
            const QUrlQuery query(request.query);
            if (query.hasQueryItem(QStringLiteral("partNumber")))
                numbers.push_back(query.queryItemValue(QStringLiteral("partNumber")).toLongLong());
        }
        return numbers;
    }
    // The kind of each storage request so far: "initiate", "list", "part<n>", "complete", "put",
    // "head", "abort".
    QStringList storageKinds() const
    {
        QStringList kinds;
        for (const auto &request : storageRequests()) {
            const QUrlQuery query(request.query);
            if (request.method == "POST")
                kinds << (query.hasQueryItem(QStringLiteral("uploads")) ? QStringLiteral("initiate") : QStringLiteral("complete"));
            else if (request.method == "GET")
                kinds << QStringLiteral("list");
            else if (request.method == "HEAD")
                kinds << QStringLiteral("head");
            else if (request.method == "DELETE")
                kinds << QStringLiteral("abort");
            else if (query.hasQueryItem(QStringLiteral("partNumber")))
                kinds << QStringLiteral("part") + query.queryItemValue(QStringLiteral("partNumber"));
            else
                kinds << QStringLiteral("put");
        }
        return kinds;
    }
    // What becomes of a source file (`bytes` as it was) while its upload goes: nothing, cut to
    // half, removed, rewritten in place at its size (as an editor saves; other bytes near its
    // end), or replaced by another file of its size renamed over it.
    enum class SourceChange { kept, truncated, removed, rewritten, replaced };
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    static void changeSource(const QString &path, SourceChange how, const QByteArray &bytes)
    {
        switch (how) {
        case SourceChange::kept:
            break;
        case SourceChange::truncated:
            EXPECT_TRUE(QFile::resize(path, bytes.size() / 2));
            break;
        case SourceChange::removed:
            EXPECT_TRUE(QFile::remove(path));
            break;
        case SourceChange::rewritten: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.seek(bytes.size() - 100);
            file.write(QByteArray(100, 'x'));
            break;
        }
        case SourceChange::replaced: {
            QByteArray other = bytes;
            other.replace(0, 100, QByteArray(100, 'y'));
            QFile file(path + QStringLiteral(".new"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(other);
            file.close();
            ASSERT_EQ(::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()), 0);
            break;
        }
        }
    }
    int tokenRequests() const { return int(service().requestsTo(kTokenPath).size()); }
    // Exactly one drive file holds these bytes; its pick code.
    QString expectStoredOnce(const QByteArray &bytes)
    {
        int found = 0;
        QString pickCode;
        for (const auto &file : createdFiles()) {
            if (file["size"] == bytes.size() && QString::fromStdString(file["sha1"].get<std::string>()) == sha1Of(bytes)) {
                ++found;
                pickCode = QString::fromStdString(file["pick_code"].get<std::string>());
            }
        }
        EXPECT_EQ(found, 1);
        return pickCode;
    }
    template<typename T>
    static std::vector<T> after(const std::vector<T> &all, size_t from)
    {
        return std::vector<T>(all.begin() + qsizetype(std::min(from, all.size())), all.end());
    }
    // Pauses the task once its part `number` is stored at the service but its answer is held.
    void pauseWithPartStoredButUnrecorded(const QString &id, qint64 number)
    {
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto uploads = control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads"));
                if (uploads.empty())
                    return false;
                for (const auto &part : uploads[0]["parts"]) {
                    if (part["number"] == number)
                        return true;
                }
                return false;
            },
            std::chrono::seconds(10)));
        engine().pause(id);
        ASSERT_EQ(taskOf(id).status, UploadStatus::paused);
    }
};

TEST_F(UploadEngineMultipartTest, PartsFollowThePartSizeAndProgressMovesByWholeParts)
{
    // 16 MiB parts from 32 MiB on; the cases run at a thousandth of that scale (KiB for MiB),
    // which divides the files exactly as the defaults divide 32 and 40 MiB.
    EXPECT_EQ(engine().partSize, 16'777'216);
    EXPECT_EQ(engine().multipartThreshold, 33'554'432);
    constexpr qint64 kKiB = 1024;
    engine().partSize = 16 * kKiB;
    engine().multipartThreshold = 32 * kKiB;
    struct Case {
        qint64 size;
        std::vector<qint64> sentAfterParts;
    };
    const std::vector<Case> cases{
        {32 * kKiB - 1, {}}, {32 * kKiB, {16 * kKiB, 32 * kKiB}}, {40 * kKiB, {16 * kKiB, 32 * kKiB, 40 * kKiB}}};
    int seed = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const size_t partsBefore = sentParts().size();
        const size_t putsBefore = putRequests().size();
        const QByteArray bytes = pattern(c.size, ++seed);
        const QString id = enqueueFile(writeFile(QStringLiteral("large%1.bin").arg(seed), bytes));
        std::vector<qint64> sentAfterParts;
        qsizetype recorded = 0;
        const QMetaObject::Connection connection = QObject::connect(&engine(), &UploadEngine::changed, [&] {
            const auto t = taskOf(id);
            if (t.resume && t.resume->parts.size() > recorded) {
                recorded = t.resume->parts.size();
                sentAfterParts.push_back(t.sentBytes);
            }
        });
        const bool completed = waitForStatus(id, UploadStatus::completed);
        QObject::disconnect(connection);
        ASSERT_TRUE(completed) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
        std::vector<qint64> expectedParts;
        for (qint64 n = 1; n <= qint64(c.sentAfterParts.size()); ++n)
            expectedParts.push_back(n);
        EXPECT_EQ(after(sentParts(), partsBefore), expectedParts);
        if (expectedParts.empty())
            EXPECT_EQ(putRequests().size() - putsBefore, 1u) << "below the threshold: one PUT";
        EXPECT_EQ(sentAfterParts, c.sentAfterParts);
        EXPECT_EQ(taskOf(id).pickCode, expectStoredOnce(bytes));
        EXPECT_FALSE(taskOf(id).resume);
        EXPECT_EQ(taskOf(id).sentBytes, c.size);
    }
}

TEST_F(UploadEngineMultipartTest, APauseMidPartKeepsTheRecordedPartsAndTheResumeListsFirstAndTakesTheListedETags)
{
    useSmallParts();
    const QByteArray bytes = pattern(3 * 64 * 1024, 3);
    fault({{"op", "part"}, {"part", 3}, {"hold_after", 30}});
    const QString id = enqueueFile(writeFile(QStringLiteral("three.bin"), bytes));
    pauseWithPartStoredButUnrecorded(id, 3);
    settleEvents();
    auto resume = taskOf(id).resume;
    ASSERT_TRUE(resume);
    ASSERT_EQ(resume->parts.size(), 2);
    EXPECT_EQ(taskOf(id).sentBytes, 2 * 64 * 1024);
    const std::vector<qint64> before = sentParts();
    EXPECT_EQ(before, (std::vector<qint64>{1, 2, 3}));

    // The service's listing (parts 1 to 3) wins over a different recorded ETag for part 2.
    resume->parts[1].etag = QStringLiteral("\"00000000000000000000000000000000\"");
    engine().setResume(resume, id);
    const qsizetype requestsBefore = storageRequests().size();
    engine().resume(id);
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
    EXPECT_EQ(storageKinds().mid(requestsBefore), (QStringList{QStringLiteral("list"), QStringLiteral("complete")}));
    EXPECT_EQ(sentParts(), before) << "no part is sent again";
    expectStoredOnce(bytes);
}

TEST_F(UploadEngineMultipartTest, TheUploadAndEachAnsweredPartAreInTheStoreWithoutWaitingForTheSaveDelay)
{
    // The clock never moves: nothing here may wait for the debounced save. A run that ends
    // while part 1 is on its way finds the upload in the store (no second multipart upload),
    // and one that ends while part 2 is finds part 1 recorded.
    useSmallParts();
    const QByteArray bytes = pattern(3 * 64 * 1024, 7);
    fault({{"op", "part"}, {"part", 1}, {"hold", 30}});
    const QString id = enqueueFile(writeFile(QStringLiteral("stored.bin"), bytes));
    const QString store = m_dir.filePath(QStringLiteral("store"));
    const auto storedResume = [&]() -> std::optional<czk::MultipartResumeState> {
        for (const auto &task : czk::UploadStore(store).load()) {
            if (task.id == id)
                return task.resume;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return storageKinds().contains(QStringLiteral("part1")); }, std::chrono::seconds(10)));
    auto stored = storedResume();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->uploadId.isEmpty());
    EXPECT_TRUE(stored->parts.isEmpty());

    fault({{"op", "part"}, {"part", 2}, {"hold", 30}});
    release();
    ASSERT_TRUE(waitUntil([&] { return storageKinds().contains(QStringLiteral("part2")); }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil([&] {
        const auto now = storedResume();
        return now && now->parts.size() == 1;
    }, std::chrono::seconds(5)));
    EXPECT_EQ(storedResume()->uploadId, stored->uploadId);
    release();
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
    expectStoredOnce(bytes);
}

TEST_F(UploadEngineMultipartTest, ARecordedPartMissingFromTheListingIsNotSentAgain)
{
    useSmallParts();
    fault({{"op", "part"}, {"part", 3}, {"hold", 30}});
    const QString id = enqueueFile(writeFile(QStringLiteral("three.bin"), pattern(3 * 64 * 1024, 4)));
    ASSERT_TRUE(waitUntil([&] { return sentParts().size() == 3; }, std::chrono::seconds(10)));
    engine().pause(id);
    auto resume = taskOf(id).resume;
    ASSERT_TRUE(resume);
    ASSERT_EQ(resume->parts.size(), 2);
    // Part 3 recorded, but the service never stored it: the completion names it as recorded.
    resume->parts.append({3, QStringLiteral("\"recorded-only\"")});
    engine().setResume(resume, id);
    const qsizetype requestsBefore = storageRequests().size();
    engine().resume(id);
    ASSERT_TRUE(waitForStatus(id, UploadStatus::failed));
    EXPECT_EQ(storageKinds().mid(requestsBefore), (QStringList{QStringLiteral("list"), QStringLiteral("complete")}));
    EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("上传到存储服务失败（HTTP 400），请稍后重试"));
    EXPECT_TRUE(engine().pendingFailure(id)->underlying.value_or(QString()).contains(QStringLiteral("InvalidPart")));
    ASSERT_TRUE(taskOf(id).resume) << "a failed completion keeps the state";
    EXPECT_EQ(taskOf(id).resume->parts.size(), 3);
}

// A task removed while its multipart upload stands open ends the upload at the storage, paused
// with two parts recorded (and a third stored but not answered) or running with a part in
// flight: the storage lists no open upload afterwards, and nothing is kept to end later.
TEST_F(UploadEngineMultipartTest, ARemovedTaskEndsItsOpenUploadAtTheStorage)
{
    useSmallParts();
    int seed = 800;
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        const qsizetype before = storageRequests().size();
        fault({{"op", "part"}, {"part", 3}, {"hold_after", 30}});
        ++seed;
        const QString id = enqueueFile(writeFile(QStringLiteral("removed-open%1.bin").arg(seed), pattern(4 * 64 * 1024, seed)));
        if (paused) {
            pauseWithPartStoredButUnrecorded(id, 3);
            ASSERT_EQ(taskOf(id).resume->parts.size(), 2);
        } else {
            ASSERT_TRUE(waitUntil([&] { return storageKinds().mid(before).contains(QStringLiteral("part3")); },
                                  std::chrono::seconds(10)));
            ASSERT_EQ(taskOf(id).status, UploadStatus::running);
        }
        ASSERT_EQ(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).size(), 1u);
        engine().remove(id);
        EXPECT_FALSE(engine().task(id));
        ASSERT_TRUE(waitUntil([&] { return !engine().endings().isEnding(); }, std::chrono::seconds(10)));
        release();
        EXPECT_TRUE(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).empty())
            << "no upload is left open at the storage";
        EXPECT_EQ(storageKinds().mid(before).count(QStringLiteral("abort")), 1) << storageKinds().mid(before).join(u',').toStdString();
        EXPECT_TRUE(engine().endings().pending().isEmpty());
    }
}

// An end the storage refuses is kept with the user's store, and the engine's next start on that
// store ends the upload; the start after asks the storage nothing.
TEST_F(UploadEngineMultipartTest, AnEndTheStorageRefusesIsSettledAtTheNextStart)
{
    useSmallParts();
    fault({{"op", "part"}, {"part", 3}, {"hold_after", 30}});
    const QString id = enqueueFile(writeFile(QStringLiteral("removed-refused.bin"), pattern(4 * 64 * 1024, 900)));
    pauseWithPartStoredButUnrecorded(id, 3);
    release();
    fault({{"op", "abort"}, {"status", 500}, {"code", "InternalError"}});
    engine().remove(id);
    ASSERT_TRUE(waitUntil([&] { return !engine().endings().isEnding(); }, std::chrono::seconds(10)));
    ASSERT_EQ(storageKinds().count(QStringLiteral("abort")), 1);
    EXPECT_EQ(engine().endings().pending().size(), 1);
    EXPECT_EQ(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).size(), 1u);

    m_engine.reset();
    settleEvents();
    makeEngine();
    EXPECT_FALSE(engine().task(id)) << "the task stays removed";
    ASSERT_TRUE(waitUntil([&] { return !engine().endings().isEnding(); }, std::chrono::seconds(10)));
    EXPECT_EQ(storageKinds().count(QStringLiteral("abort")), 2);
    EXPECT_TRUE(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).empty());
    EXPECT_TRUE(engine().endings().pending().isEmpty());

    m_engine.reset();
    settleEvents();
    const qsizetype requests = storageRequests().size();
    makeEngine();
    EXPECT_FALSE(engine().endings().isEnding());
    settleEvents();
    EXPECT_EQ(storageRequests().size(), requests);
}

TEST_F(UploadEngineMultipartTest, EachRequestGetsOneCredentialRefresh)
{
    useSmallParts();
    const QByteArray bytes = pattern(8 * 64 * 1024, 5);
    fault({{"op", "part"}, {"part", 5}, {"status", 403}, {"code", "InvalidAccessKeyId"}});
    fault({{"op", "part"}, {"part", 7}, {"status", 403}, {"code", "SecurityTokenExpired"}, {"message", "SecurityToken expired"}});
    const QString id = enqueueFile(writeFile(QStringLiteral("eight.bin"), bytes));
    QStringList trace;
    const QMetaObject::Connection connection = QObject::connect(&engine(), &UploadEngine::changed, [&] {
        if (!engine().retryTrace(id).isEmpty())
            trace = engine().retryTrace(id);
    });
    const int tokensBefore = tokenRequests();
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
    QObject::disconnect(connection);
    EXPECT_EQ(trace, (QStringList{QStringLiteral("sts-refresh:part5"), QStringLiteral("sts-refresh:part7")}));
    EXPECT_EQ(sentParts(), (std::vector<qint64>{1, 2, 3, 4, 5, 5, 6, 7, 7, 8}));
    EXPECT_GE(tokenRequests() - tokensBefore, 2) << "new credentials for each refresh";
    expectStoredOnce(bytes);

    // A second refusal of the same part fails the task; its parts stay recorded.
    const size_t partsBefore = sentParts().size();
    fault({{"op", "part"}, {"part", 2}, {"status", 403}, {"code", "InvalidAccessKeyId"}, {"times", 2}});
    const QString failing = enqueueFile(writeFile(QStringLiteral("again.bin"), pattern(3 * 64 * 1024, 6)));
    ASSERT_TRUE(waitForStatus(failing, UploadStatus::failed));
    EXPECT_EQ(engine().retryTrace(failing), QStringList{QStringLiteral("sts-refresh:part2")});
    EXPECT_EQ(after(sentParts(), partsBefore), (std::vector<qint64>{1, 2, 2}));
    ASSERT_TRUE(taskOf(failing).resume);
    EXPECT_EQ(taskOf(failing).resume->parts.size(), 1);
    EXPECT_EQ(engine().pendingFailure(failing)->phase, QStringLiteral("oss"));
    EXPECT_EQ(engine().pendingFailure(failing)->part, 2);
}

TEST_F(UploadEngineMultipartTest, AGoneUploadRestartsOnlyWhenResumed)
{
    useSmallParts();
    // Initiated in this run: the storage's NoSuchUpload fails the task and keeps its state.
    fault({{"op", "part"}, {"part", 2}, {"status", 404}, {"code", "NoSuchUpload"}});
    const QByteArray bytes = pattern(3 * 64 * 1024, 7);
    const QString id = enqueueFile(writeFile(QStringLiteral("gone.bin"), bytes));
    ASSERT_TRUE(waitForStatus(id, UploadStatus::failed));
    ASSERT_TRUE(taskOf(id).resume);
    EXPECT_TRUE(engine().retryTrace(id).isEmpty());

    // Resumed: the listing finds no upload, and the task starts over from its hash.
    fault({{"op", "list"}, {"status", 404}, {"code", "NoSuchUpload"}});
    QStringList trace;
    bool sawRestart = false;
    const QMetaObject::Connection connection = QObject::connect(&engine(), &UploadEngine::changed, [&] {
        const auto t = taskOf(id);
        if (!engine().retryTrace(id).isEmpty())
            trace = engine().retryTrace(id);
        sawRestart = sawRestart || (t.status == UploadStatus::waiting && !t.resume && t.sentBytes == 0);
    });
    engine().resume(id);
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
    QObject::disconnect(connection);
    EXPECT_TRUE(sawRestart);
    EXPECT_EQ(trace, QStringList{QStringLiteral("nosuchupload-restart")});
    EXPECT_EQ(storageKinds().count(QStringLiteral("initiate")), 2);
    expectStoredOnce(bytes);
}

// A completion whose body went whole and whose every answer was lost, with no object made: the
// storage, asked, holds none, and the task fails in the program's words with its mark kept. The
// resume finds the upload gone and, asking again, no object either: nothing of it is at the
// storage, and the task starts over and makes the file once.
TEST_F(UploadEngineMultipartTest, ALostCompletionThatMadeNoObjectFailsAndItsResumeStartsOver)
{
    m_clock->setAutoAdvance(true);
    useSmallParts();
    const QByteArray bytes = pattern(3 * 64 * 1024, 9);
    // The whole body read, then the connection reset without an answer, every try.
    fault({{"op", "complete"}, {"drop_after", 1 << 20}, {"times", 4}});
    const QString id = enqueueFile(writeFile(QStringLiteral("lost.bin"), bytes));
    ASSERT_TRUE(waitForStatus(id, UploadStatus::failed));
    EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("上传未能完成，请重试"));
    ASSERT_TRUE(taskOf(id).resume && taskOf(id).resume->completionSent);
    EXPECT_EQ(storageKinds().count(QStringLiteral("complete")), 4);
    EXPECT_EQ(storageKinds().last(), QStringLiteral("head"));
    EXPECT_TRUE(createdFiles().empty());

    fault({{"op", "list"}, {"status", 404}, {"code", "NoSuchUpload"}});
    const qsizetype before = storageKinds().size();
    engine().resume(id);
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
    const QStringList kinds = storageKinds().mid(before);
    EXPECT_EQ(kinds.mid(0, 3), (QStringList{QStringLiteral("list"), QStringLiteral("head"), QStringLiteral("initiate")}));
    EXPECT_EQ(engine().retryTrace(id), QStringList{}) << "completion clears the trace";
    expectStoredOnce(bytes);
}

// A resume whose file is no longer the one its upload was planned for (grown, rewritten in place
// at its size, or another of its size renamed over it), or whose stored state cannot be cut into
// parts, drops the upload at the storage and starts over from the file as it is now: no part of
// the old file and the new goes into one object. A state stored before the file was kept in it
// goes on from a file of its size as it did.
TEST_F(UploadEngineMultipartTest, AChangedFileOrAnUnusableStateStartsOverWithoutAFailure)
{
    useSmallParts();
    struct Case {
        const char *name;
        std::function<void(czk::MultipartResumeState &, const QString &path)> spoil;
        bool startsOver = true;
    };
    const std::vector<Case> cases{
        {"file grew", [](czk::MultipartResumeState &, const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("more");
         }},
        {"rewritten in place at its size",
         [](czk::MultipartResumeState &, const QString &path) {
             changeSource(path, SourceChange::rewritten, bytesOf(path));
         }},
        {"another of its size renamed over it",
         [](czk::MultipartResumeState &, const QString &path) {
             changeSource(path, SourceChange::replaced, bytesOf(path));
         }},
        {"stored before the file was kept, unchanged",
         [](czk::MultipartResumeState &r, const QString &) { r.source.reset(); }, false},
        {"no part size", [](czk::MultipartResumeState &r, const QString &) { r.partSize = 0; }},
        {"no file size", [](czk::MultipartResumeState &r, const QString &) { r.fileSize = -1; }},
    };
    int seed = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t partsBefore = sentParts().size();
        const qsizetype initiatesBefore = storageKinds().count(QStringLiteral("initiate"));
        const size_t uploadsBefore = control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).size();
        fault({{"op", "part"}, {"part", 2}, {"hold", 30}});
        const QString path = writeFile(QStringLiteral("changing.bin"), pattern(3 * 64 * 1024, ++seed));
        const QString id = enqueueFile(path);
        ASSERT_TRUE(waitUntil([&] { return sentParts().size() == partsBefore + 2; }, std::chrono::seconds(10)));
        engine().pause(id);
        auto resume = taskOf(id).resume;
        ASSERT_TRUE(resume);
        ASSERT_TRUE(resume->source) << "the file is kept with the upload";
        c.spoil(*resume, path);
        engine().setResume(resume, id);
        bool sawRestart = false;
        const QMetaObject::Connection connection = QObject::connect(&engine(), &UploadEngine::changed, [&] {
            const auto t = taskOf(id);
            sawRestart = sawRestart || (t.status == UploadStatus::waiting && !t.resume && t.sentBytes == 0);
        });
        const qsizetype requestsBefore = storageKinds().size();
        engine().resume(id);
        ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
        QObject::disconnect(connection);
        EXPECT_EQ(sawRestart, c.startsOver);
        EXPECT_FALSE(engine().pendingFailure(id));
        EXPECT_EQ(storageKinds().count(QStringLiteral("initiate")) - initiatesBefore, c.startsOver ? 2 : 1);
        const QStringList kinds = storageKinds().mid(requestsBefore);
        if (c.startsOver)
            EXPECT_EQ(kinds.mid(0, 2), (QStringList{QStringLiteral("abort"), QStringLiteral("initiate")}))
                << kinds.join(u',').toStdString();
        else
            EXPECT_EQ(kinds.first(), QStringLiteral("list")) << "it goes on";
        EXPECT_EQ(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).size(), uploadsBefore)
            << "no upload is left open at the storage";
        expectStoredOnce(bytesOf(path));
        engine().remove(id);
    }
}

TEST_F(UploadEngineMultipartTest, APauseDuringTheCompletionEndsAsTheStorageAnswers)
{
    useSmallParts();
    // The storage has made the file and its answer is on the way: the task ends completed,
    // also when it was resumed meanwhile (the new run waits for that answer).
    int seed = 60;
    for (const bool resumeMeanwhile : {false, true}) {
        SCOPED_TRACE(resumeMeanwhile);
        const qsizetype requestsBefore = storageRequests().size();
        const size_t filesBefore = createdFiles().size();
        const QByteArray bytes = pattern(2 * 64 * 1024, ++seed);
        fault({{"op", "complete"}, {"hold_after", 30}});
        const QString id = enqueueFile(writeFile(QStringLiteral("made%1.bin").arg(seed), bytes));
        ASSERT_TRUE(waitUntil([&] { return createdFiles().size() > filesBefore; }, std::chrono::seconds(10)));
        engine().pause(id);
        EXPECT_EQ(taskOf(id).status, UploadStatus::paused);
        if (resumeMeanwhile)
            engine().resume(id);
        settleEvents();
        release();
        ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
        EXPECT_EQ(taskOf(id).pickCode, expectStoredOnce(bytes));
        EXPECT_FALSE(taskOf(id).resume);
        EXPECT_EQ(taskOf(id).sentBytes, bytes.size());
        EXPECT_EQ(storageKinds().mid(requestsBefore),
                  (QStringList{QStringLiteral("initiate"), QStringLiteral("part1"), QStringLiteral("part2"),
                               QStringLiteral("complete")}));
    }

    // The storage refuses the completion: the task stays paused with its parts, and a resume
    // completes it.
    const QByteArray bytes = pattern(2 * 64 * 1024, 70);
    fault({{"op", "complete"}, {"hold", 30}, {"status", 500}, {"code", "InternalError"}});
    const qsizetype completionsBefore = storageKinds().count(QStringLiteral("complete"));
    const QString id = enqueueFile(writeFile(QStringLiteral("refused.bin"), bytes));
    ASSERT_TRUE(waitUntil([&] { return storageKinds().count(QStringLiteral("complete")) > completionsBefore; },
                          std::chrono::seconds(10)));
    engine().pause(id);
    release();
    ASSERT_TRUE(waitUntil([&] { return taskOf(id).resume && !taskOf(id).resume->completionSent; }, std::chrono::seconds(10)));
    settleEvents();
    EXPECT_EQ(taskOf(id).status, UploadStatus::paused);
    EXPECT_FALSE(taskOf(id).errorMessage);
    EXPECT_FALSE(engine().pendingFailure(id));
    EXPECT_EQ(taskOf(id).resume->parts.size(), 2);
    const qsizetype requestsBefore = storageRequests().size();
    engine().resume(id);
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
    EXPECT_EQ(storageKinds().mid(requestsBefore), (QStringList{QStringLiteral("list"), QStringLiteral("complete")}));
    EXPECT_EQ(taskOf(id).pickCode, expectStoredOnce(bytes));
}

TEST_F(UploadEngineMultipartTest, APauseAfterTheWholeFilePutsBodyEndsAsTheStorageAnswers)
{
    // A file under the multipart threshold goes in one PUT. The storage has stored it and made
    // the drive file, and its answer is on the way: the task ends completed with the file made
    // once, also when it was resumed meanwhile, rather than paused and made again by a fast
    // upload at the resume.
    setUploadSettings({{"answer_delay", 30}});
    int seed = 80;
    for (const bool resumeMeanwhile : {false, true}) {
        SCOPED_TRACE(resumeMeanwhile);
        const qsizetype requestsBefore = storageRequests().size();
        const size_t filesBefore = createdFiles().size();
        const qsizetype initsBefore = requestsTo(kInitPath).size();
        const QByteArray bytes = pattern(96 * 1024, ++seed);
        const QString id = enqueueFile(writeFile(QStringLiteral("whole%1.bin").arg(seed), bytes));
        ASSERT_TRUE(waitUntil([&] { return createdFiles().size() > filesBefore; }, std::chrono::seconds(10)));
        settleEvents();
        engine().pause(id);
        EXPECT_EQ(taskOf(id).status, UploadStatus::paused);
        if (resumeMeanwhile)
            engine().resume(id);
        settleEvents();
        release();
        ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
        EXPECT_EQ(taskOf(id).pickCode, expectStoredOnce(bytes));
        EXPECT_EQ(taskOf(id).sentBytes, bytes.size());
        EXPECT_EQ(storageKinds().mid(requestsBefore), QStringList{QStringLiteral("put")});
        EXPECT_EQ(requestsTo(kInitPath).size(), initsBefore + 1) << "no second initialisation";
    }

    // A pause while the body is still going ends the request: the drive holds nothing, and the
    // resume sends the file again. The storage stops reading after 64 KiB of 24 MiB, more than
    // the connection's buffers take in, so that the body cannot have gone however fast the
    // machine sends it (a speed limit acts only once the first bytes are reported).
    setUploadSettings({{"answer_delay", 0}});
    fault({{"op", "put"}, {"stall_after", 64 * 1024}});
    const size_t filesBefore = createdFiles().size();
    const QByteArray bytes = pattern(24 * 1024 * 1024, 90);
    const QString id = enqueueFile(writeFile(QStringLiteral("cut.bin"), bytes));
    ASSERT_TRUE(waitUntil([&] { return engine().liveSent().value(id, 0) > 0; }, std::chrono::seconds(10)));
    engine().pause(id);
    settleEvents();
    EXPECT_EQ(taskOf(id).status, UploadStatus::paused);
    EXPECT_EQ(createdFiles().size(), filesBefore);
    engine().resume(id);
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
    EXPECT_EQ(taskOf(id).pickCode, expectStoredOnce(bytes));
}

TEST_F(UploadEngineMultipartTest, ACompletionWithoutAPickCodeKeepsTheOneFromTheInitialisation)
{
    useSmallParts();
    fault({{"op", "complete"}, {"json", {{"state", true}, {"code", 0}, {"message", ""}, {"data", nlohmann::json::object()}}}});
    const QString id = enqueueFile(writeFile(QStringLiteral("nopick.bin"), pattern(2 * 64 * 1024, 8)));
    ASSERT_TRUE(waitUntil([&] { return taskOf(id).pickCode.has_value(); }, std::chrono::seconds(10)));
    const auto initial = taskOf(id).pickCode;
    ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
    EXPECT_EQ(taskOf(id).pickCode, initial);
    EXPECT_FALSE(taskOf(id).resume);
    EXPECT_EQ(taskOf(id).sentBytes, 2 * 64 * 1024);
}

// One storage request's faults, passing (once) or lasting, on a single PUT and on a part: a
// passing one is sent again after its back-off (at least the storage's Retry-After) and the
// file is made once, with no action of the user; a lasting one fails the task in the user's
// language after four tries, never with the storage's or the transport's own words. (curl
// itself sends a request once more when a reused connection turns out reset, so the requests
// of a reset row are counted as at least, not exactly.)
TEST_F(UploadEngineMultipartTest, StorageFaultsAreSentAgainAfterABackoffAndOnlyLastingOnesFail)
{
    m_clock->setAutoAdvance(true);
    constexpr qint64 kSmallPut = 50 * 1024;
    // More than the connection's buffers hold, so that the reset comes while the body is still
    // going (a PUT whose body went whole is not sent again: the storage may have made the file).
    constexpr qint64 kLargePut = 24 * 1024 * 1024;
    struct Row {
        const char *name;
        // A single PUT or part 2 of three.
        bool multipart;
        nlohmann::json fault;
        int times;
        // The text of a lasting fault; none for a passing one.
        const char *failure;
        // The first back-off of a refusal; 0 for a reset.
        double firstWait;
        qint64 putSize = kSmallPut;
    };
    const auto refusal = [](int status, nlohmann::json headers = nlohmann::json::object()) {
        return nlohmann::json{{"status", status}, {"code", "ServiceUnavailable"}, {"message", "busy"}, {"headers", headers}};
    };
    const nlohmann::json reset{{"drop_after", 100'000}};
    const nlohmann::json resetAtOnce{{"drop_after", 0}};
    const char *const interrupted = "网络连接中断，请重试";
    const Row rows[] = {
        {"put reset", false, reset, 1, nullptr, 0, kLargePut},
        {"put 503", false, refusal(503), 1, nullptr, 1.0},
        {"put 503 Retry-After", false, refusal(503, {{"Retry-After", "3"}}), 1, nullptr, 3.0},
        {"put 429 Retry-After", false, refusal(429, {{"Retry-After", "5"}}), 1, nullptr, 5.0},
        {"put 500 always", false, refusal(500), 4, "上传到存储服务失败（HTTP 500），请稍后重试", 1.0},
        // Last of the PUTs: faults curl's own resend left over stay queued.
        {"put reset always", false, reset, 40, interrupted, 0, kLargePut},
        {"part reset", true, reset, 1, nullptr, 0},
        {"part reset thrice", true, resetAtOnce, 3, nullptr, 0},
        {"part 500", true, refusal(500), 1, nullptr, 1.0},
        {"part 503 Retry-After", true, refusal(503, {{"Retry-After", "7"}}), 1, nullptr, 7.0},
        {"part 503 always", true, refusal(503), 4, "上传到存储服务失败（HTTP 503），请稍后重试", 1.0},
        {"part reset always", true, resetAtOnce, 40, interrupted, 0},
    };
    int seed = 200;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        nlohmann::json fault = row.fault;
        fault["op"] = row.multipart ? "part" : "put";
        if (row.multipart)
            fault["part"] = 2;
        fault["times"] = row.times;
        this->fault(fault);
        useSmallPartsOrOnePut(row.multipart);
        const qsizetype requestsBefore = storageRequests().size();
        const QByteArray bytes = pattern(row.multipart ? 3 * 64 * 1024 : row.putSize, ++seed);
        m_clock->clearSleepLog();
        const QString id = enqueueFile(writeFile(QStringLiteral("fault%1.bin").arg(seed), bytes));
        ASSERT_TRUE(waitUntil([&] { return hasEnded(id); }, std::chrono::seconds(20)))
            << "status " << int(taskOf(id).status) << ", " << taskOf(id).sentBytes << " bytes sent, retry trace "
            << engine().retryTrace(id).join(u',').toStdString() << ", storage requests "
            << storageKinds().mid(requestsBefore).join(u',').toStdString();
        const auto task = taskOf(id);
        const QString faulty = row.multipart ? QStringLiteral("part2") : QStringLiteral("put");
        const qsizetype sent = storageKinds().mid(requestsBefore).count(faulty);
        const bool refused = row.firstWait > 0;
        if (row.failure) {
            EXPECT_EQ(task.status, UploadStatus::failed);
            EXPECT_EQ(czk::UserText::worded(task.errorMessage), QString::fromUtf8(row.failure));
            expectWordedInEveryLanguage(task.errorMessage, row.name);
            if (refused)
                EXPECT_EQ(sent, 4);
            else
                EXPECT_GE(sent, 4);
            if (row.multipart) {
                ASSERT_TRUE(task.resume);
                EXPECT_EQ(task.resume->parts.size(), 1) << "part 1 stays recorded";
            }
        } else {
            ASSERT_EQ(task.status, UploadStatus::completed) << czk::UserText::worded(task.errorMessage).toStdString();
            EXPECT_EQ(task.pickCode, expectStoredOnce(bytes));
            if (refused)
                EXPECT_EQ(sent, 2);
            else
                EXPECT_GE(sent, 2);
        }
        if (refused) {
            const auto waits = m_clock->sleepLog();
            EXPECT_NE(std::find(waits.begin(), waits.end(), row.firstWait), waits.end()) << "the first back-off";
        }
        std::cerr << "upload fault " << row.name << ": "
                  << (task.status == UploadStatus::completed ? "completed" : "failed") << ", " << sent << " requests of "
                  << faulty.toStdString() << ", text " << czk::UserText::worded(task.errorMessage).toStdString() << '\n';
    }
}

// The same faults met on the way, through the fault proxy in front of the stand-in's storage
// (tests/service/faultproxy.py): the storage itself answers as usual, but where a row has it
// keep an object whose callback the drive service refused. A single PUT, part 2 of three and the
// completion meet a reset, an early close or a stall while their body goes, a stall before the
// answer, a lost answer, a changed byte and 5xx refusals, once or for good. The storage's idle
// time-out runs on a clock of the test's: a stall is made to time out by moving it once the
// proxy holds the request, so no row waits for wall time to pass, and back-offs pass at once on
// the engine's clock. The figures of each row go to the output.
class UploadFaultTableTest : public UploadEngineMultipartTest {
protected:
    void SetUp() override
    {
        UploadEngineMultipartTest::SetUp();
        m_proxy = std::make_unique<FaultProxy>(service());
        platform::setServiceRoute(m_proxy->route());
        engine().objectStorage().oss()->setIdleClock(m_idleClock);
    }
    void TearDown() override
    {
        UploadEngineMultipartTest::TearDown();
        platform::setServiceRoute(service().route());
        m_proxy.reset();
    }
    // The drive's folder listings so far: what tells whether a stored object became the user's file.
    static size_t driveListings()
    {
        size_t count = 0;
        for (const auto &request : service().requestsTo(QStringLiteral("/files")))
            count += request.host == QStringLiteral("webapi.zarn.example") && request.path == QStringLiteral("/files");
        return count;
    }
    // Moves the engine's clock through the storage throttle's holds, and carries out the plan's
    // steps at their times (`carryOut` does each), until `ended`: the clock moves for nothing
    // else. The bytes the throttle let go by each moment looked at, in seconds from `started`,
    // and the number of steps carried out.
    struct ThroughHolds {
        std::vector<SpeedLimitPlan::Sample> samples;
        size_t steps = 0;
    };
    ThroughHolds runThroughHolds(const SpeedLimitPlan &plan, const std::function<bool()> &ended,
                                 const std::function<bool()> &paused,
                                 const std::function<void(const SpeedLimitPlan::Step &)> &carryOut)
    {
        czk::UploadThrottle &throttle = engine().objectStorage().oss()->throttle();
        const QDateTime started = m_clock->now();
        const qint64 before = throttle.snapshot().admitted;
        const auto elapsed = [&] { return double(started.msecsTo(m_clock->now())) / 1000; };
        const auto deadline = [&] { return throttle.snapshot().resumeDeadline; };
        const auto advance = [&](double seconds) {
            m_clock->advance(seconds);
            QCoreApplication::processEvents();
        };
        ThroughHolds run;
        while (!ended()) {
            if (!waitUntil([&] { return ended() || deadline() || paused(); }, std::chrono::seconds(60))) {
                ADD_FAILURE() << "the upload neither ended nor was held";
                return run;
            }
            run.samples.push_back({elapsed(), throttle.snapshot().admitted - before});
            std::optional<double> next;
            if (const auto until = deadline())
                next = elapsed() + czk::TransferRateBucket::secondsBetween(m_clock->now(), *until);
            if (run.steps < plan.steps.size() && (!next || plan.steps[run.steps].at <= *next)) {
                const SpeedLimitPlan::Step &due = plan.steps[run.steps++];
                if (due.at > elapsed())
                    advance(due.at - elapsed());
                carryOut(due);
            } else if (next && !ended()) {
                advance(std::max(0.001, *next - elapsed()));
            }
        }
        run.samples.push_back({elapsed(), throttle.snapshot().admitted - before});
        return run;
    }

    std::unique_ptr<FaultProxy> m_proxy;
    std::shared_ptr<platform::ManualClock> m_idleClock = std::make_shared<platform::ManualClock>();
};

TEST_F(UploadFaultTableTest, PassingFaultsEndInTheStoredFileAndLastingOnesInTheProgramsText)
{
    m_clock->setAutoAdvance(true);
    // Larger than what the connection's buffers take in, so that a fault while the body goes
    // comes before curl has handed all of it over.
    constexpr qint64 kLargePut = 24 * 1024 * 1024;
    constexpr qint64 kSmallPut = 50 * 1024;
    constexpr qint64 kPart = 64 * 1024;
    // The completion of three parts: "<CompleteMultipartUpload>", three "<Part>" blocks of a
    // number and a quoted 32-digit ETag, the closing tag.
    constexpr qint64 kCompletionBody = 309;
    enum Request { put, part, completion };
    using Source = SourceChange;
    struct Row {
        const char *name;
        Request request;
        nlohmann::json fault; // the proxy's rule, less its match
        const char *failure = nullptr;
        double wait = 0; // a back-off the engine must have taken (Retry-After)
        qint64 putSize = kSmallPut;
        // The storage stored the object and its answer was lost: the storage, asked for the
        // object, finds it of the file's size and ETag, and the drive, asked for the file, says
        // whether the task completes (with the drive's pick code) or fails; no second request.
        bool answerLost = false;
        // A fault of the storage itself (/__test/oss/faults), besides the proxy's (if any). One
        // with "callback_fails" keeps the object without a drive file: only the drive can tell,
        // and a resume makes the file once.
        nlohmann::json storageFault = nullptr;
        // A source cut to half its size, removed, rewritten or replaced while its PUT or part is
        // held mid-body: the request is cancelled within moments, not left to its idle time-out,
        // never sent again, and nothing of it is left at the storage.
        Source source = Source::kept;
    };
    const char *const interrupted = "网络连接中断，请重试";
    const char *const timedOut = "网络连接超时，请稍后重试";
    const char *const notCompleted = "上传未能完成，请重试";
    const char *const sourceChanged = "源文件已被修改或无法读取";
    const nlohmann::json midBody{{"request_after", 1024 * 1024}};
    const auto rule = [](nlohmann::json fault, const nlohmann::json &more = nlohmann::json::object()) {
        fault.update(more);
        return fault;
    };
    const nlohmann::json reset = rule({{"fault", "reset"}}, midBody);
    const nlohmann::json close = rule({{"fault", "close"}}, midBody);
    const nlohmann::json partReset{{"fault", "reset"}, {"request_after", 16 * 1024}};
    const nlohmann::json partStall{{"fault", "stall"}, {"request_after", 16 * 1024}};
    const nlohmann::json always{{"times", -1}};
    const nlohmann::json putCallbackFails{{"op", "put"}, {"callback_fails", true}};
    const nlohmann::json completionCallbackFails{{"op", "complete"}, {"callback_fails", true}};
    const Row rows[] = {
        {"put reset", put, reset, nullptr, 0, kLargePut},
        // Whole, stored, its answer lost: the storage's object of the file's size and MD5, and the
        // drive's file, complete it.
        {"put reset after the answer's head", put, {{"fault", "reset"}, {"after", 0}}, nullptr, 0, kSmallPut, true},
        // The same, but the drive service refused the callback: the object is no file of the user's.
        {"put callback refused, its answer lost", put, {{"fault", "reset"}, {"after", 0}}, notCompleted, 0, kSmallPut,
         true, putCallbackFails},
        // The storage says its callback failed: no object is asked for, and the drive holds no file.
        {"put callback refused, answered", put, nullptr, notCompleted, 0, kSmallPut, false, putCallbackFails},
        {"put early close", put, close, nullptr, 0, kLargePut},
        {"put stall once", put, rule({{"fault", "stall"}, {"seconds", 30}}, midBody), nullptr, 0, kLargePut},
        // A body changed on its way is stored, and the drive refuses to make its file: nothing
        // altered is ever taken for the file (the storage is given no digest to refuse it by).
        {"put changed bytes", put, {{"fault", "change"}, {"request_at", 1000}}, "文件校验失败"},
        {"put 500 once", put, {{"fault", "status"}, {"status", 500}}},
        {"put 503 once", put, {{"fault", "status"}, {"status", 503}}},
        {"put 503 once, Retry-After", put, {{"fault", "status"}, {"status", 503}, {"retry_after", 3}}, nullptr, 3},
        {"put 503 always", put, rule({{"fault", "status"}, {"status", 503}}, always),
         "上传到存储服务失败（HTTP 503），请稍后重试"},
        {"put 503 always, Retry-After", put, rule({{"fault", "status"}, {"status", 503}, {"retry_after", 5}}, always),
         "上传到存储服务失败（HTTP 503），请稍后重试", 5},
        {"put reset always", put, rule(reset, always), interrupted, 0, kLargePut},
        {"put stall for ever", put, rule(rule({{"fault", "stall"}}, midBody), always), timedOut, 0, kLargePut},
        {"put source truncated mid-body", put, rule({{"fault", "stall"}}, midBody), sourceChanged, 0, kLargePut, false,
         nullptr, Source::truncated},
        {"put source removed mid-body", put, rule({{"fault", "stall"}}, midBody), sourceChanged, 0, kLargePut, false,
         nullptr, Source::removed},
        {"put source rewritten in place mid-body", put, rule({{"fault", "stall"}}, midBody), sourceChanged, 0, kLargePut,
         false, nullptr, Source::rewritten},
        {"put source replaced at its size mid-body", put, rule({{"fault", "stall"}}, midBody), sourceChanged, 0,
         kLargePut, false, nullptr, Source::replaced},
        {"part source removed mid-body", part, partStall, sourceChanged, 0, kSmallPut, false, nullptr,
         Source::removed},
        {"part source rewritten in place mid-body", part, partStall, sourceChanged, 0, kSmallPut, false, nullptr,
         Source::rewritten},
        {"part source replaced at its size mid-body", part, partStall, sourceChanged, 0, kSmallPut, false, nullptr,
         Source::replaced},
        {"part reset", part, partReset},
        {"part early close", part, {{"fault", "close"}}},
        {"part stall once before the answer", part, {{"fault", "stall"}, {"after", -1}, {"seconds", 30}}},
        {"part changed bytes", part, {{"fault", "change"}, {"request_at", 1000}}, "文件校验失败"},
        {"part 500 once", part, {{"fault", "status"}, {"status", 500}}},
        {"part 503 once, Retry-After", part, {{"fault", "status"}, {"status", 503}, {"retry_after", 7}}, nullptr, 7},
        {"part 500 always", part, rule({{"fault", "status"}, {"status", 500}}, always),
         "上传到存储服务失败（HTTP 500），请稍后重试"},
        {"part 503 always, Retry-After", part, rule({{"fault", "status"}, {"status", 503}, {"retry_after", 4}}, always),
         "上传到存储服务失败（HTTP 503），请稍后重试", 4},
        {"part reset always", part, rule(partReset, always), interrupted},
        {"part stall for ever", part, rule({{"fault", "stall"}, {"after", -1}}, always), timedOut},
        // The storage cannot have taken a completion whose body it did not read whole: the
        // storage, asked, still holds the upload, and the completion goes again.
        {"completion reset before its body", completion, {{"fault", "reset"}, {"request_after", 0}}},
        {"completion reset after 100 bytes", completion, {{"fault", "reset"}, {"request_after", 100}}},
        {"completion 503 once", completion, {{"fault", "status"}, {"status", 503}}},
        // Taken, its answer lost: the storage no longer knows the upload, nothing is sent again,
        // and the storage's object says the file is made.
        {"completion answer cut after 0 bytes", completion, {{"fault", "cut"}, {"after", 0}}, nullptr, 0, kSmallPut, true},
        {"completion answer cut after 10 bytes", completion, {{"fault", "cut"}, {"after", 10}}, nullptr, 0, kSmallPut, true},
        {"completion reset after the answer's head", completion, {{"fault", "reset"}, {"after", 0}}, nullptr, 0, kSmallPut,
         true},
        {"completion callback refused, its answer lost", completion, {{"fault", "cut"}, {"after", 0}}, notCompleted, 0,
         kSmallPut, true, completionCallbackFails},
        {"completion callback refused, answered", completion, nullptr, notCompleted, 0, kSmallPut, false,
         completionCallbackFails},
        // Whole and unanswered, and the storage, asked, knows neither the upload nor an object: the
        // program's own text, and the mark stays for the resume to settle.
        {"completion closed unanswered, the upload unknown", completion, {{"fault", "close"}},
         "上传未能完成，请重试", 0, kSmallPut, false,
         {{"op", "list"}, {"status", 404}, {"code", "NoSuchUpload"}, {"message", "The specified upload does not exist."}}},
        // Whole, and no answer in the time-out: the storage may be at work on it, so it is not sent again.
        {"completion stall for ever before the answer", completion, {{"fault", "stall"}, {"after", -1}}, timedOut},
    };
    int seed = 400;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const bool multipart = row.request != put;
        if (!row.fault.is_null()) {
            nlohmann::json fault = row.fault;
            fault["host"] = ".objectstore.example";
            if (row.request == completion) {
                fault["method"] = "POST";
                fault["query"] = "uploadId";
            } else {
                fault["method"] = "PUT";
            }
            if (row.request == part)
                fault["part"] = 2;
            m_proxy->addRules(QByteArray::fromStdString(fault.dump()));
        }
        useSmallPartsOrOnePut(multipart);
        const bool callbackFails = !row.storageFault.is_null() && row.storageFault.value("callback_fails", false);
        if (!row.storageFault.is_null())
            this->fault(row.storageFault);
        m_clock->clearSleepLog();
        const QByteArray bytes = pattern(multipart ? 3 * kPart : row.putSize, ++seed);
        const qint64 faultySize = row.request == completion ? kCompletionBody : row.request == part ? kPart : bytes.size();
        const auto isFaulty = [&](const ProxiedRequest &entry) {
            if (!entry.host.endsWith(QStringLiteral(".objectstore.example")))
                return false;
            if (row.request == completion)
                return entry.method == "POST" && entry.query.contains(QStringLiteral("uploadId"));
            return entry.method == "PUT" && (row.request == part ? entry.part == 2 : !entry.part);
        };
        // Where the proxy holds a stalled request: past the rule's request bytes, or with the whole
        // body read when it stalls before the answer.
        const bool stalls = row.fault.is_object() && row.fault.value("fault", "") == "stall";
        const qint64 stallPoint = row.fault.is_object() ? row.fault.value("request_after", faultySize) : faultySize;
        const size_t filesBefore = createdFiles().size();
        const qsizetype storageBefore = storageRequests().size();
        const size_t listingsBefore = driveListings();
        const size_t uploadsBefore = control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).size();
        const size_t objectsBefore = control("GET", kUploadHost, QStringLiteral("/__test/oss/objects")).size();
        const QString source = writeFile(QStringLiteral("proxied%1.bin").arg(seed), bytes);
        const QString id = enqueueFile(source);
        // The task's retry trace goes with its success: its back-offs are counted on the way.
        qsizetype retries = 0;
        bool sourceChangedYet = false;
        ASSERT_TRUE(waitUntil([&] {
            retries = std::max(retries, engine().retryTrace(id).filter(QStringLiteral("oss-retry:")).size());
            if (hasEnded(id))
                return true;
            if (stalls) {
                qsizetype held = 0;
                for (const auto &entry : m_proxy->log())
                    held += isFaulty(entry) && entry.fault == QStringLiteral("stall") && !entry.completed
                        && entry.status == 0 && entry.requestBytes >= stallPoint;
                // Each held request the engine has not yet given up on is made to pass its
                // time-out; or, once held, its source changes and the stall lasts.
                if (row.source != Source::kept) {
                    if (held > 0 && !sourceChangedYet) {
                        sourceChangedYet = true;
                        changeSource(source, row.source, bytes);
                    }
                } else if (held > retries) {
                    m_idleClock->advance(double(czk::OSSUploader::kIdleTimeout.count()) + 1);
                }
            }
            return false;
        }, std::chrono::seconds(60)))
            << "status " << int(taskOf(id).status) << ", retry trace " << engine().retryTrace(id).join(u',').toStdString();
        const auto task = taskOf(id);
        qint64 requests = 0;
        qint64 read = 0;
        for (const auto &entry : m_proxy->log()) {
            if (isFaulty(entry)) {
                ++requests;
                read += entry.requestBytes;
            }
        }
        // The engine's own rounds of a second share the clock with the back-offs: these are
        // counted from the retry trace, and Retry-After is looked for among the sleeps.
        const auto backoffs = m_clock->sleepLog();
        if (row.failure) {
            EXPECT_EQ(task.status, UploadStatus::failed);
            EXPECT_EQ(czk::UserText::worded(task.errorMessage), QString::fromUtf8(row.failure));
            expectWordedInEveryLanguage(task.errorMessage, row.name);
            EXPECT_EQ(createdFiles().size(), filesBefore);
        } else {
            ASSERT_EQ(task.status, UploadStatus::completed) << czk::UserText::worded(task.errorMessage).toStdString();
            EXPECT_EQ(task.pickCode, expectStoredOnce(bytes));
        }
        if (row.wait > 0)
            EXPECT_NE(std::find(backoffs.begin(), backoffs.end(), row.wait), backoffs.end()) << "Retry-After is honoured";
        if (stalls && !row.failure)
            EXPECT_EQ(retries, 1) << "the stall timed out and the request went again";
        const QStringList kinds = storageKinds().mid(storageBefore);
        if (row.request == completion) {
            // Never more than the one completion the drive's file came from, and each part of
            // the row's own upload (the one the completion named) once.
            EXPECT_EQ(requests, row.failure || row.answerLost ? 1 : 2);
            QString uploadId;
            for (const auto &entry : m_proxy->log()) {
                if (isFaulty(entry))
                    uploadId = QUrlQuery(entry.query).queryItemValue(QStringLiteral("uploadId"));
            }
            QStringList parts;
            const auto storage = storageRequests();
            for (auto request = storage.begin() + storageBefore; request != storage.end(); ++request) {
                const QUrlQuery query(request->query);
                if (request->method == "PUT" && query.queryItemValue(QStringLiteral("uploadId")) == uploadId)
                    parts << query.queryItemValue(QStringLiteral("partNumber"));
            }
            EXPECT_EQ(parts, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}))
                << "no part is sent again; the storage saw " << kinds.join(u',').toStdString();
        }
        if (row.source != Source::kept) {
            EXPECT_TRUE(sourceChangedYet);
            EXPECT_EQ(requests, 1) << "a changed source is not sent again";
            EXPECT_FALSE(kinds.contains(QStringLiteral("complete")));
            EXPECT_EQ(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).size(), uploadsBefore)
                << "no upload is left open at the storage";
            EXPECT_EQ(control("GET", kUploadHost, QStringLiteral("/__test/oss/objects")).size(), objectsBefore)
                << "no object is left at the storage";
            if (multipart) {
                EXPECT_EQ(kinds.last(), QStringLiteral("abort")) << kinds.join(u',').toStdString();
                EXPECT_FALSE(task.resume) << "a retry starts over";
            }
        }
        if (row.answerLost) {
            EXPECT_EQ(requests, 1);
            EXPECT_EQ(kinds.last(), QStringLiteral("head")) << kinds.join(u',').toStdString();
        } else if (!row.failure || callbackFails) {
            EXPECT_FALSE(kinds.contains(QStringLiteral("head"))) << "the storage is asked only after a lost answer";
        }
        // The drive is asked once the storage holds the object, and only then.
        EXPECT_EQ(driveListings() > listingsBefore, row.answerLost || callbackFails);
        if (!row.storageFault.is_null()) {
            if (row.request == completion)
                ASSERT_TRUE(task.resume && task.resume->completionSent) << "the mark stays";
            engine().resume(id);
            ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
            expectStoredOnce(bytes);
        }
        // Re-sent: the body bytes the storage's side read beyond the request's own, of a stored file.
        const bool stored = task.status == UploadStatus::completed;
        std::printf("upload fault %-44s %-9s requests %2lld  sent %8lld B  re-sent %8lld B  back-offs %lld  %s\n",
                    row.name, stored ? "completed" : "failed", static_cast<long long>(requests),
                    static_cast<long long>(read), static_cast<long long>(stored ? read - faultySize : 0),
                    static_cast<long long>(retries), czk::UserText::worded(task.errorMessage).toStdString().c_str());
        std::fflush(stdout);
        m_proxy->reset();
    }
}

// A source removed at any point of a multipart upload outside a part's body (the table above
// has it inside one): once the upload is initiated, before its first part; once a part is
// recorded, before the next one opens the file; once every part is recorded, before the
// completion; and while the task stands paused with a part recorded. Each ends the upload at the
// storage and fails the task with the source-changed text, the upload forgotten: a resume finds
// no file, sends nothing and leaves nothing open.
TEST_F(UploadFaultTableTest, ASourceRemovedBeforeBetweenOrAfterThePartsEndsTheUploadAtTheStorage)
{
    useSmallParts();
    constexpr qint64 kPart = 64 * 1024;
    struct Row {
        const char *name;
        // The source goes as the task records its resume state with this many parts (none:
        // while the task is paused).
        std::optional<qsizetype> removeAtParts;
        QStringList partsSent;
    };
    const Row rows[] = {
        {"before the first part", 0, {}},
        {"between two parts", 1, {QStringLiteral("part1")}},
        {"before the completion", 3, {QStringLiteral("part1"), QStringLiteral("part2"), QStringLiteral("part3")}},
        {"while paused", std::nullopt, {QStringLiteral("part1"), QStringLiteral("part2")}},
    };
    int seed = 700;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype storageBefore = storageRequests().size();
        const size_t filesBefore = createdFiles().size();
        ++seed;
        const QString path = writeFile(QStringLiteral("removed%1.bin").arg(seed), pattern(3 * kPart, seed));
        QString id;
        bool removed = false;
        const QMetaObject::Connection watching = QObject::connect(&engine(), &UploadEngine::changed, [&] {
            const auto task = engine().task(id);
            if (!removed && row.removeAtParts && task && task->resume && task->resume->parts.size() == *row.removeAtParts) {
                removed = true;
                ASSERT_TRUE(QFile::remove(path));
            }
        });
        if (!row.removeAtParts)
            fault({{"op", "part"}, {"part", 2}, {"hold_after", 30}});
        id = enqueueFile(path);
        if (!row.removeAtParts) {
            pauseWithPartStoredButUnrecorded(id, 2);
            release();
            settleEvents();
            ASSERT_TRUE(taskOf(id).resume);
            ASSERT_TRUE(QFile::remove(path));
            removed = true;
            engine().resume(id);
        }
        ASSERT_TRUE(waitUntil([&] { return hasEnded(id); }, std::chrono::seconds(30)));
        QObject::disconnect(watching);
        EXPECT_TRUE(removed);
        const auto task = taskOf(id);
        EXPECT_EQ(task.status, UploadStatus::failed);
        EXPECT_EQ(czk::UserText::worded(task.errorMessage), QStringLiteral("源文件已被修改或无法读取"));
        EXPECT_FALSE(task.resume) << "the task forgets the upload";
        EXPECT_EQ(task.sentBytes, 0);
        const QStringList kinds = storageKinds().mid(storageBefore);
        EXPECT_EQ(kinds.filter(QStringLiteral("part")), row.partsSent) << kinds.join(u',').toStdString();
        ASSERT_FALSE(kinds.isEmpty());
        EXPECT_EQ(kinds.last(), QStringLiteral("abort")) << kinds.join(u',').toStdString();
        EXPECT_TRUE(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).empty())
            << "no upload is left open at the storage";
        EXPECT_EQ(createdFiles().size(), filesBefore);

        const qsizetype beforeResume = storageRequests().size();
        engine().resume(id);
        ASSERT_TRUE(waitUntil([&] { return hasEnded(id); }, std::chrono::seconds(10)));
        EXPECT_EQ(taskOf(id).status, UploadStatus::failed);
        EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("源文件不存在或已被移动：") + path);
        EXPECT_EQ(storageRequests().size(), beforeResume) << "a resume sends nothing";
    }
}

// The storage refuses the abort of an upload whose source went between two parts: the task fails
// all the same, but keeps the upload, and a resume (the source still gone) ends it at the storage
// before it fails again in the same words; then nothing is open there and the task forgets it.
TEST_F(UploadFaultTableTest, AnUploadWhoseAbortWasRefusedIsEndedByTheNextRun)
{
    useSmallParts();
    m_proxy->addRules(QByteArray::fromStdString(
        nlohmann::json{{"host", ".objectstore.example"}, {"method", "DELETE"}, {"fault", "status"}, {"status", 500}}.dump()));
    const QString path = writeFile(QStringLiteral("refused.bin"), pattern(3 * 64 * 1024, 800));
    QString id;
    const QMetaObject::Connection watching = QObject::connect(&engine(), &UploadEngine::changed, [&] {
        const auto task = engine().task(id);
        if (task && task->resume && task->resume->parts.size() == 1 && QFile::exists(path))
            ASSERT_TRUE(QFile::remove(path));
    });
    id = enqueueFile(path);
    ASSERT_TRUE(waitUntil([&] { return hasEnded(id); }, std::chrono::seconds(30)));
    QObject::disconnect(watching);
    EXPECT_EQ(taskOf(id).status, UploadStatus::failed);
    EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("源文件已被修改或无法读取"));
    ASSERT_TRUE(taskOf(id).resume) << "an upload the storage still holds stays in the task";
    EXPECT_EQ(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).size(), 1u);

    const qsizetype before = storageRequests().size();
    engine().resume(id);
    ASSERT_TRUE(waitUntil([&] { return hasEnded(id); }, std::chrono::seconds(30)));
    EXPECT_EQ(taskOf(id).status, UploadStatus::failed);
    EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("源文件已被修改或无法读取"));
    EXPECT_FALSE(taskOf(id).resume);
    EXPECT_EQ(storageKinds().mid(before), QStringList{QStringLiteral("abort")});
    EXPECT_TRUE(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).empty());
}

// A lost answer whose object the storage holds, while the drive cannot be asked (its listing's
// connection is reset): the task fails as the lost answer does, in the program's words
// and marked for the network's return, never completed, though the drive holds the file. A
// retry of the single PUT asks the drive first, and a multipart upload's resume finds the
// upload gone, the object and the drive's file: both complete with that file's pick code
// without making it again.
TEST_F(UploadFaultTableTest, ALostAnswerTheDriveCannotBeAskedAboutFailsAsTheLostAnswerDoes)
{
    m_clock->setAutoAdvance(true);
    struct Row {
        const char *name;
        bool multipart;
        nlohmann::json lost; // the proxy's rule on the PUT or the completion
        nlohmann::json listing; // how the drive's listing fails
        const char *retryFailure = nullptr; // the text of a retry while it still fails (a single PUT)
    };
    const nlohmann::json put{{"host", ".objectstore.example"}, {"method", "PUT"}, {"fault", "reset"}, {"after", 0}};
    const nlohmann::json reset{{"fault", "reset"}, {"after", 0}};
    const nlohmann::json status500{{"fault", "status"}, {"status", 500}};
    const Row rows[] = {
        {"put, the listing reset", false, put, reset, "网络异常：网络连接中断，请重试"},
        {"put, the listing answering 500", false, put, status500, "服务暂不可用（HTTP 500）"},
        {"completion", true,
         {{"host", ".objectstore.example"}, {"method", "POST"}, {"query", "uploadId"}, {"fault", "cut"}, {"after", 0}},
         reset},
    };
    // The drive's listings asked through the proxy, those it answered itself included.
    const auto asks = [this] {
        size_t count = 0;
        for (const auto &entry : m_proxy->log())
            count += entry.host == QStringLiteral("webapi.zarn.example") && entry.path == QStringLiteral("/files");
        return count;
    };
    int seed = 500;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        useSmallPartsOrOnePut(row.multipart);
        m_proxy->addRules(QByteArray::fromStdString(row.lost.dump()));
        nlohmann::json listing = row.listing;
        listing.update({{"host", "webapi.zarn.example"}, {"method", "GET"}, {"path", "/files"}, {"times", -1}});
        m_proxy->addRules(QByteArray::fromStdString(listing.dump()));
        const size_t filesBefore = createdFiles().size();
        const size_t listingsBefore = asks();
        const QByteArray bytes = pattern(row.multipart ? 3 * 64 * 1024 : 50 * 1024, ++seed);
        const QString id = enqueueFile(writeFile(QStringLiteral("unasked%1.bin").arg(seed), bytes));
        ASSERT_TRUE(waitUntil([&] { return hasEnded(id); }, std::chrono::seconds(30)));
        EXPECT_EQ(taskOf(id).status, UploadStatus::failed);
        EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("网络连接中断，请重试"));
        EXPECT_TRUE(engine().networkInterruptedIds().contains(id));
        EXPECT_EQ(createdFiles().size(), filesBefore + 1) << "the drive holds the file all the same";
        EXPECT_GT(asks(), listingsBefore) << "the drive was asked";
        if (!row.multipart) {
            // The user's retry asks the drive before anything is sent: while it still cannot be
            // asked the task fails again, sending nothing; once it answers, its file completes the
            // task and no second copy is made.
            ASSERT_TRUE(taskOf(id).answerLost) << "the mark stays";
            const qsizetype storageBefore = storageKinds().size();
            const size_t initsBefore = initRequests().size();
            const size_t asked = asks();
            engine().resume(id);
            ASSERT_TRUE(waitUntil([&] { return asks() > asked && hasEnded(id); }, std::chrono::seconds(30)));
            EXPECT_EQ(taskOf(id).status, UploadStatus::failed);
            // Now in the words of the drive's listing, which is what failed.
            EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QString::fromUtf8(row.retryFailure));
            EXPECT_TRUE(taskOf(id).answerLost);
            m_proxy->reset();
            engine().resume(id);
            ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
            EXPECT_EQ(taskOf(id).pickCode, expectStoredOnce(bytes));
            EXPECT_FALSE(taskOf(id).answerLost);
            EXPECT_EQ(storageKinds().size(), storageBefore) << "nothing went to the storage again";
            EXPECT_EQ(initRequests().size(), initsBefore) << "no initialisation, so no fast upload of a second copy";
            continue;
        }
        m_proxy->reset();
        ASSERT_TRUE(taskOf(id).resume && taskOf(id).resume->completionSent) << "the mark stays";
        const qsizetype before = storageKinds().size();
        engine().resume(id);
        ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
        EXPECT_EQ(storageKinds().mid(before), (QStringList{QStringLiteral("list"), QStringLiteral("head")}));
        EXPECT_EQ(taskOf(id).pickCode, expectStoredOnce(bytes));
    }
}

// A source whose reads hang, as those of a file on a stuck network mount do (blocked in the
// kernel, where nothing interrupts them): in its hash, in a single PUT's body, in a part's, in
// the range the service's second check asks for, or in the MD5 that settles a PUT whose answer
// was lost. Another upload on the same engine started while they hang goes on and completes
// (but for the second check, which holds the initialisations' turn until it ends). Once they have given
// nothing for the silence limit (on the engine's source clock, which only the test moves) the
// task fails in the program's words, its request ended and nothing of it left at the storage,
// and the batch ends; a lost answer is settled without the MD5, by the drive. The read that
// comes back after all changes nothing, and a retry completes.
TEST_F(UploadFaultTableTest, ASourceWhoseReadsHangFailsItsTaskAndTheBatchEnds)
{
    using Which = StuckReads::Which;
    const auto sourceClock = std::make_shared<platform::ManualClock>();
    engine().setSourceClock(sourceClock);
    struct Row {
        const char *name;
        bool multipart;
        // The hash reads on from the descriptor's position; a request body reads at offsets.
        Which which;
        // Reads of the file let through before they hang: the hash's two (the file, then its
        // end), and the single PUT's body's one.
        int passes = 0;
        // The drive holds the file's content already and asks for a range of it.
        bool secondCheck = false;
        // The PUT's body goes whole and its answer is lost: the drive, asked, holds the file.
        bool answerLost = false;
        const char *phase = "oss"; // the task's step when it hangs
    };
    const Row rows[] = {
        {"the hash", false, Which::all, 0, false, false, "hash"},
        {"a single PUT's body", false, Which::atOffsets},
        {"a part's body", true, Which::atOffsets},
        {"the second check's range", false, Which::all, 2, true, false, "init"},
        {"the MD5 of a PUT whose answer was lost", false, Which::all, 3, false, true},
    };
    int seed = 800;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        useSmallPartsOrOnePut(row.multipart);
        const QByteArray bytes = pattern(row.multipart ? 3 * 64 * 1024 : 50 * 1024, ++seed);
        const QByteArray otherBytes = pattern(40 * 1024, ++seed);
        if (row.secondCheck) {
            const QString first = enqueueFile(writeFile(QStringLiteral("held%1.bin").arg(seed), bytes));
            ASSERT_TRUE(waitForStatus(first, UploadStatus::completed));
            setUploadSettings({{"second_check", "1000-2999"}});
        }
        const QString path = writeFile(QStringLiteral("stuck%1.bin").arg(seed), bytes);
        const QString otherPath = writeFile(QStringLiteral("other%1.bin").arg(seed), otherBytes);
        const size_t uploadsBefore = control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).size();
        const size_t objectsBefore = control("GET", kUploadHost, QStringLiteral("/__test/oss/objects")).size();
        const size_t filesBefore = createdFiles().size();
        const qsizetype storageBefore = storageKinds().size();
        m_proxy->reset();
        if (row.answerLost)
            m_proxy->addRules(R"({"host": ".objectstore.example", "method": "PUT", "fault": "reset", "after": 0})");
        // The storage's PUTs (whole files and parts) so far that no answer came to.
        const auto unanswered = [this] {
            std::vector<ProxiedRequest> found;
            for (const auto &entry : m_proxy->log()) {
                if (entry.host.endsWith(QStringLiteral(".objectstore.example")) && entry.method == "PUT" && entry.status == 0)
                    found.push_back(entry);
            }
            return found;
        };
        StuckReads stuck(path, row.which);
        stuck.pass(row.passes);
        const bool inABody = row.which == Which::atOffsets;
        const QString id = enqueueFile(path);
        ASSERT_TRUE(waitUntil([&] { return stuck.blocked() > 0; }, std::chrono::seconds(30)));
        const QString other = enqueueFile(otherPath);
        // Hashed and at its initialisation's turn, or done (the source clock is moved only then:
        // a hash still at work as it jumps would look silent).
        ASSERT_TRUE(waitUntil(
            [&] {
                return row.secondCheck ? engine().failures().uploadPhase(other) == QStringLiteral("init") : hasEnded(other);
            },
            std::chrono::seconds(30)));
        settleEvents();
        EXPECT_FALSE(hasEnded(id)) << "the reads hang: nothing has ended the task yet";
        EXPECT_EQ(engine().failures().uploadPhase(id).value_or(QString()), QString::fromLatin1(row.phase));
        // The request is on its way, and its body has given nothing.
        if (inABody)
            EXPECT_EQ(unanswered().size(), 1u);
        // Stored, its answer lost, and the storage not yet asked.
        if (row.answerLost)
            EXPECT_EQ(storageKinds().mid(storageBefore).count(QStringLiteral("put")), 2);

        sourceClock->advance(double(czk::UploadSourceWatch::kSilenceLimit.count()) + 1);
        ASSERT_TRUE(waitUntil([&] { return hasEnded(id) && hasEnded(other); }, std::chrono::seconds(30)));
        ASSERT_EQ(taskOf(other).status, UploadStatus::completed)
            << czk::UserText::worded(taskOf(other).errorMessage).toStdString();
        expectStoredOnce(otherBytes);
        EXPECT_EQ(stuck.blocked(), 1) << "the task ended while its read still hangs";
        const auto task = taskOf(id);
        const QStringList kinds = storageKinds().mid(storageBefore);
        if (row.answerLost) {
            ASSERT_EQ(task.status, UploadStatus::completed) << czk::UserText::worded(task.errorMessage).toStdString();
            EXPECT_EQ(task.pickCode, expectStoredOnce(bytes));
            EXPECT_EQ(kinds.count(QStringLiteral("put")), 2) << "no PUT went twice";
            EXPECT_TRUE(kinds.contains(QStringLiteral("head"))) << "the storage was asked, without the MD5";
            continue;
        }
        EXPECT_EQ(task.status, UploadStatus::failed);
        EXPECT_EQ(czk::UserText::worded(task.errorMessage), QStringLiteral("源文件已被修改或无法读取"));
        expectWordedInEveryLanguage(task.errorMessage, row.name);
        if (inABody) {
            // Ended, not sent again: its one try read no byte of the body.
            ASSERT_TRUE(waitUntil([&] { return unanswered().size() == 1 && !unanswered()[0].open; },
                                  std::chrono::seconds(10)));
            EXPECT_EQ(unanswered()[0].requestBytes, 0);
            EXPECT_EQ(unanswered()[0].part.has_value(), row.multipart);
        } else {
            EXPECT_TRUE(unanswered().empty());
            EXPECT_FALSE(kinds.contains(QStringLiteral("initiate")));
            EXPECT_EQ(kinds.count(QStringLiteral("put")), 1) << "the other upload's alone";
        }
        if (row.multipart) {
            EXPECT_EQ(kinds.last(), QStringLiteral("abort")) << kinds.join(u',').toStdString();
            EXPECT_FALSE(task.resume) << "a retry starts over";
        }
        EXPECT_EQ(control("GET", kUploadHost, QStringLiteral("/__test/oss/uploads")).size(), uploadsBefore)
            << "no upload is left open at the storage";
        EXPECT_EQ(control("GET", kUploadHost, QStringLiteral("/__test/oss/objects")).size(), objectsBefore + 1)
            << "only the other upload's object is at the storage";
        EXPECT_EQ(createdFiles().size(), filesBefore + 1) << "only the other upload's file is in the drive";

        // The read comes back: what it brings is dropped.
        stuck.release();
        ASSERT_TRUE(waitUntil([&] { return stuck.blocked() == 0; }, std::chrono::seconds(10)));
        settleEvents();
        EXPECT_EQ(taskOf(id).status, UploadStatus::failed);
        EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("源文件已被修改或无法读取"));
        engine().resume(id);
        ASSERT_TRUE(waitForStatus(id, UploadStatus::completed)) << czk::UserText::worded(taskOf(id).errorMessage).toStdString();
        if (row.secondCheck)
            setUploadSettings({{"second_check", nullptr}});
        else
            EXPECT_EQ(taskOf(id).pickCode, expectStoredOnce(bytes));
    }
}

// Under a speed limit of 1 MiB/s the storage's throttle holds each request's body whenever the
// bytes run ahead of the limit (on the engine's clock, which moves only to end the holds): a
// single PUT and a multipart upload go whole, each request once, with no try put off and the
// file stored once. The throttle's holds are its own (a hold counted as idle would time the
// request out: see the uploader's throttle test); the time each takes is printed beside the
// limit's.
TEST_F(UploadFaultTableTest, UnderASpeedLimitEveryRequestGoesOnceAndTheFileIsStoredWhole)
{
    constexpr qint64 kLimit = 1024 * 1024;
    engine().setSpeedLimitBytesPerSec(kLimit);
    struct Row {
        const char *name;
        bool multipart;
        qint64 size;
        QStringList sent; // the storage requests the upload makes
    };
    const Row rows[] = {
        {"put", false, 1536 * 1024, {QStringLiteral("put")}},
        {"four parts", true, 4 * 384 * 1024,
         {QStringLiteral("initiate"), QStringLiteral("part1"), QStringLiteral("part2"), QStringLiteral("part3"),
          QStringLiteral("part4"), QStringLiteral("complete")}},
    };
    int seed = 600;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.multipart) {
            engine().partSize = 384 * 1024;
            engine().multipartThreshold = 1024 * 1024;
        } else {
            engine().multipartThreshold = 32 * 1024 * 1024;
        }
        const QByteArray bytes = pattern(row.size, ++seed);
        const qsizetype before = storageRequests().size();
        const auto generation = engine().objectStorage().oss()->throttle().snapshot().generation;
        const QString id = enqueueFile(writeFile(QStringLiteral("limited%1.bin").arg(seed), bytes));
        const auto run = runThroughHolds({kLimit, {}}, [&] { return hasEnded(id); }, [] { return false; },
                                         [](const SpeedLimitPlan::Step &) {});
        const auto task = taskOf(id);
        ASSERT_EQ(task.status, UploadStatus::completed) << czk::UserText::worded(task.errorMessage).toStdString();
        EXPECT_EQ(task.pickCode, expectStoredOnce(bytes));
        EXPECT_EQ(storageKinds().mid(before), row.sent);
        EXPECT_TRUE(engine().retryTrace(id).isEmpty()) << engine().retryTrace(id).join(u',').toStdString();
        EXPECT_GT(engine().objectStorage().oss()->throttle().snapshot().generation, generation) << "the limit held the body";
        std::printf("upload at 1 MiB/s %-12s completed requests %lld  %.3f s on the engine's clock (the limit's %.3f s)\n",
                    row.name, static_cast<long long>(storageKinds().mid(before).size()), run.samples.back().at,
                    double(row.size) / double(kLimit));
        std::fflush(stdout);
    }
}

// The limit holds over every stretch of an upload, not only on average: from the first piece,
// across a change (the debt run up is paid off at the new limit), across a pause and a resume,
// and for an upload that starts while another is held. The storage takes the bytes as fast as
// loopback carries them, while the engine's clock moves only to end the throttle's holds and
// the pause: the bytes let go by a moment of that clock are what the limit allowed by then, give
// or take the pieces at the ends of the stretch (at most curl's upload buffer each, with the
// debt they carry: SpeedLimitPlan::slack). The uploads take the time the plan allows for the
// bytes sent (a part cut by the pause is sent again).
TEST_F(UploadFaultTableTest, TheSpeedLimitHoldsOverEveryStretchOfTheUpload)
{
    using Plan = SpeedLimitPlan;
    using Kind = Plan::Kind;
    constexpr qint64 kMiB = 1024 * 1024;
    constexpr qint64 kPiece = 64 * 1024;
    struct Row {
        const char *name;
        Plan plan;
        qint64 size; // of each file
        qint64 partSize; // 0: a single PUT
    };
    const Row rows[] = {
        {"single PUT, no change", {kMiB, {}}, 3 * kMiB, 0},
        {"parts, doubled, then halved", {kMiB, {{1, Kind::limit, 2 * kMiB}, {2, Kind::limit, kMiB}}}, 4 * kMiB, kMiB},
        {"parts, paused and resumed", {kMiB, {{1.2, Kind::pause}, {3.2, Kind::resume}}}, 3 * kMiB, kMiB / 2},
        {"an upload starts while another is held", {kMiB, {{1, Kind::start}}}, 2 * kMiB, 0},
    };
    int seed = 700;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        engine().partSize = row.partSize > 0 ? row.partSize : 32 * kMiB;
        engine().multipartThreshold = row.partSize > 0 ? 2 * row.partSize : 32 * kMiB;
        // Each row starts from an empty bucket.
        engine().setSpeedLimitBytesPerSec(0);
        engine().setSpeedLimitBytesPerSec(row.plan.startLimit);
        std::vector<QByteArray> contents{pattern(row.size, ++seed)};
        QStringList ids{enqueueFile(writeFile(QStringLiteral("stretch%1.bin").arg(seed), contents.back()))};
        const auto run = runThroughHolds(
            row.plan,
            [&] { return std::all_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return hasEnded(id); }); },
            [&] { return taskOf(ids[0]).status == UploadStatus::paused; },
            [&](const Plan::Step &due) {
                if (due.kind == Kind::limit) {
                    engine().setSpeedLimitBytesPerSec(due.limit);
                } else if (due.kind == Kind::pause) {
                    engine().pause(ids[0]);
                } else if (due.kind == Kind::resume) {
                    engine().resume(ids[0]);
                } else {
                    contents.push_back(pattern(row.size, ++seed));
                    ids << enqueueFile(writeFile(QStringLiteral("stretch%1.bin").arg(seed), contents.back()));
                }
            });
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const auto task = taskOf(ids[i]);
            ASSERT_EQ(task.status, UploadStatus::completed) << czk::UserText::worded(task.errorMessage).toStdString();
            EXPECT_EQ(task.pickCode, expectStoredOnce(contents[size_t(i)]));
        }
        EXPECT_EQ(run.steps, row.plan.steps.size()) << "the plan was carried out";
        EXPECT_GE(run.samples.back().bytes, row.size * ids.size());
        std::printf("upload limit %-40s %s\n", row.name, row.plan.expectKept(run.samples, kPiece).c_str());
        std::fflush(stdout);
    }
    engine().setSpeedLimitBytesPerSec(0);
}

} // namespace
} // namespace quorvel::test

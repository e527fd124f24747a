// The upload engine's retries, completion and failure recording on virtual time, with the
// failure log written to a real file.
#include "tests/kit/api/APIErrorPrinter.h"
#include "tests/kit/transfer/TaskStoreProbe.h"
#include "tests/kit/upload/UploadEngineFixture.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/upload/UploadSourceFileError.h"
#include "platform/log/Logger.h"
#include "platform/net/UrlError.h"

#include <QRegularExpression>

#include <system_error>

namespace quorvel::test {
namespace {

using czk::APIError;
using czk::UploadEngine;
using czk::UploadTaskState;

// The outcome of a coroutine started by a test.
template<typename T>
struct Outcome {
    // Set last, after the value or the error, so whoever polls it finds the outcome complete.
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

// Runs the task at once up to its first suspension. The task and the outcome are parameters of the
// inner coroutine, not captures: parameters live in its frame, while the lambda object is gone
// when this statement ends. The outcome is shared because the coroutine may still be waiting after
// the caller has returned.
template<typename T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    [](QCoro::Task<T> inner, std::shared_ptr<Outcome<T>> out) -> QCoro::Task<void> {
        try {
            out->value = co_await inner;
        } catch (...) {
            // Kept here because the inner coroutine's own Task is dropped, and an exception
            // leaving it would reach nobody.
            out->error = std::current_exception();
        }
        out->done = true;
    }(std::move(task), outcome);
    return outcome;
}

class UploadEngineFailureTest : public UploadEngineTest {
protected:
    // A running task (the pump started it; its run waits in hashing).
    QString runningTask(const QString &name = QStringLiteral("a"))
    {
        // The 150 bytes come back as "size" in the failure log test.
        engine().enqueueUngrouped({item(file(name, 150))});
        // Relies on the newest task standing first in the list. Tests that call this repeatedly
        // must raise the concurrency limit first, as earlier tasks keep their slots.
        const QString id = engine().tasks()[0].id;
        startRunning(id);
        return id;
    }
    // Moves virtual time on in quarter seconds until the outcome is in (at most a minute).
    template<typename T>
    void driveUntilDone(const std::shared_ptr<Outcome<T>> &outcome)
    {
        // The retry waits of 1000, 2000 and 3000 ms are whole multiples of the 250 ms step, so
        // attempt times can be compared exactly.
        for (int i = 0; i < 240 && !outcome->done; ++i)
            advance(0.25);
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(outcome->done);
    }
    // An operation that fails with the errors in turn, then answers 7; records when it ran.
    std::function<QCoro::Task<int>()> failing(QList<std::exception_ptr> errors)
    {
        // Shared, so every copy of the returned function takes from the same list and each attempt
        // gets the next error. The coroutine below never suspends, so it has finished with its
        // captures by the time the call returns.
        auto remaining = std::make_shared<QList<std::exception_ptr>>(std::move(errors));
        return [this, remaining]() -> QCoro::Task<int> {
            // Noted before the throw, so failed attempts are counted too.
            m_attemptTimes << m_clock->now();
            if (!remaining->isEmpty())
                std::rethrow_exception(remaining->takeFirst());
            co_return 7;
        };
    }
    std::vector<nlohmann::json> failureLines()
    {
        // Brings records the logger may still hold into the file before it is read.
        m_logger->flush();
        QFile file(QDir(m_logs.path()).filePath(czk::TransferFailureLogger::kFileName));
        std::vector<nlohmann::json> lines;
        // A log that cannot be opened counts as no records, which suits tests expecting that
        // nothing was logged.
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // The newline after the last record leaves an empty piece, which the JSON parser would
            // reject.
            if (!line.isEmpty())
                lines.push_back(nlohmann::json::parse(line.toStdString()));
        }
        return lines;
    }
    // Call it after makeEngine(): it sets a plain pointer on the engine, and the fixture keeps
    // ownership of the logger.
    void useFailureLog()
    {
        m_logger = std::make_unique<czk::TransferFailureLogger>(m_logs.path(), QStringLiteral("1.0"), std::nullopt,
                                                                std::nullopt, 2'097'152, 3);
        engine().failureLogger = m_logger.get();
    }

    QList<QDateTime> m_attemptTimes;
    QTemporaryDir m_logs;
    // Declared after the folder so that it is destroyed first, while its directory still exists.
    std::unique_ptr<czk::TransferFailureLogger> m_logger;
};

TEST_F(UploadEngineFailureTest, FourPassingFailuresWaitOneTwoThreeSecondsAndGiveUp)
{
    auto &e = makeEngine();
    const QString id = runningTask();
    // Must exist before start(), which may already run the first attempt and log its failure.
    platform::LogCapture log;
    // Four errors for four attempts: a fifth attempt would find the list empty and answer 7, and
    // the check for an error would fail.
    const auto outcome = start(e.withTransientRetry<int>(
        id, QStringLiteral("init"),
        failing({std::make_exception_ptr(APIError::http(503)), std::make_exception_ptr(APIError::http(429)),
                 std::make_exception_ptr(platform::NetworkError(-1001, QStringLiteral("slow"))),
                 std::make_exception_ptr(APIError::http(502))})));
    driveUntilDone(outcome);
    ASSERT_TRUE(outcome->error);
    EXPECT_THROW(std::rethrow_exception(outcome->error), APIError);
    ASSERT_EQ(m_attemptTimes.size(), 4);
    EXPECT_EQ(m_attemptTimes[0].msecsTo(m_attemptTimes[1]), 1000);
    EXPECT_EQ(m_attemptTimes[1].msecsTo(m_attemptTimes[2]), 2000);
    EXPECT_EQ(m_attemptTimes[2].msecsTo(m_attemptTimes[3]), 3000);
    // One tag for each failure that was followed by a wait. The closing 502 is thrown to the
    // caller and leaves neither a tag nor a log line.
    EXPECT_EQ(e.retryTrace(id), (QStringList{"http:503", "ratelimit:http:429", "timeout:-1001"}));
    const QStringList lines = log.messages(QStringLiteral("up-engine"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("上传init阶段瞬时失败(第1次/共4次)，退避后重试："))) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("上传init阶段瞬时失败(第3次/共4次)，退避后重试：")));
}

TEST_F(UploadEngineFailureTest, WhichFailuresAreRetriedAndHowTheyAreTraced)
{
    // HTTP 405 and a server message about too frequent operations are traced as rate limits, and a
    // network error without a code gets a bare "network". A decoding error, a 404 and a cancelled
    // load (-999) are final at the first attempt.
    const struct {
        std::exception_ptr error;
        std::optional<QString> tag; // none: thrown at once
    } cases[] = {
        {std::make_exception_ptr(APIError::http(405)), QStringLiteral("ratelimit:http:405")},
        {std::make_exception_ptr(APIError::network(QStringLiteral("网络异常"))), QStringLiteral("network")},
        {std::make_exception_ptr(APIError::server(42, QStringLiteral("操作太频繁"))), QStringLiteral("ratelimit:server:42")},
        {std::make_exception_ptr(platform::NetworkError(-1009, QStringLiteral("offline"))), QStringLiteral("network:-1009")},
        {std::make_exception_ptr(APIError::decoding(QStringLiteral("bad"))), std::nullopt},
        {std::make_exception_ptr(APIError::http(404)), std::nullopt},
        {std::make_exception_ptr(platform::NetworkError(-999, QStringLiteral("cancelled"))), std::nullopt},
    };
    auto &e = makeEngine();
    // No case ends its task, so all seven hold a slot by the end of the loop.
    e.setMaxConcurrent(10);
    int n = 0;
    for (const auto &c : cases) {
        const QString id = runningTask(QStringLiteral("f%1").arg(n++));
        m_attemptTimes.clear();
        const auto outcome = start(e.withTransientRetry<int>(id, QStringLiteral("sts"), failing({c.error})));
        driveUntilDone(outcome);
        if (c.tag) {
            // The answer 7 comes only from a second attempt, after the single error was used up.
            EXPECT_EQ(outcome->value, 7);
            EXPECT_EQ(e.retryTrace(id), QStringList{*c.tag});
        } else {
            EXPECT_TRUE(outcome->error);
            EXPECT_EQ(m_attemptTimes.size(), 1);
            EXPECT_TRUE(e.retryTrace(id).isEmpty());
        }
    }
}

TEST_F(UploadEngineFailureTest, APauseOrRemovalDuringTheWaitEndsTheRetriesAsACancellation)
{
    auto &e = makeEngine();
    e.setMaxConcurrent(2);
    const QString paused = runningTask(QStringLiteral("p"));
    const QString removed = runningTask(QStringLiteral("r"));
    const auto one = start(e.withTransientRetry<int>(paused, QStringLiteral("init"),
                                                     failing({std::make_exception_ptr(APIError::http(503))})));
    const auto two = start(e.withTransientRetry<int>(removed, QStringLiteral("init"),
                                                     failing({std::make_exception_ptr(APIError::http(503))})));
    // Virtual time has not moved since the first attempts failed, so both calls fall within the
    // one-second wait. If the wait ignored them, the second attempt would answer 7 and there would
    // be no error to inspect.
    e.pause(paused);
    e.remove(removed);
    driveUntilDone(one);
    driveUntilDone(two);
    EXPECT_TRUE(platform::isCancellation(one->error));
    EXPECT_TRUE(platform::isCancellation(two->error));
    EXPECT_EQ(statusOf(paused), UploadStatus::paused);
    // Hands the cancellation on as the end of a run would.
    e.recordFailure(paused, one->error);
    EXPECT_EQ(statusOf(paused), UploadStatus::paused) << "a paused task stays paused however its run ends";
}

TEST_F(UploadEngineFailureTest, FailureRecordsFillWhatTheRunDidNotRecord)
{
    auto &e = makeEngine();
    useFailureLog();
    e.setMaxConcurrent(3);
    e.networkReachable = [] { return false; };
    const QString bare = runningTask(QStringLiteral("bare"));
    // Only the status changes, with no error recorded, yet a log line is still written: its phase,
    // category and text fall back to "unknown" values, and keys without data are left out.
    e.updateTask(bare, [](UploadTaskState &t) { t.status = UploadStatus::failed; });

    const QString oss = runningTask(QStringLiteral("oss"));
    // The upload id has 26 characters; the log keeps the first 16, "0123456789ABCDEF".
    e.setOSSContext(oss, {QStringLiteral("bucket-1"), 3, QStringLiteral("0123456789ABCDEF0123456789")});
    e.appendRetryTrace(oss, QStringLiteral("sts-refresh:put"));
    e.recordFailure(oss, std::make_exception_ptr(APIError::server(403, QStringLiteral("OSS 上传失败：AccessDenied"))));

    const QString gone = runningTask(QStringLiteral("gone"));
    // ENOENT is 2, the code expected in the log. The user sees the text for a missing or
    // unreadable source, not the system's own message.
    e.recordFailure(gone, std::make_exception_ptr(std::system_error(ENOENT, std::generic_category(), "open")));

    const auto lines = failureLines();
    // The lines stand in the order in which the tasks failed; the fatal check guards the indexing
    // below.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]["phase"], "unknown");
    EXPECT_EQ(lines[0]["cat"], "unknown");
    EXPECT_EQ(lines[0]["error"], "未知错误");
    EXPECT_FALSE(lines[0].contains("trace"));
    EXPECT_FALSE(lines[0].contains("code"));
    EXPECT_EQ(lines[0]["net"], false);

    EXPECT_EQ(lines[1]["phase"], "upload");
    EXPECT_EQ(lines[1]["cat"], "server");
    EXPECT_EQ(lines[1]["code"], 403);
    EXPECT_EQ(lines[1]["endpoint"], "bucket-1");
    EXPECT_EQ(lines[1]["part"], 3);
    EXPECT_EQ(lines[1]["uploadId"], "0123456789ABCDEF");
    EXPECT_EQ(lines[1]["trace"], nlohmann::json::array({"sts-refresh:put"}));
    EXPECT_EQ(lines[1]["size"], 150);

    EXPECT_EQ(lines[2]["cat"], "file");
    EXPECT_EQ(lines[2]["code"], 2);
    EXPECT_EQ(lines[2]["error"], "源文件不存在或无法读取");
    EXPECT_EQ(czk::UserText::worded(taskOf(gone).errorMessage), QStringLiteral("源文件不存在或无法读取"));
    EXPECT_FALSE(e.pendingFailure(gone)) << "the record took the details";
}

TEST_F(UploadEngineFailureTest, ACancelledURLLoadNeverFailsATask)
{
    auto &e = makeEngine();
    useFailureLog();
    const QString id = runningTask();
    e.recordLiveProgress(id, 50);
    int failed = 0;
    e.onFailed = [&failed](const UploadTaskState &, const std::exception_ptr &) { ++failed; };
    // This is the transport's code for a cancelled load. The status, the live progress, the
    // pending details, the callback and the log must all stay as if nothing had happened.
    e.recordFailure(id, std::make_exception_ptr(platform::NetworkError(-999, QStringLiteral("cancelled"))));
    EXPECT_EQ(statusOf(id), UploadStatus::running);
    EXPECT_EQ(e.liveSent().value(id), 50);
    EXPECT_FALSE(e.pendingFailure(id));
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(failureLines().empty());

    // A real failure on the same task shows that the ignored one left it able to fail. A source
    // file error is not a network interruption, so the task must not join that set.
    e.recordFailure(id, std::make_exception_ptr(czk::UploadSourceFileError(czk::UserText(QStringLiteral("源文件已被修改或无法读取")))));
    EXPECT_EQ(czk::UserText::worded(taskOf(id).errorMessage), QStringLiteral("源文件已被修改或无法读取"));
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(e.networkInterruptedIds().contains(id));
    EXPECT_EQ(UploadEngine::failureText(std::make_exception_ptr(APIError::http(500)), false), APIError::http(500).userText());
}

// A failure of the transport reads in the program's own words, whatever its code: the
// transfer library's description (English, with the code) is for the log only.
TEST_F(UploadEngineFailureTest, NoTransportFailureReadsInEnglishOrAsANumber)
{
    std::vector<std::exception_ptr> failures;
    for (int code = -1; code >= -1206; --code) {
        // Cancellation is left out because it never becomes a failure shown to the user. The
        // description holds both letters and digits, so the pattern below catches it if any code
        // lets it through.
        if (code != platform::UrlErrorCode::cancelled)
            failures.push_back(std::make_exception_ptr(platform::NetworkError(code, QStringLiteral("Connection reset 42"))));
    }
    // The same check for an error of the other type, with a stream code beneath the URL code and a
    // description that would also match the pattern.
    czk::SystemErrorForm reset;
    reset.domain = czk::SystemErrorForm::kURLDomain;
    reset.code = platform::UrlErrorCode::secureConnectionFailed;
    reset.streamErrorCode = czk::SystemErrorForm::kSSLClosedAbort;
    failures.push_back(std::make_exception_ptr(czk::SystemError(reset, "SSL connect error 35")));
    failures.push_back(std::make_exception_ptr(APIError::network(QStringLiteral("网络连接中断，请重试"))));
    const QRegularExpression latinOrDigit(QStringLiteral("[A-Za-z0-9]"));
    for (const auto &failure : failures) {
        const QString text = UploadEngine::failureText(failure, false).worded();
        // An empty text would pass the pattern check, so it is ruled out first.
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(latinOrDigit)) << text.toStdString();
    }
}

TEST_F(UploadEngineFailureTest, CompletionClearsTheRunsTablesAndTellsTheApplication)
{
    auto &e = makeEngine();
    const QString id = runningTask();
    // The trace, the storage context and the live progress are filled first, so that finding the
    // trace and progress empty afterwards means something.
    e.appendRetryTrace(id, QStringLiteral("http:503"));
    e.setOSSContext(id, {QStringLiteral("b"), 1, QStringLiteral("u")});
    e.recordLiveProgress(id, 20);
    std::optional<UploadTaskState> completed;
    e.onCompleted = [&completed](const UploadTaskState &t) { completed = t; };
    // Supplies the pick code, so it comes before the finish, whose callback receives the task with
    // it.
    e.markInstant(QStringLiteral("pick"), id);
    e.finishCompletedTask(id);
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->status, UploadStatus::completed);
    // Only 20 bytes were reported as sent; finishing raises the count to the full size.
    EXPECT_EQ(completed->sentBytes, completed->totalBytes);
    EXPECT_EQ(completed->pickCode, QStringLiteral("pick"));
    EXPECT_TRUE(e.retryTrace(id).isEmpty());
    EXPECT_TRUE(e.liveSent().isEmpty());
    EXPECT_EQ(e.batchProgress(), (czk::TransferBatchProgress{0, 0})) << "the last active task finished";
}

TEST_F(UploadEngineFailureTest, QuittingPausesWhatIsActiveAndWritesTheListBeforeItReturns)
{
    auto &e = makeEngine();
    // With one slot the first task runs and the second waits, so quitting has to pause a task in
    // either state.
    e.setMaxConcurrent(1);
    e.enqueueUngrouped({item(file("a")), item(file("b"))});
    const QStringList ids = idsOf(e.tasks());
    startRunning(ids[0]);
    // Blocks until the coroutine has ended. The probe then reads the database itself, so "paused"
    // there proves the list was written before the return.
    platform::runSync(e.prepareForTermination());
    EXPECT_TRUE(e.isTerminating());
    TaskStoreProbe probe(QDir(storeDirectory()).filePath(QStringLiteral("uploads.sqlite3")), "upload");
    for (const QString &id : ids)
        EXPECT_TRUE(probe.payload(id).contains(QStringLiteral("\"status\":\"paused\""))) << probe.payload(id).toStdString();

    // The tasks go back to waiting, but no run starts once the engine is terminating.
    e.resumeAll();
    EXPECT_EQ(e.activeTotal(), 0) << "nothing starts after quitting";
    // If this call paused tasks again, the stored status would read "paused"; "waiting" shows that
    // it wrote the list as it stood.
    platform::runSync(e.prepareForTermination());
    EXPECT_TRUE(probe.payload(ids[0]).contains(QStringLiteral("\"status\":\"waiting\""))) << "a second call only saves";
}

} // namespace
} // namespace quorvel::test

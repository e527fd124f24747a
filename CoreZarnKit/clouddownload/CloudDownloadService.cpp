/*
 * Turns offline download operations into requests, and their answers into values or an APIError.
 * The usual path is to build an endpoint, await requestData, pass the body through decoded, then
 * let ensureSucceeded throw on a refusal before a value is returned. The quota call skips that
 * last step because its answer carries no verdict. Pause, resume, restart, delete and clear share
 * postAction. addTasks sits on top of addTaskBatch, splitting long lists and turning thrown
 * failures into results, so it alone carries state from one request to the next.
 */
#include "CoreZarnKit/clouddownload/CloudDownloadService.h"

#include "CoreZarnKit/clouddownload/CloudDownloadAnswers.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <exception>

namespace czk {

namespace {

namespace answers = clouddownload;

// These hold the untranslated text and are looked up only when a failure is reported. kAddFailed
// is also the last resort of failureText.
const QString kAddFailed = QStringLiteral("添加任务失败");
const QString kTorrentFailed = QStringLiteral("种子解析失败");
const QString kAddBTFailed = QStringLiteral("添加BT任务失败");

// Throws what a refusal becomes: notLoggedIn for 990009, else a server error with the
// answer's message, or the default text (looked up in the interface language) when the
// answer had none.
void ensureSucceeded(const answers::AnswerVerdict &verdict, const QString &defaultText = {})
{
    if (verdict.succeeded)
        return;
    // The answer's own message wins even when it is empty; the default replaces only an absent
    // one. Callers without a default, such as fetchTasks and postAction, then raise an error with
    // an empty text.
    const QString message =
        verdict.message ? *verdict.message : (defaultText.isEmpty() ? QString() : AppLanguageBundle::localized(defaultText));
    throw APIError::businessFailure(verdict.code, message);
}

// An exception_ptr can be examined only by throwing it again, so `failure` must not be null. The
// APIError handler comes first so that its user text is preferred to the plain what().
QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        return error.userMessage();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return AppLanguageBundle::localized(kAddFailed);
    }
}

// Covers the half-open range [from, to): 100 and 200 give results for urls[100] to urls[199]. With
// from equal to to nothing is added, which addTasks relies on when its second failing chunk is
// also the last.
void appendFailures(QList<CloudTaskAddResult> &results, const QStringList &urls, qsizetype from, qsizetype to,
                    const QString &text)
{
    for (qsizetype i = from; i < to; ++i)
        results.append(CloudTaskAddResult{urls[i], false, std::nullopt, std::nullopt, 0, text});
}

// A cancellation can surface as the platform's exception or as an APIError, so both forms are
// tested; everything else is an ordinary failure. As in failureText, the pointer must not be null.
bool isCancellation(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const platform::CancellationError &) {
        return true;
    } catch (const APIError &error) {
        return error.isCancelled();
    } catch (...) {
        return false;
    }
}

} // namespace

// m_base is fixed at construction, while savePathAddress asks the client for its host on each
// call.
CloudDownloadService::CloudDownloadService(APIClient &client)
    : m_client(client), m_base(QStringLiteral("https://") + client.hosts().cloudDownload + QStringLiteral("/web/"))
{
}

// `ac` names the operation and goes in a map of its own, apart from the form fields; calls built
// here share one address and differ only in these two.
Endpoint CloudDownloadService::action(const QString &ac, QMap<QString, QString> form) const
{
    return Endpoint::post(m_base, {{QStringLiteral("ac"), ac}}, std::move(form));
}

QString CloudDownloadService::savePathAddress() const
{
    return QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/offine/downpath");
}

// Runs the reader synchronously and returns whatever type it yields, so the same wrapper serves
// full answers, bare verdicts and the quota. A refusal is not an error at this stage: it comes
// back inside the verdict for ensureSucceeded to judge.
template<typename Decode>
auto CloudDownloadService::decoded(const Endpoint &endpoint, const QByteArray &body, Decode decode) const
    -> decltype(decode(body))
{
    try {
        return decode(body);
    } catch (const std::exception &e) {
        // One handler covers both kinds of decoding error by testing the dynamic type. The bare
        // throw passes any other exception on with its original type, so running out of memory,
        // for example, is not reported as a bad answer.
        if (!dynamic_cast<const JsonDecodingError *>(&e) && !dynamic_cast<const nlohmann::json::exception *>(&e))
            throw;
        const QString description = QString::fromUtf8(e.what());
        m_client.log().error(QStringLiteral("解码失败 %{public}s: %{public}s"), m_client.logKey(endpoint), description);
        throw APIError::decoding(description);
    }
}

QCoro::Task<CloudTaskPage> CloudDownloadService::fetchTasks(qint64 page, qint64 pageSize, CloudTaskStat stat,
                                                            platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("page"), QString::number(page)},
                                {QStringLiteral("page_size"), QString::number(pageSize)}};
    // The filter is left out for `all`. Otherwise the enumerator's integer goes into the request,
    // so renumbering CloudTaskStat changes what the server is asked for.
    if (stat != CloudTaskStat::all)
        form.insert(QStringLiteral("stat"), QString::number(static_cast<int>(stat)));
    const Endpoint endpoint = action(QStringLiteral("task_lists"), std::move(form));
    const QByteArray body = co_await m_client.requestData(endpoint, std::move(token));
    // The requested page goes along because the reader falls back on it when the answer names
    // none.
    auto answer = decoded(endpoint, body, [page](const QByteArray &b) { return answers::decodeTaskList(b, page); });
    ensureSucceeded(answer.verdict);
    co_return std::move(answer.value);
}

QCoro::Task<CloudTaskCounts> CloudDownloadService::fetchCounts(platform::CancelToken token)
{
    const Endpoint endpoint = action(QStringLiteral("task_count"), {});
    const QByteArray body = co_await m_client.requestData(endpoint, std::move(token));
    auto answer = decoded(endpoint, body, answers::decodeTaskCounts);
    ensureSucceeded(answer.verdict);
    co_return answer.value;
}

QCoro::Task<CloudTaskAdded> CloudDownloadService::addTask(QString url, QString wpPathId, platform::CancelToken token)
{
    const Endpoint endpoint =
        action(QStringLiteral("add_task_url"), {{QStringLiteral("url"), url}, {QStringLiteral("wp_path_id"), wpPathId}});
    const QByteArray body = co_await m_client.requestData(endpoint, std::move(token));
    auto answer = decoded(endpoint, body, answers::decodeAddTask);
    ensureSucceeded(answer.verdict, kAddFailed);
    co_return std::move(answer.value);
}

QCoro::Task<QList<CloudTaskAddResult>> CloudDownloadService::addTaskBatch(QStringList urls, QString wpPathId,
                                                                          platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("wp_path_id"), wpPathId}};
    // The index in the key carries each link's position, since QMap sorts its keys as text and
    // puts url[10] before url[2]. Only the pattern goes through arg, so percent signs inside a
    // link are left alone.
    for (qsizetype i = 0; i < urls.size(); ++i)
        form.insert(QStringLiteral("url[%1]").arg(i), urls[i]);
    const Endpoint endpoint = action(QStringLiteral("add_task_urls"), std::move(form));
    const QByteArray body = co_await m_client.requestData(endpoint, std::move(token));
    // Capturing `urls` by reference is sound because the lambda runs before decoded returns, and
    // the by-value parameter lives in the coroutine frame across the await.
    auto answer =
        decoded(endpoint, body, [&urls](const QByteArray &b) { return answers::decodeAddTaskBatch(b, urls); });
    ensureSucceeded(answer.verdict, kAddFailed);
    co_return std::move(answer.value);
}

QCoro::Task<QList<CloudTaskAddResult>> CloudDownloadService::addTasks(QStringList urls, QString wpPathId,
                                                                      Progress progress, platform::CancelToken token)
{
    const qsizetype total = urls.size();
    // An empty list takes this path too: one request without links is sent, then progress(0, 0).
    // If the request throws, progress is not called.
    if (total <= maxURLsPerRequest) {
        QList<CloudTaskAddResult> results = co_await addTaskBatch(urls, wpPathId, token);
        if (progress)
            progress(total, total);
        co_return results;
    }
    QList<CloudTaskAddResult> results;
    bool previousFailed = false;
    // 250 links give the ranges 0–100, 100–200 and 200–250. If the first two fail, progress
    // reports 100 and then 250, and the third request is never sent.
    for (qsizetype start = 0; start < total; start += maxURLsPerRequest) {
        const qsizetype end = std::min(start + maxURLsPerRequest, total);
        std::exception_ptr failure;
        try {
            // When the await throws, nothing from this chunk has been appended, so the failure
            // results added below land in the right place. The token is copied, not moved, because
            // later chunks and the cancellation test still need it.
            results += co_await addTaskBatch(urls.mid(start, end - start), wpPathId, token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            // A success clears the flag, so only two failures in a row stop the run; alternating
            // failures let it go on to the end.
            previousFailed = false;
            if (progress)
                progress(end, total);
            continue;
        }
        // A cancelled add ends here rather than reporting the rest as failed links.
        if (token.isCancelled() || isCancellation(failure))
            std::rethrow_exception(failure);
        const QString text = failureText(failure);
        appendFailures(results, urls, start, end, text);
        if (!previousFailed) {
            previousFailed = true;
            if (progress)
                progress(end, total);
            continue;
        }
        // Second failure in a row: the links not yet sent get the same text, and progress jumps
        // straight to the total.
        appendFailures(results, urls, end, total, text);
        if (progress)
            progress(total, total);
        break;
    }
    co_return results;
}

QCoro::Task<TorrentInfo> CloudDownloadService::parseTorrent(QString sha1, std::optional<QString> pickCode,
                                                            platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("sha1"), sha1}};
    if (pickCode && !pickCode->isEmpty())
        form.insert(QStringLiteral("pickcode"), *pickCode);
    const Endpoint endpoint = action(QStringLiteral("torrent"), std::move(form));
    const QByteArray body = co_await m_client.requestData(endpoint, std::move(token));
    auto answer = decoded(endpoint, body, answers::decodeTorrent);
    ensureSucceeded(answer.verdict, kTorrentFailed);
    co_return std::move(answer.value);
}

QCoro::Task<CloudTaskAdded> CloudDownloadService::addBTTask(QString infoHash, QList<qint64> wanted,
                                                            std::optional<QString> sha1, QString wpPathId,
                                                            std::optional<QString> savePath, platform::CancelToken token)
{
    // The order given is kept, so 0, 2, 5 becomes "0,2,5". An empty list still sends `wanted`,
    // with an empty value.
    QStringList positions;
    for (const qint64 position : wanted)
        positions.append(QString::number(position));
    QMap<QString, QString> form{{QStringLiteral("info_hash"), infoHash},
                                {QStringLiteral("wanted"), positions.join(u',')},
                                {QStringLiteral("wp_path_id"), wpPathId}};
    if (sha1 && !sha1->isEmpty())
        form.insert(QStringLiteral("sha1"), *sha1);
    if (savePath) {
        const QString trimmed = savePath->trimmed();
        if (!trimmed.isEmpty())
            form.insert(QStringLiteral("savepath"), trimmed);
    }
    const Endpoint endpoint = action(QStringLiteral("add_task_bt"), std::move(form));
    const QByteArray body = co_await m_client.requestData(endpoint, std::move(token));
    auto answer = decoded(endpoint, body, answers::decodeAddBTTask);
    ensureSucceeded(answer.verdict, kAddBTFailed);
    co_return std::move(answer.value);
}

QCoro::Task<CloudQuotaInfo> CloudDownloadService::fetchQuota(platform::CancelToken token)
{
    const Endpoint endpoint = action(QStringLiteral("get_quota_package_info"), {});
    const QByteArray body = co_await m_client.requestData(endpoint, std::move(token));
    // No ensureSucceeded here, as the reader returns the quota itself; only transport and decoding
    // errors can end this call.
    co_return decoded(endpoint, body, answers::decodeQuota);
}

// Success has no value to return: finishing without an exception means the server accepted the
// command.
QCoro::Task<void> CloudDownloadService::postAction(QString actionWord, QMap<QString, QString> form,
                                                   platform::CancelToken token)
{
    const Endpoint endpoint = action(actionWord, std::move(form));
    const QByteArray body = co_await m_client.requestData(endpoint, std::move(token));
    ensureSucceeded(decoded(endpoint, body, answers::decodeAction));
}

QCoro::Task<void> CloudDownloadService::pauseTask(QString infoHash, platform::CancelToken token)
{
    co_await postAction(QStringLiteral("pause_task"), {{QStringLiteral("info_hash"), infoHash}}, std::move(token));
}

QCoro::Task<void> CloudDownloadService::resumeTask(QString infoHash, platform::CancelToken token)
{
    co_await postAction(QStringLiteral("resume_task"), {{QStringLiteral("info_hash"), infoHash}}, std::move(token));
}

QCoro::Task<void> CloudDownloadService::restartTask(QString infoHash, platform::CancelToken token)
{
    co_await postAction(QStringLiteral("restart"), {{QStringLiteral("info_hash"), infoHash}}, std::move(token));
}

QCoro::Task<void> CloudDownloadService::deleteTasks(QStringList infoHashes, bool deleteFiles,
                                                    platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("flag"), deleteFiles ? QStringLiteral("1") : QStringLiteral("0")}};
    // Hashes are numbered like the links of addTaskBatch, hash[0], hash[1] and so on, and all go
    // in a single request however many there are.
    for (qsizetype i = 0; i < infoHashes.size(); ++i)
        form.insert(QStringLiteral("hash[%1]").arg(i), infoHashes[i]);
    co_await postAction(QStringLiteral("task_del"), std::move(form), std::move(token));
}

QCoro::Task<void> CloudDownloadService::clearTasks(CloudClearFlag flag, platform::CancelToken token)
{
    // The enumerator's integer is what the server receives, so CloudClearFlag values must not be
    // renumbered freely.
    co_await postAction(QStringLiteral("task_clear"), {{QStringLiteral("flag"), QString::number(static_cast<int>(flag))}},
                        std::move(token));
}

QCoro::Task<QList<CloudSavePath>> CloudDownloadService::fetchSavePaths(qint64 limit, platform::CancelToken token)
{
    const Endpoint endpoint = Endpoint::get(savePathAddress(), {{QStringLiteral("limit"), QString::number(limit)}});
    const QByteArray body = co_await m_client.requestData(endpoint, std::move(token));
    auto answer = decoded(endpoint, body, answers::decodeSavePaths);
    ensureSucceeded(answer.verdict);
    co_return std::move(answer.value);
}

QCoro::Task<void> CloudDownloadService::setSavePath(QString fileId, platform::CancelToken token)
{
    // The folder id goes in the form, while fetchSavePaths reads from the same address with a GET.
    const Endpoint endpoint = Endpoint::post(savePathAddress(), {}, QMap<QString, QString>{{QStringLiteral("file_id"), fileId}});
    const QByteArray body = co_await m_client.requestData(endpoint, std::move(token));
    ensureSucceeded(decoded(endpoint, body, answers::decodeSetSavePath));
}

} // namespace czk

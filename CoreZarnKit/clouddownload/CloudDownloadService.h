#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/clouddownload/CloudTask.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace czk {

// The client of the service's offline download API: lists and counts the account's tasks,
// adds links (one, or batches of at most 100 per request) and torrents, manages tasks, reads
// the monthly quota and the save folders. Stateless beyond the API client, which must outlive
// it; used on the client's thread. Every call sends one request (a batch one per chunk) and
// throws APIError: notLoggedIn for code 990009, server with the answer's code and message (or
// a default text) for a refusal, decoding for an answer that does not read, and the client's
// own errors unchanged.
class CloudDownloadService {
public:
    // Links per add_task_urls request of addTasks.
    static constexpr qsizetype maxURLsPerRequest = 100;

    // (links done, links in all).
    using Progress = std::function<void(qint64 done, qint64 total)>;

    explicit CloudDownloadService(APIClient &client);

    // "https://<offline download host>/web/".
    const QString &base() const { return m_base; }

    QCoro::Task<CloudTaskPage> fetchTasks(qint64 page, qint64 pageSize, CloudTaskStat stat,
                                          platform::CancelToken token = {});
    QCoro::Task<CloudTaskCounts> fetchCounts(platform::CancelToken token = {});
    QCoro::Task<CloudTaskAdded> addTask(QString url, QString wpPathId, platform::CancelToken token = {});
    // Up to 100 links in one request whose failure is thrown; more in chunks of 100 sent one
    // after another, a failed chunk giving one failure result per link (with the error's user
    // text); after two failed chunks in a row the rest are not sent and fail with the second
    // text. One result per link, in order; `progress` after each chunk, on this thread.
    // Cancelling the token ends the call with the cancellation.
    QCoro::Task<QList<CloudTaskAddResult>> addTasks(QStringList urls, QString wpPathId, Progress progress = {},
                                                    platform::CancelToken token = {});
    // One add_task_urls request with the links as url[0], url[1], …
    QCoro::Task<QList<CloudTaskAddResult>> addTaskBatch(QStringList urls, QString wpPathId,
                                                        platform::CancelToken token = {});
    // `sha1`: hexadecimal SHA-1 of the torrent file; `pickCode` sent when not empty.
    QCoro::Task<TorrentInfo> parseTorrent(QString sha1, std::optional<QString> pickCode = std::nullopt,
                                          platform::CancelToken token = {});
    // `wanted`: positions in TorrentInfo::files, sent as "0,2,5"; `sha1` sent when not empty,
    // `savePath` trimmed and sent when something is left.
    QCoro::Task<CloudTaskAdded> addBTTask(QString infoHash, QList<qint64> wanted, std::optional<QString> sha1,
                                          QString wpPathId, std::optional<QString> savePath,
                                          platform::CancelToken token = {});
    // Never refused: missing keys read as zeros.
    QCoro::Task<CloudQuotaInfo> fetchQuota(platform::CancelToken token = {});

    QCoro::Task<void> postAction(QString action, QMap<QString, QString> form, platform::CancelToken token = {});
    QCoro::Task<void> pauseTask(QString infoHash, platform::CancelToken token = {});
    QCoro::Task<void> resumeTask(QString infoHash, platform::CancelToken token = {});
    QCoro::Task<void> restartTask(QString infoHash, platform::CancelToken token = {});
    QCoro::Task<void> deleteTasks(QStringList infoHashes, bool deleteFiles, platform::CancelToken token = {});
    QCoro::Task<void> clearTasks(CloudClearFlag flag, platform::CancelToken token = {});

    // The web-API host's "/offine/downpath" (the service's own spelling).
    QCoro::Task<QList<CloudSavePath>> fetchSavePaths(qint64 limit, platform::CancelToken token = {});
    QCoro::Task<void> setSavePath(QString fileId, platform::CancelToken token = {});

private:
    Endpoint action(const QString &ac, QMap<QString, QString> form) const;
    QString savePathAddress() const;
    template<typename Decode>
    auto decoded(const Endpoint &endpoint, const QByteArray &body, Decode decode) const -> decltype(decode(body));

    APIClient &m_client;
    QString m_base;
};

} // namespace czk

#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ECZarnCodec.h"
#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadInfo.h"
#include "CoreZarnKit/download/MZarnCodec.h"
#include "CoreZarnKit/video/SubtitleDownloadSource.h"
#include "platform/async/CancelToken.h"
#include "platform/log/Logger.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace czk {

// Turns pick codes into download addresses through the service's enciphered address call
// ("files/download"), in batches whose size adapts to the service's answers; exchanges
// intermediate links for final addresses; builds the headers of every download request.
//
// The body of an address request is encoded by the m-codec under a key made for that request
// (and, when the upload-side codec is given and enabled and a user is signed in, enciphered
// once more by it); the answer's payload is decoded under the same key.
//
// Calls are made on the API client's thread (the main thread) and may run at once; the batch
// size is guarded by a lock that is never held across a suspension. Holds its API client by
// reference (it must outlive the service). Failures are APIError, a codec's APIError, the
// token's cancellation, or for the link exchange the transport error of the exchange.
class DownloadService : public DownloadAddressSource {
public:
    using Result = std::variant<DownloadInfo, APIError>;
    // One entry per pick code.
    using BatchResult = std::map<QString, Result>;

    // The answer to one address request: addresses and failures by the answer's keys.
    struct AddressAnswer {
        std::map<QString, DownloadInfo> addresses;
        std::map<QString, APIError> failures;
    };

    static constexpr qint64 kMinPinnedBatchSize = 1;
    static constexpr qint64 kMaxPinnedBatchSize = 50;
    // Batch-size reductions within one downloadInfos call.
    static constexpr int kMaxReductions = 3;

    // Builds the service and removes legacy one-time download cookies from the session.
    DownloadService(APIClient &client, std::shared_ptr<MZarnCodec> mzarn, std::shared_ptr<ECZarnCodec> eczarn = nullptr);

    // One result for every distinct pick code after trimming (keyed by the trimmed text);
    // empty texts are dropped, and nothing is asked for an empty list. Throws only when a
    // batch fails as a whole beyond the batch-size rules; earlier batches are then dropped.
    QCoro::Task<BatchResult> downloadInfos(QStringList pickCodes, platform::CancelToken token = {});
    // The address of one pick code (used as given), or its error.
    QCoro::Task<DownloadInfo> downloadInfo(const QString &pickCode) override;
    QCoro::Task<DownloadInfo> downloadInfo(QString pickCode, platform::CancelToken token);

    // A value pins the batch size to it (clamped to 1...50); nothing unpins it at its size.
    void pinBatchSize(std::optional<qint64> size);
    qint64 currentBatchSize() const;
    bool batchSizePinned() const;

    // Sets the User-Agent and, when not empty, the Cookie field: the session's cookie text
    // without legacy one-time download cookies (only for the service's own hosts), then the
    // CDN cookies by name.
    void applyHeaders(URLRequest &request, const std::map<QString, QString> &cdnCookies) const override;
    // A GET for the address with a 60-second time-out and the headers applied.
    URLRequest makeRequest(const QUrl &url, const std::map<QString, QString> &cdnCookies) const;

    // Exchanges an intermediate link for the final address without following the redirect:
    // the Location of a 3xx answer (relative to the link; http or https only) with the
    // cookies the answer set. An answer that is the service's failed envelope throws its
    // error (notLoggedIn for 990009, server 990002 "下载地址已过期，请重新获取" when empty);
    // any other answer throws APIError::http. `session` is the engine's probe session (a
    // manager from platform::makeNetworkAccessManager); a final address comes back unchanged.
    // The service (and its client) may go while the exchange waits: nothing of either is read
    // after the request has gone out.
    QCoro::Task<DownloadInfo> resolveFinalURL(DownloadInfo info, QNetworkAccessManager &session,
                                              platform::CancelToken token = {});

    // The address of a subtitle file: the source's track, or the matching track of the
    // video's current subtitle list when the source names a video.
    QCoro::Task<DownloadInfo> subtitleDownloadInfo(SubtitleDownloadSource source, platform::CancelToken token = {});
    // A listed track is the wanted one: equal SHA-1 (either case) when the wanted one has a
    // SHA-1, else equal sid and title; in both cases the same format, in either case.
    static bool isSameTrack(const SubtitleTrack &listed, const SubtitleTrack &wanted);

private:
    QCoro::Task<BatchResult> fetchBatch(QStringList pickCodes, platform::CancelToken token);
    QCoro::Task<AddressAnswer> requestDownloadInfos(QStringList pickCodes, platform::CancelToken token);
    AddressAnswer readAnswer(const platform::HttpResponse &response, const QByteArray &answer, const QByteArray &key,
                             const QStringList &pickCodes) const;
    void shrinkBatchSize(qint64 failedSize);
    void purgeLegacyDownloadCookies();

    platform::Logger m_log;
    APIClient &m_client;
    std::shared_ptr<MZarnCodec> m_mzarn;
    std::shared_ptr<ECZarnCodec> m_eczarn;
    mutable std::mutex m_lock;
    // From DownloadAddressingDefaults: 15, not pinned.
    qint64 m_currentBatchSize = 0;
    bool m_batchSizePinned = false;
};

} // namespace czk

#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ECZarnCodec.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/upload/InitUploadResult.h"
#include "CoreZarnKit/upload/OSSCredentials.h"
#include "CoreZarnKit/upload/UploadCredentialBroker.h"
#include "CoreZarnKit/upload/UploadDefaults.h"
#include "CoreZarnKit/upload/UploadInitRequestGate.h"
#include "CoreZarnKit/upload/UploadOutcome.h"
#include "CoreZarnKit/upload/UploadSigProvider.h"
#include "CoreZarnKit/upload/UploadTokenProvider.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace czk {

// The client of the service's upload protocol: the user's upload key, the upload
// initialisation (fast upload, second check, object-storage destination), the temporary
// object-storage credentials and the upload of a whole file in one request.
//
// A main-thread object that must outlive the calls it has running (the application keeps one
// for its whole life). Files are measured and hashed on the global thread pool; upload keys
// and credentials are cached by its broker; initialisation exchanges pass its gate one at a
// time, in the order they asked. Failures are APIError unless said otherwise; a file that
// cannot be read fails with std::system_error, cancellation with platform::CancellationError.
class UploadService {
public:
    // The payload of the upload-key answer.
    struct KeyData {
        QString userkey;
        bool operator==(const KeyData &) const = default;
    };

    // The initialisation's answer; every key is optional.
    struct InitResponse {
        struct CallbackBox {
            std::optional<QString> callback;
            std::optional<QString> callbackVar;
            bool operator==(const CallbackBox &) const = default;
        };
        // 1 upload needed, 2 fast upload done, 7 second check required, 8 second check failed.
        std::optional<qint64> status;
        std::optional<qint64> statuscode;
        std::optional<QString> statusmsg;
        std::optional<QString> pickcode;
        std::optional<QString> fileid;
        std::optional<QString> target;
        std::optional<QString> bucket;
        std::optional<QString> object;
        std::optional<CallbackBox> callback;
        std::optional<QString> signKey;
        std::optional<QString> signCheck;

        bool operator==(const InitResponse &) const = default;
        // Throws JsonDecodingError for a body that is no JSON object or a key of another type.
        static InitResponse decode(const QByteArray &body);
    };

    using Progress = std::function<void(double)>;

    // appKey, appId and appVersion start with their defaults (empty, 0, "1.0.0").
    UploadService(APIClient &client, std::shared_ptr<UploadTokenProvider> tokenProvider,
                  std::shared_ptr<ECZarnCodec> codec, std::shared_ptr<UploadSigProvider> sigProvider,
                  std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared());
    // Ends the service's own requests (the user key, the storage credentials) as cancelled.
    ~UploadService();
    UploadService(const UploadService &) = delete;
    UploadService &operator=(const UploadService &) = delete;

    APIClient &client() const { return m_client; }
    UploadCredentialBroker &credentialBroker() { return m_credentialBroker; }
    UploadInitRequestGate &initRequestGate() { return *m_initRequestGate; }

    // Set by start-up right after construction; every request reads their values when it is
    // made. Main thread.
    QString appKey = UploadServiceDefaults{}.appKey;
    qint64 appId = UploadServiceDefaults{}.appId;
    QString appVersion = UploadServiceDefaults{}.appVersion;

    // ---- Upload key and initialisation

    // How the digest of a byte range of the file that the service's second check names is
    // worked out ("start-end", as FileSHA1::hash takes it), off the calling thread.
    using RangeDigest = std::function<QCoro::Task<QString>(QString range)>;
    // Registers a local file with the service (hashing it when no SHA-1 is given): the
    // outcome, and the directory id the final answer's target names. The second check's range
    // is hashed by `rangeDigest`, on the thread pool with FileSHA1::hash when none is given.
    QCoro::Task<std::pair<InitUploadResult, std::optional<QString>>>
    initUpload(QString filePath, QString fileName, QString targetDirectoryId, std::optional<QString> sha1,
               qint64 topupload, std::optional<QString> path, std::optional<QString> shareId,
               platform::CancelToken token = {}, RangeDigest rangeDigest = {});
    // The same without the directory id.
    QCoro::Task<InitUploadResult> initUploadResult(QString filePath, QString fileName, QString targetDirectoryId,
                                                   std::optional<QString> sha1, qint64 topupload,
                                                   std::optional<QString> path, std::optional<QString> shareId,
                                                   platform::CancelToken token = {});
    // The signed-in user's upload key, through the broker.
    QCoro::Task<QString> userKey();
    // The upload-key request itself (the broker's fetch).
    QCoro::Task<QString> fetchUserKey(qint64 userId, qint64 appId);
    // One initialisation request: enciphered while the client's eczarnEnabled is on, else a
    // plain form.
    QCoro::Task<InitResponse> requestInitUpload(qint64 userId, QString fileName, qint64 fileSize, QString fileId,
                                                QString target, QString userKey, QString signKey, QString signVal,
                                                qint64 topupload, std::optional<QString> path,
                                                platform::CancelToken token = {});
    // The form of an initialisation request, in the order it is sent.
    QList<std::pair<QString, QString>> initUploadForm(qint64 userId, qint64 time, QString fileName, qint64 fileSize,
                                                      const QString &fileId, const QString &target,
                                                      const QString &userKey, const QString &signKey,
                                                      const QString &signVal, qint64 topupload,
                                                      const std::optional<QString> &path);
    // The outcome of a final answer, or the failure it reports.
    static InitUploadResult evaluateInitResponse(const InitResponse &response);
    // The error of an answer body that is not an InitResponse.
    static APIError initUploadError(const QByteArray &body);
    // The directory id of a target: "U_1_12345" gives 12345, "S_ab_678/x" 678, "0" 0.
    static std::optional<QString> directoryId(const std::optional<QString> &target);

    // ---- Storage credentials and the whole-file upload

    QCoro::Task<OSSCredentials> stsCredentials(bool forceRefresh);
    // New credentials after the object storage refused `replacing`.
    QCoro::Task<OSSCredentials> refreshSTSCredentials(OSSCredentials replacing);
    // The token request itself (the broker's fetch).
    QCoro::Task<OSSCredentials> fetchSTSCredentials(qint64 userId);
    // Uploads one local file in a single object-storage request (or at once as a fast
    // upload), refreshing refused credentials once. `progress` gets 0.0 to 1.0 (only 1.0 for
    // a fast upload), on the main thread.
    QCoro::Task<UploadOutcome> uploadFile(QString filePath, QString fileName, QString targetDirectoryId,
                                          qint64 topupload = 0, std::optional<QString> path = std::nullopt,
                                          std::optional<QString> shareId = std::nullopt, Progress progress = {},
                                          platform::CancelToken token = {});

private:
    struct Initialisation {
        InitUploadResult result;
        std::optional<QString> target;
    };
    // Steps shared by initUpload and uploadFile once size and SHA-1 are known: user key,
    // target, gate, first request, second check and evaluation.
    QCoro::Task<Initialisation> initialise(QString filePath, QString fileName, qint64 fileSize, QString sha1,
                                           QString targetDirectoryId, qint64 topupload, std::optional<QString> path,
                                           std::optional<QString> shareId, platform::CancelToken token,
                                           RangeDigest rangeDigest = {});
    qint64 currentUserId() const;
    QString signature(qint64 userId, const QString &fileId, const QString &target, const QString &userKey) const;

    APIClient &m_client;
    std::shared_ptr<UploadTokenProvider> m_tokenProvider;
    std::shared_ptr<ECZarnCodec> m_codec;
    std::shared_ptr<UploadSigProvider> m_sigProvider;
    std::shared_ptr<platform::Clock> m_clock;
    UploadCredentialBroker m_credentialBroker;
    std::shared_ptr<UploadInitRequestGate> m_initRequestGate;
    // Cancelled when the service goes: the requests it makes for every caller at once (shared
    // through the credential broker) hold it, so none waits on after the service.
    platform::CancelToken m_lifetime;
};

void from_json(const nlohmann::json &json, UploadService::KeyData &out);

} // namespace czk

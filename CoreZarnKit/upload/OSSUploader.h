#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/upload/MultipartResumeState.h"
#include "CoreZarnKit/upload/OSSCredentials.h"
#include "CoreZarnKit/upload/StorageTransfer.h"
#include "CoreZarnKit/upload/UploadSourceWatch.h"
#include "CoreZarnKit/upload/UploadThrottle.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/net/HttpExchange.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace czk {

class APIError;

// The client of the object-storage service that keeps the drive's file contents: signed
// requests against "<bucket>.<endpoint>", the single upload of a whole file with the storage
// callback, and the multipart requests. The requests go over libcurl off the calling thread
// (sendStorageRequest), so that no body passes through the event loop; the uploader holds its
// own throttle and keeps nothing between requests, so any number of requests may run at once.
// Called on the main thread.
//
// Failures: "无效的 OSS URL" (APIError::network) for an address that cannot be built, before
// anything is sent; transport failures of the exchange unchanged (platform::NetworkError,
// platform::CancellationError); an answer outside 200-299, and the 203 of a callback that
// failed (callbackAnswer), as APIError::server with the HTTP status and "OSS 上传失败：" +
// errorSummary of the body.
class OSSUploader {
public:
    using Progress = std::function<void(double)>;
    using BytesSent = std::function<void(qint64)>;
    using Part = MultipartResumeState::CompletedPart;
    using PartList = QList<Part>;

    // Parts asked for per listing page, and the most pages a listing reads.
    static constexpr int kListPageSize = 1000;
    static constexpr int kMaxListPages = 10'000;
    // Idle time after which a request fails with a time-out (never a cap on a transfer).
    static constexpr std::chrono::seconds kIdleTimeout{60};

    // `storageDomain`: the provider's domain after the region label (a setting of the hosts
    // table). The clock dates the requests and paces the throttle (`throttleClock` when given:
    // an engine's own clock, whose waits a test moves). The session is the caller's for its
    // other requests; the storage's do not use it.
    explicit OSSUploader(QNetworkAccessManager &session,
                         QString storageDomain = ServiceHosts::current().objectStorageDomain,
                         std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(),
                         std::shared_ptr<platform::Clock> throttleClock = {});

    UploadThrottle &throttle() const { return *m_throttle; }
    // The idle time-out of the requests made from now on (kIdleTimeout unless set): a request
    // that moves no byte either way for this long fails as timed out.
    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }
    std::chrono::milliseconds idleTimeout() const { return m_idleTimeout; }
    // What the idle time-out of the requests made from now on is measured by: the system's
    // monotonic clock unless set (a test moves a manual one past it to make a stall time out).
    void setIdleClock(std::shared_ptr<platform::Clock> clock) { m_idleClock = std::move(clock); }
    // What the silence of a file body's reads is timed by (UploadSourceWatch::kSilenceLimit:
    // a body whose file gives nothing for that long fails as a source that cannot be read):
    // the system's monotonic clock unless set.
    void setSourceClock(std::shared_ptr<platform::Clock> clock) { m_sourceClock = std::move(clock); }

    // The source of a body as its upload knows it: the file that was hashed, when known (the
    // body is read only from that file), and for a whole-file body its SHA-1 (the bytes read are
    // checked against it before the last of them go).
    struct Source {
        std::optional<UploadSourceWatch::Identity> identity;
        std::optional<QString> sha1;
    };

    // The whole file in one signed PUT with the storage callback; the file is streamed from
    // disk. `progress` gets 0.0 before and 1.0 once an answer arrived (also a refusal); only
    // with `onBytesSent` is the transfer reported per byte and throttled. The result is the
    // callback's pick code, or nothing. Only a regular file is sent (else UploadSourceFileError
    // "不是可上传的文件：<name>"). A file that is not `source`'s, or that shrinks, grows, is
    // rewritten, removed or replaced before all of its bytes have been read, or whose bytes are
    // not those hashed, cancels the request and fails it with UploadSourceFileError
    // "源文件已被修改或无法读取" (UploadSourceWatch).
    QCoro::Task<std::optional<QString>> putObject(QString filePath, QString bucket, QString object, QString callback,
                                                  QString callbackVar, OSSCredentials credentials, QString region,
                                                  Progress progress = {}, BytesSent onBytesSent = {},
                                                  platform::CancelToken token = {}, Source source = {});

    // ---- Multipart upload

    QCoro::Task<QString> initiateMultipartUpload(QString bucket, QString object, OSSCredentials credentials,
                                                 QString region, platform::CancelToken token = {});
    // Streams the part from the file (failing with UploadSourceFileError "源文件已被修改或无法读取"
    // before anything is sent when the file no longer holds it all or is not `source`'s, and
    // when it changes as putObject's does while the part is read); the result is its ETag as
    // received.
    QCoro::Task<QString> uploadPart(QString filePath, qint64 offset, qint64 length, qint64 partNumber, QString uploadId,
                                    QString bucket, QString object, OSSCredentials credentials, QString region,
                                    BytesSent onBytesSent = {}, platform::CancelToken token = {}, Source source = {});
    // Ends a multipart upload at the storage, which drops the parts it holds; an upload it no
    // longer knows counts as ended.
    QCoro::Task<void> abortMultipartUpload(QString uploadId, QString bucket, QString object, OSSCredentials credentials,
                                           QString region, platform::CancelToken token = {});
    // Every part the service holds, page by page (at most kMaxListPages pages).
    QCoro::Task<PartList> listParts(QString uploadId, QString bucket, QString object, OSSCredentials credentials,
                                    QString region, platform::CancelToken token = {});
    // `onBytesSent` gets the running total of the completion's body bytes handed over.
    QCoro::Task<std::optional<QString>> completeMultipartUpload(PartList parts, QString uploadId, QString bucket,
                                                                QString object, QString callback, QString callbackVar,
                                                                OSSCredentials credentials, QString region,
                                                                BytesSent onBytesSent = {},
                                                                platform::CancelToken token = {});
    // The completion's body: every part in part-number order, with its ETag as held.
    static QByteArray completionBody(PartList parts);

    // An object as the storage holds it: its size and its ETag as received (empty when the
    // answer named none).
    struct StoredObject {
        qint64 size = 0;
        QString etag;
        bool operator==(const StoredObject &) const = default;
    };
    // What the storage holds under the object's key (a signed HEAD); nothing when it holds no
    // such object (404). Other refusals and transport failures as every request's.
    QCoro::Task<std::optional<StoredObject>> headObject(QString bucket, QString object, OSSCredentials credentials,
                                                        QString region, platform::CancelToken token = {});
    // The ETag the storage gives the object a completion of these parts makes: the MD5 of the
    // parts' MD5s in part-number order (each part's ETag read as 32 hexadecimal digits, its
    // quotes aside), a dash and their count, quoted, in upper case; nothing when a part's ETag
    // is no MD5 or there is no part.
    static std::optional<QString> multipartETag(PartList parts);
    // Whether two ETags name the same content: equal once their quotes are set aside, whatever
    // the case of their hexadecimal digits.
    static bool sameETag(const QString &a, const QString &b);
    // One pair per part number, the second list's ETag winning over the first's and a later
    // pair over an earlier one; sorted by part number.
    static PartList etagsByPartNumber(const PartList &first, const PartList &second);
    // Whether the storage refused the temporary credentials, so that new ones are worth a
    // try: a server error with code 403 whose message names "InvalidAccessKeyId",
    // "SecurityToken" or "AccessDenied".
    static bool isCredentialError(const APIError &error);
    // Whether the error is the storage's own refusal (checkResponse), whose text is the
    // storage's technical summary, never a user text.
    static bool isStorageRefusal(const APIError &error);
    // A refusal a later request may not meet: the storage busy (429) or failing (5xx).
    static bool isPassingRefusal(const APIError &error);

    // ---- Pieces every request shares

    // Whether the bucket is a sequence of DNS labels (letters, digits and hyphens, 1 to 63
    // each, no hyphen at either end, joined by dots; 253 characters at most).
    static bool isValidBucketName(const QString &bucket);
    // bucket + "." + (the credentials' endpoint, or region + "." + storage domain); throws
    // "无效的 OSS URL" for a bucket that is no sequence of DNS labels.
    QString host(const QString &bucket, const QString &region, const OSSCredentials &credentials) const;
    // The clock's time as "Tue, 15 Dec 2026 21:05:29 GMT", in English whatever the locale.
    QString gmtDateString() const;
    // The text that is signed: method, empty MD5 line, content type, date, the canonical
    // object-storage headers (sorted by name, "name:value\n" each) and the resource.
    static QByteArray stringToSign(const QByteArray &method, const QString &contentType, const QString &date,
                                   QList<std::pair<QString, QString>> ossHeaders, const QString &resource);
    // "OSS " + AccessKeyId + ":" + Base64 of HMAC-SHA1(AccessKeySecret, stringToSign).
    static QString authorization(const OSSCredentials &credentials, const QByteArray &stringToSign);
    // Sends a prepared request (its body in memory) and checks the answer; with `onBytesSent`
    // the body's transfer is reported and throttled.
    QCoro::Task<platform::HttpResponse> send(platform::HttpRequest request, BytesSent onBytesSent = {},
                                             platform::CancelToken token = {});
    // The storage's error body shortened: "Message（Code）", the message alone, or the first
    // 300 characters of the body.
    static QString errorSummary(const QString &body);
    // A plain text search for <tag>…</tag>, entities decoded once, trimmed; nothing when the
    // tag is missing or the value empty.
    static std::optional<QString> xmlValue(const QString &tag, const QString &xml);
    // The drive service's answer to the storage callback: its pick code, or nothing (also for
    // an answer that does not decode). "state" false fails: APIError::notLoggedIn for code
    // 990009, else APIError::server with "code" (-1) and "message" (localized "上传回调失败").
    static std::optional<QString> parseCallbackResult(const QByteArray &body);
    // The answer of a request with the storage callback (a single PUT, a completion): a storage
    // whose callback failed keeps the object and answers 203 with its error "CallbackFailed",
    // which fails as the storage's refusal (isCallbackFailure), never as an answer without a
    // pick code; any other answer as parseCallbackResult reads its body.
    static std::optional<QString> callbackAnswer(const platform::HttpResponse &response);
    // The storage kept the object but its callback to the drive service failed (refused, or no
    // answer in time): whether the drive holds the file only the drive can tell.
    static bool isCallbackFailure(const APIError &error);
    // The parts of one listing page, sorted by part number; unreadable blocks are skipped.
    static PartList parseParts(const QString &text);
    static std::optional<qint64> nextPartNumberMarker(const QString &text);

private:
    struct Operation {
        QByteArray method;
        QString contentType;
        // Written after "?" in the address; may be empty.
        QString query;
        // Signed after "?" in the resource; may be empty.
        QString subResource;
        QList<std::pair<QString, QString>> ossHeaders;
    };
    // The signed request of an operation (no body yet); throws "无效的 OSS URL".
    platform::HttpRequest makeRequest(const Operation &operation, const QString &bucket, const QString &object,
                                      const OSSCredentials &credentials, const QString &region) const;
    static QList<std::pair<QString, QString>> callbackHeaders(const QString &callback, const QString &callbackVar,
                                                              const OSSCredentials &credentials);
    // Sends with the body, reporting and throttling when asked; checks the answer. A part, a
    // listing and a look at an object go over a kept connection, and so does the completion,
    // which the transport never sends twice (StorageConnection says why).
    QCoro::Task<platform::HttpResponse> exchange(platform::HttpRequest request, std::shared_ptr<StorageRequestBody> body,
                                                 BytesSent onBytesSent, platform::CancelToken token,
                                                 std::function<void()> onAnswer = {},
                                                 StorageConnection connection = StorageConnection::fresh);
    static void checkResponse(const platform::HttpResponse &response);

    QString m_storageDomain;
    std::shared_ptr<platform::Clock> m_clock;
    std::chrono::milliseconds m_idleTimeout = kIdleTimeout;
    std::shared_ptr<platform::Clock> m_idleClock = platform::SystemClock::shared();
    std::shared_ptr<platform::Clock> m_sourceClock = platform::SystemClock::shared();
    std::shared_ptr<UploadThrottle> m_throttle;
    // The authorities the requests trust, read at the first request.
    std::optional<QByteArray> m_authorities;
};

} // namespace czk

#pragma once

#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/download/DownloadSegmentRequest.h"
#include "platform/async/Clock.h"
#include "platform/net/HttpExchange.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace czk {

class DownloadPartWriter;
class TransferRateGate;

struct DownloadSessionOptions {
    double connectTimeout = 60;
    // A request that receives nothing for this long while it is free to receive fails as timed
    // out: the time it is held back (suspended, or its answer waiting for the delegate) does
    // not count.
    double idleTimeout = 60;
    int connectionsPerHost = 16;
    // Starts the disk's writing of a written range of a partial file (empty: sync_file_range
    // with SYNC_FILE_RANGE_WRITE). Called on the session's write-back thread.
    std::function<void(int fd, qint64 offset, qint64 length)> startWriteBack;
    // What the idle time-out is measured by (its monotonic time, read on the transfer threads):
    // the system's clock unless set (a test moves a manual one).
    std::shared_ptr<platform::Clock> idleClock;
    // The speed limit (none: no limit). Every piece of an accepted answer's body asks it before
    // it is written, on the transfer thread: a piece it refuses stays in the request, which is
    // paused (and not idle) until it is resumed, and the delegate's `held` is told.
    std::shared_ptr<TransferRateGate> rateGate;
};

// The download engine's HTTP session over libcurl's multi interface: a few transfer threads
// share the segment requests, each request staying on one of them (HTTP/1.1, one connection
// per request, at most 16 per host, no content decoding, TLS verified, the service route
// applied). Bodies never pass through the main thread: an accepted response's bytes are
// written by its transfer thread at their offsets in the partial file, never past the
// request's write limit, and the main thread gets coalesced byte counts. The disk's writing of
// those bytes is started on a thread of its own, never on a transfer thread.
//
// The delegate's calls reach the main thread in the order of each request's events: the
// response (2xx and 416 only; the transfer is held paused until it is answered, so no byte is
// written before), byte counts and holds of the speed limit, then exactly one ending: a failed response (any other status,
// with the first 512 body bytes), or the completion with an error or none. A suspended request
// is paused only once its answer is taken (until then its head goes on arriving). Redirects are not
// followed by curl: the delegate gives the request to follow (at most 16 per request, then
// the too-many-redirects error).
class DownloadSession : public QObject {
    Q_OBJECT

public:
    struct Response {
        int status = 0;
        platform::HeaderList headers;
        // -1 when unknown or the body is encoded.
        qint64 expectedLength = -1;
        QUrl url;
        // The Range the request asked for (empty without one).
        QByteArray requestRange;
    };
    // Where an accepted response's body goes: bytes from `offset` on, never at or past
    // `limit` (an absolute file offset; -1 for none).
    struct Acceptance {
        std::shared_ptr<DownloadPartWriter> writer;
        qint64 offset = 0;
        qint64 limit = -1;
    };
    struct Delegate {
        // Nothing refuses the response: the request ends as cancelled.
        std::function<std::optional<Acceptance>(const QString &key, const Response &response)> response;
        // Bytes written since the last call; a write error (errno) ends the request.
        std::function<void(const QString &key, qint64 written, std::optional<int> writeError)> data;
        // The speed limit's gate refused the request's next bytes: the request is paused until
        // resume() (and then asks the gate again).
        std::function<void(const QString &key)> held;
        std::function<void(const QString &key, const platform::HttpResponse &response, const URLRequest &request)>
            httpFailure;
        // A null error is a success; a cancelled request ends with URL error -999.
        std::function<void(const QString &key, std::exception_ptr error)> complete;
        // The request to follow to `location`.
        std::function<URLRequest(const QString &key, const URLRequest &current, const QUrl &location)> redirect;
    };
    using Options = DownloadSessionOptions;

    class Request;

    explicit DownloadSession(Delegate delegate, Options options = {}, QObject *parent = nullptr);
    ~DownloadSession() override;

    // Starts a GET; the key names the request in the delegate's calls.
    std::shared_ptr<Request> start(const QString &key, const URLRequest &request);
    // Arriving data is handed over in batches about every 10 ms; prompt, each piece as it is
    // written (a speed limit must count every piece before the next is received).
    void setPromptData(bool prompt);
    // Connections to the host go to 127.0.0.1:port instead (a test deployment's listener).
    void setConnectOverride(const QString &host, int port);

    // The URL error and system form of a curl failure (exposed for tests).
    static std::exception_ptr transportError(int curlCode, long osErrno, const QString &detail);

private:
    struct Shared;
    void deliver();

    std::shared_ptr<Shared> m_shared;
    Delegate m_delegate;
};

// One request of the session. Main thread.
class DownloadSession::Request : public DownloadSegmentRequest {
public:
    void cancel() override;
    void suspend() override;
    void resume() override;
    // Lowers (or sets) the write limit: bytes at or past it are never written, and a body
    // that reaches it ends as cancelled.
    void setLimit(qint64 limit);
    const QString &key() const { return m_key; }

private:
    friend class DownloadSession;
    Request(std::weak_ptr<Shared> shared, quint64 id, QString key) : m_shared(std::move(shared)), m_id(id), m_key(std::move(key)) {}
    std::weak_ptr<Shared> m_shared;
    quint64 m_id;
    QString m_key;
};

} // namespace czk

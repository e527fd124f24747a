#include "platform/net/HttpExchange.h"

#include "platform/async/ThreadContext.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/UrlError.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <coroutine>

namespace platform {

void setHeader(HeaderList &headers, const QByteArray &name, const QByteArray &value)
{
    for (auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    headers.append({name, value});
}

std::optional<QByteArray> headerValue(const HeaderList &headers, const QByteArray &name)
{
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    platform::setHeader(headers, name, value);
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    return headerValue(headers, name).value_or(QByteArray());
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    QByteArray joined;
    bool found = false;
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            joined += ", ";
        joined += v;
        found = true;
    }
    return joined;
}

bool HttpResponse::hasHeader(const QByteArray &name) const
{
    return headerValue(headers, name).has_value();
}

QList<QNetworkCookie> HttpResponse::setCookies() const
{
    QList<QNetworkCookie> cookies;
    for (const auto &[n, v] : headers) {
        if (n.compare("set-cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const auto &line : v.split('\n')) {
            if (!line.trimmed().isEmpty())
                cookies += QNetworkCookie::parseCookies(line);
        }
    }
    return cookies;
}

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// How much of a bounded answer Qt may hold before it is read.
constexpr qint64 kBoundedReadBuffer = 256 * 1024;

// Waits for one reply to finish, watching the idle time-out, the cancel token and, for a
// bounded answer, the size of its body.
class ReplyAwaiter {
public:
    struct State {
        QPointer<QNetworkReply> reply;
        std::coroutine_handle<> handle;
        QTimer *idleTimer = nullptr;
        CancelToken::Registration registration;
        bool resumed = false;
        bool cancelled = false;
        bool timedOut = false;
        // The answer's body passed the request's maxBodyBytes.
        bool tooLarge = false;
        // What a bounded answer's body has brought so far.
        QByteArray body;
        // The reply was destroyed before it finished (its manager went, say): nothing of it
        // may be touched any more.
        bool gone = false;
    };

    ReplyAwaiter(QNetworkReply *reply, const HttpRequest &request, CancelToken token)
        : m_request(request), m_token(std::move(token)), m_state(std::make_shared<State>())
    {
        m_state->reply = reply;
    }

    bool await_ready() const noexcept { return !m_state->reply || m_state->reply->isFinished(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        auto state = m_state;
        state->handle = handle;
        QNetworkReply *reply = state->reply;
        state->idleTimer = new QTimer(reply);
        state->idleTimer->setSingleShot(true);
        state->idleTimer->setInterval(m_request.idleTimeout);
        QObject::connect(state->idleTimer, &QTimer::timeout, reply, [state, isHeld = m_request.isHeld] {
            if (state->resumed)
                return;
            if (isHeld && isHeld()) {
                state->idleTimer->start();
                return;
            }
            state->timedOut = true;
            resume(state);
        });
        auto restart = [state](qint64, qint64) {
            if (state->idleTimer)
                state->idleTimer->start();
        };
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, restart);
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, restart);
        if (m_request.onUploadProgress) {
            QObject::connect(reply, &QNetworkReply::uploadProgress, reply, m_request.onUploadProgress);
        }
        if (m_request.onHead) {
            auto onHead = m_request.onHead;
            auto announced = std::make_shared<bool>(false);
            auto announce = [reply, onHead, announced] {
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                if (*announced || !status.isValid())
                    return;
                *announced = true;
                onHead(status.toInt(), reply->rawHeaderPairs());
            };
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, announce);
            // Connected before readyRead's reader below, so the head comes first.
            QObject::connect(reply, &QNetworkReply::readyRead, reply, announce);
            QObject::connect(reply, &QNetworkReply::finished, reply, announce);
        }
        if (m_request.onData) {
            auto onData = m_request.onData;
            QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, onData] {
                const QByteArray chunk = reply->readAll();
                if (!chunk.isEmpty())
                    onData(chunk);
            });
        }
        if (m_request.maxBodyBytes >= 0 && !m_request.onData) {
            const qint64 limit = m_request.maxBodyBytes;
            // Qt would otherwise take in the whole answer before anyone reads it.
            reply->setReadBufferSize(std::min(limit + 1, kBoundedReadBuffer));
            auto take = [state, reply, limit] {
                if (state->resumed)
                    return;
                bool declared = false;
                const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&declared);
                if ((declared && length > limit) || state->body.size() + reply->bytesAvailable() > limit) {
                    state->tooLarge = true;
                    resume(state);
                    return;
                }
                state->body += reply->readAll();
            };
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, take);
            QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
        }
        QObject::connect(reply, &QNetworkReply::finished, reply, [state] { resume(state); });
        // A reply destroyed before it finished (with its manager, say) never says so: the wait
        // ends as a cancellation, at the next turn of the awaiting thread's loop rather than
        // inside the destruction, so that the coroutine does not run on in the middle of it.
        QPointer<QObject> awaiting(currentThreadContext());
        QObject::connect(reply, &QObject::destroyed, [state, awaiting] {
            if (state->resumed)
                return;
            state->gone = true;
            state->cancelled = true;
            state->idleTimer = nullptr;
            resumeOn(awaiting.data(), [state] { resume(state); });
        });
        state->idleTimer->start();
        std::weak_ptr<State> weak = state;
        QPointer<QObject> context(reply);
        state->registration = m_token.onCancel([weak, context] {
            postTo(context.data(), [weak] {
                auto s = weak.lock();
                if (!s || s->resumed || !s->reply)
                    return;
                s->cancelled = true;
                resume(s);
            });
        });
    }

    struct Outcome {
        bool cancelled = false;
        bool timedOut = false;
        bool tooLarge = false;
        bool gone = false;
        QByteArray body;
    };
    Outcome await_resume()
    {
        return {m_state->cancelled, m_state->timedOut, m_state->tooLarge, m_state->gone, std::move(m_state->body)};
    }

private:
    // Also how a cancellation or an idle time-out ends the wait: the exchange then drops the
    // reply, whose deletion ends its request. (QNetworkReply::abort() in Qt 6.4 reports an error
    // of its own, and an error the network thread has already queued for the reply then comes as
    // a second one: "QNetworkReplyImplPrivate::error: Internal problem, this method must only be
    // called once".)
    static void resume(const std::shared_ptr<State> &state)
    {
        if (state->resumed)
            return;
        state->resumed = true;
        if (state->idleTimer)
            state->idleTimer->stop();
        state->idleTimer = nullptr;
        // The registration is dropped from the reply's own thread; a cancel callback posting
        // in parallel finds `resumed` set.
        state->registration.reset();
        state->handle.resume();
    }

    const HttpRequest &m_request;
    CancelToken m_token;
    std::shared_ptr<State> m_state;
};

// Qt gives every status from 400 up an error of its own, drawn from several ranges of its enum
// (a 400 is a protocol error, a 407 a proxy error); those answers arrived whole. Only an error of
// the network layer itself (the connection closed or failed while the body came) means the
// answer did not.
bool failedBelowHttp(QNetworkReply::NetworkError error)
{
    return error >= QNetworkReply::ConnectionRefusedError && error <= QNetworkReply::UnknownNetworkError;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

qint64 headerBytes(const QNetworkRequest &request)
{
    qint64 bytes = 0;
    for (const auto &name : request.rawHeaderList())
        bytes += name.size() + request.rawHeader(name).size() + 4;
    return bytes;
}

} // namespace

QCoro::Task<HttpResponse> exchange(QNetworkAccessManager &manager, HttpRequest request, CancelToken token)
{
    token.throwIfCancelled();
    QUrl url = request.url;
    int redirectsLeft = request.maxRedirects;
    for (;;) {
        QNetworkRequest qrequest(url);
        for (const auto &[name, value] : request.headers)
            // Qt drops a header whose value is a null array; an empty value is still sent.
            qrequest.setRawHeader(name, value.isNull() ? QByteArray("") : value);
        qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        qrequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        qrequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        qrequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // HTTP/1.1 only: Qt 6.4 holds back every request queued behind the first one of a new
        // TLS connection while it negotiates HTTP/2, and when that first one is aborted during
        // the handshake the others wait until they time out.
        qrequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        const qint64 sentHeaderBytes = headerBytes(qrequest);
        const QNetworkRequest wire = routedRequest(qrequest);

        ReplyPtr reply;
        if (request.bodyDevice) {
            request.bodyDevice->seek(0);
            reply.reset(manager.sendCustomRequest(wire, request.method, request.bodyDevice.get()));
            // The network stack may still read the body after an abort, until the reply is gone.
            QObject::connect(reply.get(), &QObject::destroyed, [device = request.bodyDevice] { Q_UNUSED(device); });
        } else if (!request.body.isEmpty() || request.method != "GET") {
            reply.reset(manager.sendCustomRequest(wire, request.method, request.body));
        } else {
            reply.reset(manager.sendCustomRequest(wire, request.method));
        }

        // A named awaiter: GCC 12 may destroy temporaries of a co_await expression twice.
        ReplyAwaiter awaiter(reply.get(), request, token);
        ReplyAwaiter::Outcome outcome = co_await awaiter;
        if (outcome.gone)
            (void)reply.release();
        if (outcome.cancelled)
            throw CancellationError();
        if (outcome.timedOut)
            throw NetworkError(UrlErrorCode::timedOut, QStringLiteral("no data for %1 ms").arg(request.idleTimeout.count()));
        const auto tooLarge = [&request] {
            return NetworkError(UrlErrorCode::dataLengthExceedsMaximum,
                                QStringLiteral("an answer body over %1 bytes").arg(request.maxBodyBytes));
        };
        if (outcome.tooLarge)
            throw tooLarge();

        const auto error = reply->error();
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool httpAnswer = statusAttribute.isValid() && statusAttribute.toInt() > 0
            && (error == QNetworkReply::NoError || (statusAttribute.toInt() >= 400 && !failedBelowHttp(error)));
        if (!httpAnswer) {
            if (error == QNetworkReply::OperationCanceledError && token.isCancelled())
                throw CancellationError();
            const int code = error == QNetworkReply::NoError ? UrlErrorCode::badServerResponse : urlErrorCode(error);
            throw NetworkError(code, reply->errorString());
        }

        HttpResponse response;
        response.status = statusAttribute.toInt();
        response.headers = reply->rawHeaderPairs();
        response.url = url;
        response.requestHeaderBytes = sentHeaderBytes;
        if (request.onData) {
            const QByteArray rest = reply->readAll();
            if (!rest.isEmpty())
                request.onData(rest);
        } else {
            response.body = std::move(outcome.body);
            response.body += reply->readAll();
            if (request.maxBodyBytes >= 0 && response.body.size() > request.maxBodyBytes)
                throw tooLarge();
        }

        if (request.redirects == RedirectMode::follow && isRedirect(response.status) && response.hasHeader("location")) {
            if (redirectsLeft-- <= 0)
                throw NetworkError(UrlErrorCode::httpTooManyRedirects, QStringLiteral("too many redirects"));
            const QUrl next = url.resolved(QUrl::fromEncoded(response.header("location")));
            if (!next.isValid() || (next.scheme() != QLatin1String("http") && next.scheme() != QLatin1String("https")))
                throw NetworkError(UrlErrorCode::redirectToNonExistentLocation, QStringLiteral("bad redirect target"));
            if (next.host().compare(url.host(), Qt::CaseInsensitive) != 0 || next.port() != url.port()
                || next.scheme() != url.scheme()) {
                request.headers.removeIf([](const auto &header) {
                    return header.first.compare("cookie", Qt::CaseInsensitive) == 0
                        || header.first.compare("authorization", Qt::CaseInsensitive) == 0;
                });
            }
            if (response.status == 303 || ((response.status == 301 || response.status == 302) && request.method == "POST")) {
                request.method = "GET";
                request.body.clear();
                request.bodyDevice.reset();
                request.headers.removeIf([](const auto &header) {
                    return header.first.compare("content-type", Qt::CaseInsensitive) == 0
                        || header.first.compare("content-length", Qt::CaseInsensitive) == 0;
                });
            }
            url = next;
            token.throwIfCancelled();
            continue;
        }
        co_return response;
    }
}

} // namespace platform

/*
 * Asks the server for eight bytes at a fixed offset of an image and compares them with the
 * signature that marks an SACD. The coroutine builds a ranged request, then suspends on an awaiter
 * whose reply signals, timer and cancel callback all end in one finish function. Awaiter and
 * callbacks share a State that records what was read and why the wait ended. Back in the
 * coroutine, an unfinished reply is aborted and the outcome is checked in a fixed order:
 * cancellation, timeout, status, range, length, then content.
 */
#include "CoreZarnKit/video/DiscImageProbe.h"

#include "CoreZarnKit/api/APIError.h"
#include "platform/async/ThreadContext.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/UrlError.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace czk::DiscImageProbe {

namespace {

// The probe may end inside a signal of its reply: both go once control is back in the loop.
struct LaterDeleter {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

// Gives 0 while the reply has no HTTP status, either because its headers are still to come or
// because the transport failed before them.
int statusOf(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

// Waits until the reply has given its eight bytes, answered with another status, ended, timed
// out or been cancelled; reads no byte beyond the eighth.
class ProbeAwaiter {
public:
    // Shared by the awaiter and the signal handlers, which hold it by shared_ptr. The reply is
    // held by QPointer and not owned; the coroutine owns it.
    struct State {
        QPointer<QNetworkReply> reply;
        std::coroutine_handle<> handle;
        QTimer *timer = nullptr;
        platform::CancelToken::Registration registration;
        QByteArray bytes;
        bool resumed = false;
        bool cancelled = false;
        bool timedOut = false;
    };

    ProbeAwaiter(QNetworkReply *reply, platform::CancelToken token, std::chrono::milliseconds timeout)
        : m_token(std::move(token)), m_timeout(timeout), m_state(std::make_shared<State>())
    {
        m_state->reply = reply;
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> handle)
    {
        auto state = m_state;
        state->handle = handle;
        QNetworkReply *reply = state->reply;
        // The timer is a child of the reply and goes with it, so it needs no deletion of its own.
        state->timer = new QTimer(reply);
        state->timer->setSingleShot(true);
        QObject::connect(state->timer, &QTimer::timeout, reply, [state] {
            state->timedOut = true;
            finish(state);
        });
        // Ends the wait as soon as the headers show a status other than 206, before body data is
        // needed. A status of 0 means that none is known yet, so the wait goes on.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [state] {
            if (statusOf(state->reply) != 206 && statusOf(state->reply) != 0)
                finish(state);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [state] {
            // Data can still arrive between finish and the queued resumption; it is left unread so
            // that the recorded outcome stays as it was.
            if (state->resumed)
                return;
            if (statusOf(state->reply) != 206) {
                finish(state);
                return;
            }
            // Asks only for what is still missing: after a first chunk of 3 bytes the next read
            // takes at most 5, so bytes never grows past kLength.
            state->bytes += state->reply->read(kLength - state->bytes.size());
            if (state->bytes.size() >= kLength)
                finish(state);
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [state] { finish(state); });
        // Started once and not restarted by arriving data, so the timeout limits the whole wait,
        // not the gap between two chunks.
        state->timer->start(m_timeout);
        // Weak, because the state itself holds the registration of this callback; a strong
        // reference here could keep the two alive through each other.
        std::weak_ptr<State> weak = state;
        QPointer<QObject> context(reply);
        state->registration = m_token.onCancel([weak, context] {
            platform::postTo(context.data(), [weak] {
                // By the time the posted function runs, the state may be gone or the wait over; a
                // cancellation then must not overwrite the outcome.
                if (auto s = weak.lock(); s && !s->resumed) {
                    s->cancelled = true;
                    finish(s);
                }
            });
        });
    }

    // Hands over the state without throwing; the coroutine turns its flags into errors.
    std::shared_ptr<State> await_resume() const { return m_state; }

private:
    // The first cause to get here wins. If the eighth byte is followed by the reply's finished
    // signal, the second call returns at once, so the handle is resumed no more than once.
    // Stopping the timer matters too: its handler sets timedOut without looking at resumed, and
    // would mark a completed wait as timed out.
    static void finish(const std::shared_ptr<State> &state)
    {
        if (state->resumed)
            return;
        state->resumed = true;
        state->timer->stop();
        state->registration.reset();
        // Resumed from the event loop, not from inside a signal of the reply it then aborts.
        QTimer::singleShot(0, state->reply, [handle = state->handle] { handle.resume(); });
    }

    platform::CancelToken m_token;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<State> m_state;
};

} // namespace

// The parameters are taken by value because the coroutine's frame must own them across the
// suspension.
QCoro::Task<Kind> probe(QUrl url, std::map<QString, QString> headers, platform::CancelToken token, std::chrono::milliseconds timeout)
{
    token.throwIfCancelled();
    platform::HeaderList fields;
    // The caller's headers go in first, so that the Range and Accept-Encoding set below replace
    // any of the same name.
    for (const auto &[name, value] : headers)
        platform::setHeader(fields, name.toUtf8(), value.toUtf8());
    // Both ends of an HTTP byte range are inclusive, hence the -1: 1044480 + 8 - 1 gives 1044487.
    const QByteArray range = "bytes=" + QByteArray::number(kOffset) + '-' + QByteArray::number(kOffset + kLength - 1);
    platform::setHeader(fields, "Range", range);
    // The offset counts bytes of the image itself, so a compressed representation would put other
    // bytes there.
    platform::setHeader(fields, "Accept-Encoding", "identity");

    QNetworkRequest request(url);
    for (const auto &[name, value] : fields)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    // A manager of its own: the probe's connection ends with it.
    const std::unique_ptr<QNetworkAccessManager, LaterDeleter> manager(platform::makeNetworkAccessManager().release());
    // Declared after the manager and so handed to deleteLater before it.
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(manager->get(platform::routedRequest(request)));
    ProbeAwaiter awaiter(reply.get(), token, timeout);
    const auto state = co_await awaiter;
    // Taken before abort, which itself finishes the reply and gives it an error; the short-body
    // check below needs to know whether the reply ended by itself.
    const bool finished = reply->isFinished();
    if (!finished)
        reply->abort();

    // The token is asked again because it may have been cancelled after the wait had ended but
    // before the coroutine resumed. Cancellation takes precedence over every other outcome.
    if (state->cancelled || token.isCancelled())
        throw platform::CancellationError();
    if (state->timedOut)
        throw platform::NetworkError(platform::UrlErrorCode::timedOut, QStringLiteral("disc probe timed out"));
    const int status = statusOf(reply.get());
    // No status means the exchange failed before an HTTP answer; a reply that names no error of
    // its own is reported as a bad server response.
    if (status <= 0) {
        const auto error = reply->error();
        throw platform::NetworkError(error == QNetworkReply::NoError ? platform::UrlErrorCode::badServerResponse
                                                                     : platform::urlErrorCode(error),
                                     reply->errorString());
    }
    // A 200 is refused as well: it would carry the image from its first byte, not from the
    // requested offset.
    if (status != 206)
        throw APIError::http(status);
    // The closing slash makes the end of the range match in full, so that 10444870 does not pass
    // for 1044487. The total size after it is not looked at.
    const QByteArray expectedRange = "bytes " + QByteArray::number(kOffset) + '-' + QByteArray::number(kOffset + kLength - 1) + '/';
    if (!reply->rawHeader("Content-Range").toLower().startsWith(expectedRange))
        throw platform::NetworkError(platform::UrlErrorCode::badServerResponse, QStringLiteral("unexpected Content-Range"));
    // A connection lost after, say, 5 bytes keeps its transport error. Errors above
    // UnknownNetworkError, which Qt uses for proxy, content and protocol failures, and bodies that
    // simply end early become badServerResponse.
    if (state->bytes.size() < kLength) {
        const auto error = reply->error();
        if (finished && error != QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError)
            throw platform::NetworkError(platform::urlErrorCode(error), reply->errorString());
        throw platform::NetworkError(platform::UrlErrorCode::badServerResponse, QStringLiteral("short disc probe body"));
    }
    // The explicit length leaves out the literal's terminating null. Any other eight bytes count
    // as video; nothing checks that they belong to a video disc.
    co_return state->bytes == QByteArray(kSignature, kLength) ? Kind::sacd : Kind::video;
}

} // namespace czk::DiscImageProbe

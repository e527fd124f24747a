/*
 * Runs a small HTTP service on the loopback address through which a web page can ask for the
 * client's login status and request or cancel an authorization. An accepted socket becomes a child
 * of the bridge; its bytes are gathered in receive until a request parses, then handle checks
 * origin and rate, calls the owner's callbacks and sends one status through answer. Progress is
 * stored as properties on the socket itself, and the answered flag keeps a connection from being
 * handled twice. A timer per connection aborts those that stay unfinished.
 */
#include "Quorvel/features/webbridge/WebLoginAuthBridge.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "platform/log/LogCaught.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace quorvel {

namespace {

using czk::WebLoginBridge;

const QString kEmptyBody = QStringLiteral("{}");
// The state of a connection lives in these dynamic properties, so it disappears with the socket
// and no table has to be kept in step.
constexpr const char *kBufferProperty = "webLoginBuffer";
constexpr const char *kAnsweredProperty = "webLoginAnswered";
constexpr const char *kHeadProperty = "webLoginHead";

// Closes the connection when it has sent no whole header block by the header deadline, or no
// whole request by the end of the idle time. The waits end with the connection (`gone` is
// cancelled as it is destroyed, with the bridge at the latest), so that none outlives it.
QCoro::Task<void> abortWhenIdle(std::shared_ptr<platform::Clock> clock, QPointer<QTcpSocket> socket,
                                platform::CancelToken gone)
{
    try {
        co_await clock->sleep(WebLoginAuthBridge::kHeaderDeadlineSeconds, gone);
        // The socket may have been destroyed or answered during the wait, so both are checked
        // again after each sleep.
        if (!socket || socket->property(kAnsweredProperty).toBool())
            co_return;
        if (!socket->property(kHeadProperty).toBool()) {
            socket->abort();
            co_return;
        }
        // Only the rest of the idle time is waited for, so the limit counts from the start of the
        // watch and not from the header deadline.
        co_await clock->sleep(WebLoginAuthBridge::kIdleTimeoutSeconds - WebLoginAuthBridge::kHeaderDeadlineSeconds,
                              gone);
    } catch (...) {
        platform::logCaught("WebLoginAuthBridge：等待空闲连接");
        co_return;
    }
    if (socket && !socket->property(kAnsweredProperty).toBool())
        socket->abort();
}

// Joins several lambdas into one visitor, so that std::visit picks the lambda by the request's
// type.
template<typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template<typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

WebLoginAuthBridge::WebLoginAuthBridge(std::vector<quint16> candidatePorts, std::shared_ptr<platform::Clock> clock,
                                       czk::ServiceHosts hosts, QObject *parent)
    : QObject(parent), statusProvider([] { return std::nullopt; }),
      onAuthorize([](const QString &, qint64, const QString &, const std::optional<QString> &) {
          // Until the owner sets its callbacks there is no status, so status and authorize
          // requests get 404. With a status provider alone, an authorize request gets 409 through
          // this default.
          return AuthorizeOutcome::busy;
      }),
      onCancel([](const QString &) {}), log(AppLog::webLoginBridge()),
      m_candidatePorts(std::move(candidatePorts)), m_clock(std::move(clock)), m_hosts(std::move(hosts))
{
}

WebLoginAuthBridge::~WebLoginAuthBridge() = default;

std::vector<quint16> WebLoginAuthBridge::defaultCandidatePorts()
{
    return {WebLoginBridge::candidatePorts.begin(), WebLoginBridge::candidatePorts.end()};
}

// Tries the ports in order from the given index and keeps the first that can be bound. With three
// ports and index 1, the first port is not tried. When none can be bound, the error is logged and
// the listener and candidate stay as they were.
void WebLoginAuthBridge::startListener(qsizetype candidateIndex)
{
    for (qsizetype index = candidateIndex; index < qsizetype(m_candidatePorts.size()); ++index) {
        auto listener = std::make_unique<QTcpServer>();
        if (!listener->listen(QHostAddress::LocalHost, m_candidatePorts[size_t(index)]))
            continue;
        connect(listener.get(), &QTcpServer::newConnection, this, &WebLoginAuthBridge::accept);
        m_listener = std::move(listener);
        m_candidate = index;
        log.info(QStringLiteral("回环授权服务就绪：127.0.0.1:%hu"), m_listener->serverPort());
        return;
    }
    log.error(QStringLiteral("回环授权服务启动失败：候选端口全部不可用"));
}

// Connections already accepted are children of the bridge and not of the listener, so they can
// still be answered after this.
void WebLoginAuthBridge::cancelListener()
{
    if (m_listener)
        m_listener->close();
    m_listener.reset();
    m_candidate.reset();
}

bool WebLoginAuthBridge::hasListener() const
{
    return m_listener != nullptr;
}

std::optional<quint16> WebLoginAuthBridge::listeningPort() const
{
    return m_listener ? std::optional<quint16>(m_listener->serverPort()) : std::nullopt;
}

int WebLoginAuthBridge::openConnections() const
{
    // Answered sockets count too until they are destroyed, as they stay children while their
    // answer goes out.
    return int(findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly).size());
}

void WebLoginAuthBridge::accept()
{
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        // The new socket is not yet the bridge's child, so it is not in the count. At the limit
        // the oldest connection still without an answer makes room; when all have been answered,
        // the new one is turned away.
        if (openConnections() >= kMaxOpenConnections && !dropOldestUnanswered()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The connection is the bridge's, so that it outlives a listener cancelled at logout.
        socket->setParent(this);
        // Qt stops taking data from the connection once this much is unread, so a fast sender
        // cannot make the socket's own buffer grow without bound.
        socket->setReadBufferSize(kReadChunkBytes);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { receive(socket); });
        connect(socket, &QTcpSocket::readChannelFinished, this, [this, socket] { receive(socket); });
        // After an answer the connection is left to close by itself; before one, an error ends it
        // at once.
        connect(socket, &QTcpSocket::errorOccurred, this, [socket](QAbstractSocket::SocketError) {
            if (!socket->property(kAnsweredProperty).toBool())
                socket->abort();
        });
        // Copies of the token share one state, so cancelling the copy held by the destroyed
        // handler also ends the wait in abortWhenIdle.
        platform::CancelToken gone;
        connect(socket, &QObject::destroyed, [gone] { gone.cancel(); });
        abortWhenIdle(m_clock, socket, gone);
        // Data may have arrived before readyRead was connected, and no further signal need come
        // for it, so it is read once by hand.
        receive(socket);
    }
}

bool WebLoginAuthBridge::dropOldestUnanswered()
{
    // Children keep the order they were accepted in.
    for (QTcpSocket *socket : findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)) {
        if (socket->property(kAnsweredProperty).toBool())
            continue;
        // The flag is set before abort, because abort can emit signals whose handlers call
        // receive, which then returns at once.
        socket->setProperty(kAnsweredProperty, true);
        // Deletion is deferred, so the socket is detached now to make openConnections fall
        // immediately.
        socket->setParent(nullptr);
        socket->abort();
        socket->deleteLater();
        return true;
    }
    return false;
}

void WebLoginAuthBridge::receive(QTcpSocket *socket)
{
    // A connection being closed reports the end of its stream as it goes.
    if (socket->property(kAnsweredProperty).toBool() || !socket->isOpen())
        return;
    // Bytes from earlier calls are put in front, as a request can arrive in several pieces. The
    // parser sees the whole buffer again after each chunk.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray();
    do {
        const QByteArray chunk = socket->read(kReadChunkBytes);
        buffer += chunk;
        // Tells abortWhenIdle that the header deadline was met, even if the body is still to come.
        if (buffer.contains("\r\n\r\n"))
            socket->setProperty(kHeadProperty, true);
        const auto outcome = WebLoginBridge::parseRequest(buffer);
        if (const auto *failure = std::get_if<WebLoginBridge::ParseOutcome::Failure>(&outcome.value)) {
            answer(socket, WebLoginBridge::statusCode(failure->error), kEmptyBody, failure->origin);
            return;
        }
        if (const auto *success = std::get_if<WebLoginBridge::ParseOutcome::Success>(&outcome.value)) {
            handle(success->request, socket);
            return;
        }
        // A complete head whose body outgrows what is kept is not answered.
        if (buffer.size() > WebLoginBridge::kMaxHeaderBytes) {
            socket->abort();
            return;
        }
        // An empty read means no progress. The parse above has still run once, so an end of stream
        // without new data is judged too.
        if (chunk.isEmpty())
            break;
    } while (socket->bytesAvailable() > 0);
    // Still incomplete: a peer that stopped sending gets no answer.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        return;
    }
    // Reached only with an incomplete request on a live connection; the next readyRead goes on
    // from here.
    socket->setProperty(kBufferProperty, buffer);
}

void WebLoginAuthBridge::handle(const WebLoginBridge::ParsedRequest &parsed, QTcpSocket *socket)
{
    const std::optional<QString> &origin = parsed.origin;
    // The origin is checked before the rate gate, so requests from origins not allowed do not use
    // up the allowance of the allowed ones. Everything past the gate counts, preflights and status
    // requests included.
    if (!WebLoginBridge::isAllowedOrigin(origin, m_hosts)) {
        log.info(QStringLiteral("拒绝非白名单来源：%{public}s"), origin.value_or(QStringLiteral("无 Origin")));
        answer(socket, 403, kEmptyBody, origin);
        return;
    }
    if (!rateGate.allow(m_clock->monotonic())) {
        answer(socket, 429, kEmptyBody, origin);
        return;
    }
    std::visit(Overloaded{
                   [&](const WebLoginBridge::Request::Authorize &request) {
                       // Without a status the request is turned down here and onAuthorize is not
                       // called.
                       if (!statusProvider()) {
                           answer(socket, 404, kEmptyBody, origin);
                           return;
                       }
                       log.info(QStringLiteral("收到授权请求，来源：%{public}s"), origin.value_or(QString()));
                       // The callback runs the owner's code, during which the socket may be
                       // destroyed, so it is answered only if it still exists.
                       QPointer<QTcpSocket> guard = socket;
                       const AuthorizeOutcome outcome = onAuthorize(request.uid, request.time, request.sign, origin);
                       if (guard)
                           answer(socket, outcome == AuthorizeOutcome::accepted ? 202 : 409, kEmptyBody, origin);
                   },
                   [&](const WebLoginBridge::Request::Cancel &request) {
                       // The answer is 200 whether or not there was anything to cancel.
                       onCancel(request.uid);
                       answer(socket, 200, kEmptyBody, origin);
                   },
                   [&](const WebLoginBridge::Request::Preflight &) { answer(socket, 204, QString(), origin); },
                   [&](const WebLoginBridge::Request::Status &) {
                       if (const auto status = statusProvider())
                           answer(socket, 200, WebLoginBridge::jsonBody(*status), origin);
                       else
                           answer(socket, 404, kEmptyBody, origin);
                   },
               },
               parsed.request.value);
}

void WebLoginAuthBridge::answer(QTcpSocket *socket, int status, const QString &body,
                                const std::optional<QString> &origin)
{
    // Set before anything is written, so that data arriving from now on is ignored and the idle
    // watch leaves the connection alone. The gathered bytes are no longer needed and are released.
    socket->setProperty(kAnsweredProperty, true);
    socket->setProperty(kBufferProperty, QVariant());
    const QByteArray bytes = WebLoginBridge::httpResponse(status, body, origin, m_hosts);
    // Closed once the answer has gone out, or at once when it cannot.
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        // The signal can come several times for one answer. If 300 bytes go out as 200 and then
        // 100, the first signal finds 100 left and waits, the second finds 0 and closes. Closing
        // leads to disconnected, which deletes the socket.
        if (socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    });
    if (socket->write(bytes) < 0)
        socket->abort();
}

} // namespace quorvel

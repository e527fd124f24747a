#include "CoreZarnKit/push/PushConnection.h"

#include "CoreZarnKit/push/PushPullParser.h"
#include "platform/net/NetworkAccess.h"

#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QWebSocket>

#include <nlohmann/json.hpp>

namespace czk {

namespace {

// A socket that was closed with a close frame is deleted once the server has answered it, or
// after this long at the latest.
constexpr int kClosingSocketGraceMs = 5000;

bool isHostLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > 63 || label.front() == QLatin1Char('-') || label.back() == QLatin1Char('-'))
        return false;
    for (QChar c : label) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

QString describe(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return api->description();
    return QString::fromUtf8(error.what());
}

} // namespace

PushConnection::PushConnection(PushService &pushService, ClientInfo clientInfo, CookieHeaderProvider cookieHeader,
                               std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent),
      m_log(KitLog::make(KitLog::kPushCategory)),
      m_pushService(pushService),
      m_clientInfo(std::move(clientInfo)),
      m_cookieHeader(std::move(cookieHeader)),
      m_clock(std::move(clock))
{
}

PushConnection::~PushConnection()
{
    m_running = false;
    if (m_run)
        m_run->cancel();
    stopPing();
    dropSocket(true);
}

bool PushConnection::isPlainHost(const QString &server)
{
    QStringView host(server);
    const qsizetype colon = server.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QStringView port = host.mid(colon + 1);
        if (port.isEmpty() || port.size() > 5)
            return false;
        for (QChar c : port) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        const int number = port.toInt();
        if (number < 1 || number > 65535)
            return false;
        host = host.first(colon);
    }
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (QStringView label : host.split(QLatin1Char('.'))) {
        if (!isHostLabel(label))
            return false;
    }
    return true;
}

std::optional<QUrl> PushConnection::socketURL(const WebSocketHost &host, const ClientInfo &clientInfo)
{
    if (!isPlainHost(host.server))
        return std::nullopt;
    const std::pair<const char *, QString> items[] = {
        {"uid", QString::number(host.userId)},
        {"client_version", clientInfo.clientVersion},
        {"client_type", QStringLiteral("5")},
        {"sequence_id", QString::number(kSequenceId)},
        {"session", host.sessionId},
        {"device_id", clientInfo.deviceId},
        {"source", clientInfo.clientType},
    };
    QByteArray query;
    for (const auto &item : items) {
        if (!query.isEmpty())
            query += '&';
        query += QByteArray(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    QUrl url(QStringLiteral("wss://") + host.server + QStringLiteral("/"), QUrl::StrictMode);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString PushConnection::heartbeatFrame()
{
    return QStringLiteral(R"({"cmd_key":2,"sequence_id":2001,"body":""})");
}

QString PushConnection::pullFrame(qint64 sequenceId, const QString &cursor)
{
    // The cursor goes in as it is: the service's cursors are decimal digits.
    return QStringLiteral(R"({"cmd_key":)") + QString::number(kPullCommand) + QStringLiteral(R"(,"sequence_id":)")
           + QString::number(sequenceId) + QStringLiteral(R"(,"body":"{\"id\":\")") + cursor
           + QStringLiteral(R"(\",\"type\":)") + QString::number(kPullType) + QStringLiteral(R"(}"})");
}

void PushConnection::start()
{
    if (m_running)
        return;
    m_running = true;
    m_run = platform::CancelToken();
    runAttempt(QPointer<PushConnection>(this), *m_run);
}

void PushConnection::stop()
{
    m_running = false;
    if (m_run)
        m_run->cancel();
    m_run.reset();
    stopPing();
    dropSocket(true);
}

QCoro::Task<void> PushConnection::runAttempt(QPointer<PushConnection> self, platform::CancelToken run)
{
    if (!self || run.isCancelled() || !self->m_running)
        co_return;
    const std::optional<QString> cookieHeader = self->m_cookieHeader ? self->m_cookieHeader() : std::nullopt;
    if (!cookieHeader)
        co_return; // nobody signed in: idle until stopped and started again
    std::optional<WebSocketHost> host;
    std::optional<QString> failure;
    try {
        host = co_await self->m_pushService.fetchWebSocketHost(run.child());
    } catch (const std::exception &e) {
        failure = describe(e);
    }
    if (!self || run.isCancelled() || !self->m_running)
        co_return;
    if (failure) {
        self->m_log.error(QStringLiteral("WS 连接失败: %{public}s"), *failure);
        self->scheduleReconnect();
        co_return;
    }
    const auto url = socketURL(*host, self->m_clientInfo);
    if (!url) {
        self->m_log.error(QStringLiteral("WS 地址不可用，不连接: %{public}s"), host->server);
        co_return;
    }
    self->openSocket(*url, *cookieHeader, run);
}

void PushConnection::openSocket(const QUrl &url, const QString &cookieHeader, const platform::CancelToken &run)
{
    stopPing();
    dropSocket(false);

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
        if (socket == m_socket && m_running)
            handleText(text);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray &bytes) {
        if (socket != m_socket || !m_running)
            return;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            handleText(text);
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { socketFailed(socket); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket] { socketFailed(socket); });

    QNetworkRequest request(url);
    request.setRawHeader("Cookie", cookieHeader.toUtf8());
    request.setRawHeader("User-Agent", m_clientInfo.userAgent().toUtf8());
    // Under a service route the socket connects to the route's address. QWebSocket writes the
    // Host line from that address itself, so the routed Host header is dropped (a second Host
    // line would make the request malformed): routed sockets name the address, not the host.
    QNetworkRequest routed = platform::routedRequest(request);
    if (routed.url() != request.url())
        routed.setRawHeader("Host", QByteArray());
    socket->open(routed);

    m_reconnectDelay = kFirstReconnectDelay;
    m_didInitMaxId = false;
    m_maxId.reset();

    m_beat = run.child();
    heartbeat(QPointer<PushConnection>(this), m_clock, *m_beat);
    openTimeout(QPointer<PushConnection>(this), m_clock, QPointer<QWebSocket>(socket), *m_beat);
    m_log.info(QStringLiteral("WS 已连接"));
}

void PushConnection::dropSocket(bool goingAway)
{
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    socket->disconnect(this);
    if (goingAway && socket->state() == QAbstractSocket::ConnectedState) {
        // Deleted once the closing handshake is over, so that the close frame is written out.
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kClosingSocketGraceMs, socket, &QObject::deleteLater);
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        return;
    }
    socket->abort();
    socket->deleteLater();
}

void PushConnection::stopPing()
{
    if (m_beat)
        m_beat->cancel();
    m_beat.reset();
}

QCoro::Task<void> PushConnection::heartbeat(QPointer<PushConnection> self, std::shared_ptr<platform::Clock> clock,
                                            platform::CancelToken beat)
{
    while (true) {
        try {
            co_await clock->sleep(kHeartbeatInterval, beat);
        } catch (const std::exception &) {
            co_return;
        }
        if (!self || beat.isCancelled())
            co_return;
        self->sendPing();
    }
}

QCoro::Task<void> PushConnection::openTimeout(QPointer<PushConnection> self, std::shared_ptr<platform::Clock> clock,
                                              QPointer<QWebSocket> socket, platform::CancelToken beat)
{
    try {
        co_await clock->sleep(kOpenTimeout, beat);
    } catch (const std::exception &) {
        co_return;
    }
    if (!self || !socket || beat.isCancelled() || socket->state() == QAbstractSocket::ConnectedState)
        co_return;
    self->socketFailed(socket);
}

void PushConnection::sendPing()
{
    if (!m_socket)
        return;
    const auto state = m_socket->state();
    if (state == QAbstractSocket::ConnectingState || state == QAbstractSocket::HostLookupState)
        return; // still opening; the opening time-out watches this socket
    const QString frame = heartbeatFrame();
    if (state == QAbstractSocket::ConnectedState && m_socket->sendTextMessage(frame) == frame.toUtf8().size())
        return;
    // A failed send is handled as its own turn of the event loop, like a late completion.
    QMetaObject::invokeMethod(
        this, [self = QPointer<PushConnection>(this)] {
            if (self)
                self->scheduleReconnect();
        },
        Qt::QueuedConnection);
}

void PushConnection::socketFailed(QWebSocket *socket)
{
    if (socket != m_socket || !m_running)
        return;
    scheduleReconnect();
}

void PushConnection::scheduleReconnect()
{
    if (!m_running || !m_run)
        return;
    const platform::CancelToken run = *m_run;
    if (!notify(onShouldRecheckLogin) || !m_running || !m_run || !(*m_run == run))
        return;
    stopPing();
    dropSocket(false);
    const double wait = m_reconnectDelay;
    m_reconnectDelay = std::min(kMaxReconnectDelay, wait * 2);
    reconnectAfter(QPointer<PushConnection>(this), m_clock, run, wait);
}

QCoro::Task<void> PushConnection::reconnectAfter(QPointer<PushConnection> self, std::shared_ptr<platform::Clock> clock,
                                                 platform::CancelToken run, double wait)
{
    try {
        co_await clock->sleep(wait, run);
    } catch (const std::exception &) {
        co_return;
    }
    if (!self || run.isCancelled() || !self->m_running)
        co_return;
    co_await runAttempt(self, run);
}

bool PushConnection::notify(const std::function<void()> &callback)
{
    if (!callback)
        return true;
    QPointer<PushConnection> self(this);
    callback();
    return !self.isNull();
}

void PushConnection::handleText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const auto frame = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!frame.is_object())
        return;
    const auto type = PushPullParser::integerMember(frame, "type");
    if (type == kDataFrameType) {
        auto body = frame.find("body");
        if (body == frame.end() || !body->is_string())
            return;
        const QString bodyText = QString::fromStdString(body->get_ref<const std::string &>());
        if (auto pull = PushPullParser::parse(bodyText)) {
            handlePull(*pull);
            return;
        }
        const auto state = nlohmann::json::parse(body->get_ref<const std::string &>(), nullptr, false);
        if (!state.is_object())
            return;
        if (PushPullParser::integerMember(state, "state") == 0) {
            m_log.info(QStringLiteral("WS 登录检查 state=0，触发复核"));
            notify(onShouldRecheckLogin);
        } else if (!m_didInitMaxId) {
            sendPull(QStringLiteral("0"));
        }
    } else if (type == kEventsWaitingFrameType) {
        if (!notify(onShouldRecheckLogin))
            return;
        if (m_didInitMaxId)
            sendPull(m_maxId.value_or(QStringLiteral("0")));
    }
}

void PushConnection::handlePull(const PushPullData &pull)
{
    if (pull.maxId)
        m_maxId = pull.maxId;
    const bool synchronised = m_didInitMaxId;
    m_didInitMaxId = true;
    if (synchronised) {
        for (qint64 type : pull.eventTypes) {
            if (type == PushPullParser::kRecheckLoginType) {
                if (!notify(onShouldRecheckLogin))
                    return;
            } else if (type == PushPullParser::kProfileChangedType) {
                m_log.info(QStringLiteral("WS 收到 t=138，触发用户资料刷新"));
                if (!notify(onUserProfileChanged))
                    return;
            }
        }
        for (const auto &event : pull.purchaseQREvents) {
            m_log.info(QStringLiteral("WS 收到购买扫码事件 %{public}s"), event.dataType);
            if (onPurchaseQRCodeEvent) {
                QPointer<PushConnection> self(this);
                onPurchaseQRCodeEvent(event);
                if (!self)
                    return;
            }
        }
    } else {
        // The first answer on this socket only sets the cursor; after a reconnection the profile
        // is read again for whatever changed meanwhile.
        if (m_hasConnectedBefore && !notify(onUserProfileChanged))
            return;
        m_hasConnectedBefore = true;
    }
    if (pull.isLeft > 0)
        sendPull(m_maxId.value_or(QStringLiteral("0")));
}

void PushConnection::sendPull(const QString &cursor)
{
    if (!m_socket)
        return;
    ++m_pullSequenceId;
    m_socket->sendTextMessage(pullFrame(m_pullSequenceId, cursor));
}

} // namespace czk

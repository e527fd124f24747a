#pragma once

#include "CoreZarnKit/api/ClientInfo.h"
#include "CoreZarnKit/push/PushPullData.h"
#include "CoreZarnKit/push/PushPurchaseQREvent.h"
#include "CoreZarnKit/push/PushService.h"
#include "CoreZarnKit/push/WebSocketHost.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/log/Logger.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace czk {

// The web socket to the service's push channel while a user is signed in: a heartbeat every
// 10 seconds, pulls of the user's events whenever the server signals them, the event cursor,
// reconnection with a growing wait after any failure, and three callbacks for what arrives.
//
// Lives on the main thread; callbacks are called there, synchronously, in the order the frames
// are handled. Waits (heartbeat, reconnect, opening time-out) run on the injected clock. The push
// service (and its API client) must outlive the connection.
class PushConnection : public QObject {
    Q_OBJECT
public:
    // The Cookie header of the current session, or nothing when nobody is signed in.
    using CookieHeaderProvider = std::function<std::optional<QString>()>;

    static constexpr double kHeartbeatInterval = 10;
    static constexpr double kFirstReconnectDelay = PushConnectionDefaults{}.reconnectDelay;
    static constexpr double kMaxReconnectDelay = 60;
    // How long a socket may take to open before it counts as failed.
    static constexpr double kOpenTimeout = 60;
    // Sent as "sequence_id" in the socket's address.
    static constexpr qint64 kSequenceId = PushConnectionDefaults{}.sequenceId;
    static constexpr qint64 kPullCommand = 16781314;
    // The pull type of the service's message channel, the same in every pull.
    static constexpr qint64 kPullType = 1;
    // The number of the last pull before any was sent; the first pull carries the next one.
    static constexpr qint64 kInitialPullSequenceId = PushConnectionDefaults{}.pullSequenceId;
    static constexpr qint64 kDataFrameType = 511;
    static constexpr qint64 kEventsWaitingFrameType = 116;

    PushConnection(PushService &pushService, ClientInfo clientInfo, CookieHeaderProvider cookieHeader,
                   std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(), QObject *parent = nullptr);
    ~PushConnection() override;

    // The session may have been taken over elsewhere: the owner rechecks the login.
    std::function<void()> onShouldRecheckLogin;
    // The user's profile or membership may have changed.
    std::function<void()> onUserProfileChanged;
    // The QR code of a payment was scanned or paid.
    std::function<void(const PushPurchaseQREvent &)> onPurchaseQRCodeEvent;

    // Starts the connection loop unless it runs already.
    void start();
    // Ends the loop and closes the socket (close code 1001). The cursor, the flags, the next wait
    // and the pull numbers are kept.
    void stop();

    bool isRunning() const { return m_running; }
    bool hasSocket() const { return m_socket != nullptr; }
    double reconnectDelay() const { return m_reconnectDelay; }
    std::optional<QString> maxId() const { return m_maxId; }
    bool didInitMaxId() const { return m_didInitMaxId; }
    bool hasConnectedBefore() const { return m_hasConnectedBefore; }
    qint64 pullSequenceId() const { return m_pullSequenceId; }

    // wss://<server>/?uid=…&client_version=…&client_type=5&sequence_id=1001&session=…&device_id=…
    // &source=…; nothing unless the server is a plain host name (or IPv4 address) with an optional
    // port, so that the session's cookies go to no other place than a host of that form.
    static std::optional<QUrl> socketURL(const WebSocketHost &host, const ClientInfo &clientInfo);
    static bool isPlainHost(const QString &server);
    static QString heartbeatFrame();
    static QString pullFrame(qint64 sequenceId, const QString &cursor);

private:
    static QCoro::Task<void> runAttempt(QPointer<PushConnection> self, platform::CancelToken run);
    static QCoro::Task<void> reconnectAfter(QPointer<PushConnection> self, std::shared_ptr<platform::Clock> clock,
                                            platform::CancelToken run, double wait);
    static QCoro::Task<void> heartbeat(QPointer<PushConnection> self, std::shared_ptr<platform::Clock> clock,
                                       platform::CancelToken beat);
    static QCoro::Task<void> openTimeout(QPointer<PushConnection> self, std::shared_ptr<platform::Clock> clock,
                                         QPointer<QWebSocket> socket, platform::CancelToken beat);

    void openSocket(const QUrl &url, const QString &cookieHeader, const platform::CancelToken &run);
    // Drops the current socket: its signals are cut so it fires nothing more; with a close frame
    // of 1001 when `goingAway`, else reset without one.
    void dropSocket(bool goingAway);
    void stopPing();
    void sendPing();
    void socketFailed(QWebSocket *socket);
    void scheduleReconnect();
    void handleText(const QString &text);
    void handlePull(const PushPullData &pull);
    void sendPull(const QString &cursor);
    // Calls a callback; false when the connection was destroyed meanwhile.
    bool notify(const std::function<void()> &callback);

    platform::Logger m_log;
    PushService &m_pushService;
    ClientInfo m_clientInfo;
    CookieHeaderProvider m_cookieHeader;
    std::shared_ptr<platform::Clock> m_clock;

    QWebSocket *m_socket = nullptr;
    // Cancelled by stop(): every attempt, wait and heartbeat of one run holds a child of it.
    std::optional<platform::CancelToken> m_run;
    // Cancelled when the current socket's heartbeat ends.
    std::optional<platform::CancelToken> m_beat;
    bool m_running = false;
    double m_reconnectDelay = kFirstReconnectDelay;
    std::optional<QString> m_maxId;
    bool m_didInitMaxId = false;
    bool m_hasConnectedBefore = false;
    qint64 m_pullSequenceId = kInitialPullSequenceId;
};

} // namespace czk

#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/auth/WebLoginBridge.h"
#include "platform/async/Clock.h"
#include "platform/log/Logger.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace quorvel {

// The loopback HTTP listener through which the service's web pages, open in the user's browser,
// ask the signed-in client for its status and for the authorisation of a web login. It listens
// on 127.0.0.1 at the first candidate port that can be bound, only while a session exists (the
// environment starts and stops it). Each connection carries one request and gets at most one
// answer; the request parser, the answers, the origin allow-list and the rate gate are the
// kit's WebLoginBridge. Main thread.
class WebLoginAuthBridge : public QObject {
    Q_OBJECT
public:
    enum class AuthorizeOutcome { accepted, busy };

    using StatusProvider = std::function<std::optional<czk::WebLoginBridge::StatusPayload>()>;
    using AuthorizeHandler = std::function<AuthorizeOutcome(const QString &uid, qint64 time, const QString &sign,
                                                            const std::optional<QString> &origin)>;
    using CancelHandler = std::function<void(const QString &uid)>;

    // Each read asks for at most this many bytes.
    static constexpr qint64 kReadChunkBytes = 8192;
    // A connection that has not sent a whole request this many seconds after it was accepted
    // is closed without an answer (a page sends its request at once).
    static constexpr double kIdleTimeoutSeconds = 5;
    // Sooner than that, one that has not sent its whole header block by then: a page sends its
    // head in one piece, so a slow or idle connection holds its place no longer than this.
    static constexpr double kHeaderDeadlineSeconds = 2;
    // At most this many connections are open at once, so that idle connections cannot take the
    // program's descriptors. A page sends its request as it connects and is answered at once, so
    // a connection beyond them takes the place of the oldest one still without a whole request:
    // slow or idle connections cannot keep a page out. Only when every open one is being
    // answered is the newcomer closed, unanswered.
    static constexpr int kMaxOpenConnections = 32;

    // `candidatePorts`: the ports tried in order (the kit's three in the program; a 0 lets the
    // system pick one, for tests). `hosts`: the service's, whose pages may ask.
    WebLoginAuthBridge(std::vector<quint16> candidatePorts, std::shared_ptr<platform::Clock> clock,
                       czk::ServiceHosts hosts, QObject *parent = nullptr);
    ~WebLoginAuthBridge() override;

    static std::vector<quint16> defaultCandidatePorts();

    // Until the environment installs its own: no status, every authorisation busy, cancels
    // ignored.
    StatusProvider statusProvider;
    AuthorizeHandler onAuthorize;
    CancelHandler onCancel;
    czk::WebLoginBridge::RateGate rateGate;
    const platform::Logger log;

    // Listens at the candidate port of that index, else at the next ones; with none left it
    // logs and stays silent.
    void startListener(qsizetype candidateIndex = 0);
    // Stops listening; connections already accepted end by themselves.
    void cancelListener();
    bool hasListener() const;
    // The port listened at, when listening.
    std::optional<quint16> listeningPort() const;
    // The index of the candidate listened at, when listening.
    std::optional<qsizetype> listeningCandidate() const { return m_candidate; }
    // The connections accepted and not yet closed.
    int openConnections() const;

private:
    void accept();
    // Closes the oldest connection that has not been answered; false when there is none.
    bool dropOldestUnanswered();
    void receive(QTcpSocket *socket);
    void handle(const czk::WebLoginBridge::ParsedRequest &parsed, QTcpSocket *socket);
    void answer(QTcpSocket *socket, int status, const QString &body, const std::optional<QString> &origin);

    std::vector<quint16> m_candidatePorts;
    std::shared_ptr<platform::Clock> m_clock;
    czk::ServiceHosts m_hosts;
    std::unique_ptr<QTcpServer> m_listener;
    std::optional<qsizetype> m_candidate;
};

} // namespace quorvel

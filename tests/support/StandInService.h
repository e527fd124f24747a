#pragma once

#include "platform/net/NetworkAccess.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QProcess;
class QTemporaryDir;

namespace quorvel::test {

// One raw answer queued with the stand-in service (POST /__fake/script). It answers the
// requests matching method, path (without query) and, when given, host, `times` times; the
// oldest matching entry answers first, before any handler of the service.
struct ScriptedAnswer {
    QByteArray method = "GET"; // or "*"
    QString path{};            // starts with '/'; matched as sent or percent-decoded
    QString host{};            // exact host name; empty for any host
    int status = 200;
    // Sent in this order; a name given twice goes out as two header fields.
    QList<std::pair<QByteArray, QByteArray>> headers{};
    QByteArray body{};
    // JSON text sent as the body with Content-Type: application/json (unless headers name
    // one); replaces `body`. Must be valid JSON.
    std::optional<QByteArray> json{};
    std::chrono::milliseconds delay{0};
    // Closes the connection (reset) without any answer, after the delay.
    bool drop = false;
    // Sends the header and the first N body bytes (N < body size), then keeps the connection
    // open without sending more until the client gives up.
    std::optional<qint64> stallAfter{};
    int times = 1;
    // The handler answers as usual, but its answer (made on arrival) is sent this much later
    // (after the gate, when one is named); status, headers, body, delay, drop and stall are then
    // left out.
    std::optional<std::chrono::milliseconds> hold{};
    // Parameters the request's query must carry with these values (decoded); others may follow.
    QMap<QString, QString> query{};
    // Named: the answer waits until the test opens this gate (openGate), then its delay.
    QString gate{};
    // The body followed by blanks up to this many bytes, written piece by piece; the request's
    // log entry counts what went (LoggedRequest::answerBytesSent). Not with drop or stallAfter.
    std::optional<qint64> padTo{};

    bool operator==(const ScriptedAnswer &) const = default;
};

// A request the service has seen (GET /__fake/log).
struct LoggedRequest {
    qint64 id = 0;
    QByteArray method;
    QString host;  // from the Host header: lower case, without port
    QString path;  // as sent (percent-encoded), without the query
    QString query; // raw query string, without '?'
    QList<std::pair<QByteArray, QByteArray>> headers; // as received, in order
    QByteArray body;
    bool completed = false; // the answer was written whole
    bool scripted = false;  // a scripted answer took it
    int connection = 0;     // the client's port: the same for requests over one connection
    double time = 0;          // arrival, Unix seconds
    double completedTime = 0; // when the answer was written whole (0 until then)
    qint64 answerBytesSent = 0; // of a padded answer: the body bytes written before the client left

    // The first value of the header field, case-insensitively; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The body read as form pairs, and the query's pairs, percent-decoded (a later name wins).
    QMap<QString, QString> formItems() const;
    QMap<QString, QString> queryItems() const;

    bool operator==(const LoggedRequest &) const = default;
};

// The local stand-in of the cloud service (tests/service/standin.py), run once per test
// binary. The control calls are synchronous over blocking sockets and never spin an event
// loop, so tests may call them while their own coroutines are suspended. Use from the main
// thread.
class StandInService {
public:
    // Starts the service on first use and returns it. Throws std::runtime_error (with the
    // service's stderr) when it cannot be started, then and on every later call.
    static StandInService &shared();

    ~StandInService();
    StandInService(const StandInService &) = delete;
    StandInService &operator=(const StandInService &) = delete;

    int httpPort() const { return m_httpPort; }
    int httpsPort() const { return m_httpsPort; }
    QString caFile() const { return m_caFile; }

    // Routes every remote host to the service (for platform::setServiceRoute).
    platform::ServiceRoute route() const;
    // Loopback URLs of the service; `path` starts with '/' and may carry a query.
    QUrl httpUrl(const QString &path) const;
    QUrl httpsUrl(const QString &path) const;
    // Makes TLS connections trust the service's CA (once per process).
    void trustCa();
    // Sends every remote host of the program to the service (and trusts its CA) for the rest
    // of the test binary: the program's own service addresses then reach the stand-in.
    void routeAllHosts();

    // Clears the request log, the queued scripts and the handlers' state.
    void reset();
    // Signs a user in on the service without a login flow (the demo account when the id is
    // 0) and returns the session's cookies (UID, CID, SEID, KID).
    std::map<QString, QString> signIn(qint64 userId = 0);
    // The seeded demo account.
    static constexpr qint64 kDemoUserId = 305419896;
    void script(const ScriptedAnswer &answer);
    // Queues a JSON answer for the path, any method, on any host (or the one named).
    void scriptJson(const QString &path, const QByteArray &json, int times = 1, int status = 200,
                    const QString &host = {});
    // The handler's answers to the next `times` requests to the path (any method and host)
    // are sent late: each holds the state of its arrival.
    void holdAnswers(const QString &path, std::chrono::milliseconds hold, int times = 1);
    // The same, but the answers wait at the gate until the test opens it (openGate): for a
    // state the test captures while a call is out, which no hold of a fixed time keeps on a
    // slow machine (nor lets go soon enough on a fast one).
    void holdAnswersAt(const QString &path, const QString &gate, int times = 1);
    // Lets the scripted answers waiting at the gate go (and those that reach it later, until
    // the next reset).
    void openGate(const QString &gate);
    // Every request seen since start or the last reset, in order.
    std::vector<LoggedRequest> requests() const;
    // Those of them whose path ends with the suffix.
    std::vector<LoggedRequest> requestsTo(const QString &pathSuffix) const;
    // A test control of a handler module: the JSON body to the path on the named host, over
    // plain HTTP (it shows in the request log like any request); returns the body of a 2xx
    // answer and throws std::runtime_error otherwise.
    QByteArray testControl(const QByteArray &method, const QString &host, const QString &path,
                           const QByteArray &json = "{}") const;

private:
    StandInService() = default;
    void start();
    void stop();
    // One HTTP/1.1 exchange with the control API; returns the body of a 2xx answer and
    // throws std::runtime_error otherwise.
    QByteArray control(const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
                       const QByteArray &host = {}) const;
    static void stopShared();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_process;
    int m_httpPort = 0;
    int m_httpsPort = 0;
    QString m_caFile;
    bool m_caTrusted = false;
};

// Sends every remote host to the given route for the life of the guard.
class ServiceRouteGuard {
public:
    explicit ServiceRouteGuard(const platform::ServiceRoute &route) { platform::setServiceRoute(route); }
    ~ServiceRouteGuard() { platform::setServiceRoute(std::nullopt); }
    ServiceRouteGuard(const ServiceRouteGuard &) = delete;
    ServiceRouteGuard &operator=(const ServiceRouteGuard &) = delete;
};

} // namespace quorvel::test

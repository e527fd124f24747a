#pragma once

#include "platform/net/NetworkAccess.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QProcess;
class QTemporaryDir;

namespace quorvel::test {

class StandInService;

// A request the fault proxy has seen (GET /__proxy/log).
struct ProxiedRequest {
    QString host;
    QByteArray method;
    QString path;
    QString query;                 // without '?'
    QString range;                 // the Range header asked, empty without one
    std::optional<qint64> part;    // the query's partNumber
    int status = 0;                // answered to the client; 0 when nothing was
    qint64 sent = 0;               // answer body bytes written to the client
    qint64 requestBytes = 0;       // request body bytes read
    QString fault;                 // the rule's fault, empty when none acted
    bool completed = false;
    bool open = false;             // the proxy still reads it, holds it or writes its answer
    bool paced = false;            // its answer waits for the next tick
    bool held = false;             // a stall holds it
};

// The fault-injecting proxy of tests/service/faultproxy.py in front of a stand-in service:
// plain HTTP and HTTPS (with the service's own certificate) passed on to the service, with
// rules that reset, cut, close, stall, refuse or alter matching requests. route() sends the
// program's traffic through it. Started per fixture; stopped with the object. Main thread.
class FaultProxy {
public:
    explicit FaultProxy(const StandInService &service);
    ~FaultProxy();
    FaultProxy(const FaultProxy &) = delete;
    FaultProxy &operator=(const FaultProxy &) = delete;

    platform::ServiceRoute route() const;
    // Adds a rule (a JSON object, or an array of them) as the proxy's docstring describes it.
    void addRules(const QByteArray &json);
    // Drops the rules and the log, and ends the pacing.
    void reset();
    // Answer bodies go out `bytes` a tick from now on (0: as fast as they can).
    void pace(qint64 bytes);
    void tick();
    std::vector<ProxiedRequest> log() const;

private:
    QByteArray control(const QByteArray &method, const QByteArray &path, const QByteArray &body = {}) const;

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_httpPort = 0;
    int m_httpsPort = 0;
};

} // namespace quorvel::test

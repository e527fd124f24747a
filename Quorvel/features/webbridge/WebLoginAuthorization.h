#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/features/webbridge/WebLoginAuthBridge.h"
#include "Quorvel/features/webbridge/WebLoginAuthRequest.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/log/Logger.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace czk {
class APIClient;
class WebAuthService;
} // namespace czk

namespace quorvel {

class AccountState;

// Web-login authorisation: the loopback bridge a web page asks through, its status, authorise
// and cancel handlers, the listener that runs while a session exists, and the one pending
// request the confirmation sheet shows. Owned by the composition root, which tells it when the
// session comes or goes (followSession). Main thread.
class WebLoginAuthorization : public QObject {
    Q_OBJECT
public:
    // A pending request younger than this (seconds) keeps a new one out.
    static constexpr double kReplacementAge = 60;

    struct Dependencies {
        AccountState &account;
        // Its client information goes into the bridge's status.
        czk::APIClient &api;
        czk::WebAuthService &webAuth;
        std::shared_ptr<platform::Clock> clock;
        platform::CancelToken lifetime;
        // The ports the bridge tries; empty: the service's three.
        std::vector<quint16> ports;
        czk::ServiceHosts hosts;
        // Brings the program to the front when a request arrives.
        std::function<void()> bringToFront;
    };

    explicit WebLoginAuthorization(Dependencies dependencies, QObject *parent = nullptr);
    ~WebLoginAuthorization() override;

    WebLoginAuthBridge &bridge() const { return *m_bridge; }
    const std::optional<WebLoginAuthRequest> &request() const { return m_request; }
    // The bridge's handlers, which hold this part weakly.
    void installHandlers();
    // The listener follows whether a session exists; a call without a change does nothing.
    void followSession();
    // What the bridge reports: nothing without a session.
    std::optional<czk::WebLoginBridge::StatusPayload> bridgeStatus() const;
    // The listener runs while a session exists.
    void updateListener(bool sessionPresent);
    WebLoginAuthBridge::AuthorizeOutcome handleAuthorize(const QString &uid, qint64 time, const QString &sign,
                                                         const std::optional<QString> &origin);
    void handleCancel(const QString &uid);
    // Nothing on success or without a pending request, else the text the sheet shows; the
    // request stays pending after a failure.
    QCoro::Task<std::optional<QString>> confirmRequest();
    // Ends the pending request without confirmation ("用户拒绝", "超时未处理"; only logged).
    void dismissRequest(const QString &reason);
    // Forgets the pending request without telling the service (at logout).
    void dropRequest() { setRequest(std::nullopt); }

signals:
    void requestChanged();

private:
    void setRequest(std::optional<WebLoginAuthRequest> request);

    Dependencies m_deps;
    platform::Logger m_log;
    std::unique_ptr<WebLoginAuthBridge> m_bridge;
    std::optional<WebLoginAuthRequest> m_request;
    // The last session presence the listener followed.
    std::optional<bool> m_sessionPresent;
};

} // namespace quorvel

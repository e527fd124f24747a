#pragma once

#include "CoreZarnKit/net/NetworkPathSource.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace czk {

// Publishes whether the computer has a usable network path, and calls onBecameReachable once
// connectivity has come back after a loss and held for a short settling time. Lives on the
// main thread; path updates from the source (any thread) are applied there, in order.
//
// isConnected starts true and is written, with isConnectedChanged, on every path update, also
// when it does not change. The first update never calls back. A return after a loss opens a
// settling window of kReconnectSettleSeconds; at its end onBecameReachable is called when the
// path is usable then. Returns inside an open window open no second one.
class NetworkReachabilityMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)

public:
    static constexpr double kReconnectSettleSeconds = 1.2;

    // Watches the system's path (NetworkInformationPathSource) with the system clock.
    explicit NetworkReachabilityMonitor(QObject *parent = nullptr);
    NetworkReachabilityMonitor(std::unique_ptr<NetworkPathSource> source, std::shared_ptr<platform::Clock> clock,
                               QObject *parent = nullptr);
    // Cancels the source (started or not); a waiting settling window calls nothing.
    ~NetworkReachabilityMonitor() override;

    // Starts the source; a second start before stop() does nothing.
    void start();
    // Cancels the source when started. A later start() starts it again.
    void stop();

    bool isConnected() const { return m_isConnected; }

    // Called on the main thread when connectivity has come back; may be replaced at any time.
    void setOnBecameReachable(std::function<void()> callback) { m_onBecameReachable = std::move(callback); }
    const std::function<void()> &onBecameReachable() const { return m_onBecameReachable; }

    // Whether an error means that the network is unusable: APIError network → true, any other
    // APIError → false; a platform::NetworkError by its URL error code (time-out, host not
    // found or unreachable, connection lost, DNS failure, resource unavailable, not connected,
    // roaming off, call active, data not allowed, secure connection failed); anything else
    // false. Safe on any thread.
    static bool isConnectivityError(const std::exception &error);
    static bool isConnectivityError(const std::exception_ptr &error);

signals:
    void isConnectedChanged(bool isConnected);

private:
    void handlePath(bool satisfied);
    static QCoro::Task<void> settleThenNotify(QPointer<NetworkReachabilityMonitor> monitor,
                                              std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime);

    std::unique_ptr<NetworkPathSource> m_source;
    std::shared_ptr<platform::Clock> m_clock;
    // Cancelled by the destructor, so that a waiting settling window ends at once.
    platform::CancelToken m_lifetime;
    std::function<void()> m_onBecameReachable;
    bool m_isConnected = true;
    bool m_started = false;
    bool m_hasInitialPath = false;
    bool m_reconnectPending = false;
};

} // namespace czk

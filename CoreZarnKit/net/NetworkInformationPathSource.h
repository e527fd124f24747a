#pragma once

#include "CoreZarnKit/net/NetworkPathSource.h"
#include "platform/async/SerialQueue.h"

#include <QMetaObject>

#include <memory>
#include <mutex>

namespace czk {

// The system's network path as Qt's network information backends see it. Start and cancel it
// on the main thread, where the backend reports; each report is handed to the serial queue
// "quorvel.network.monitor", and the handler runs there.
//
// Online, Site and Unknown count as a usable path (an unknown state must not stop
// transfers); Disconnected and Local (no route beyond the local link) do not. When no
// backend with reachability can be loaded, one usable path is reported once.
class NetworkInformationPathSource final : public NetworkPathSource {
public:
    NetworkInformationPathSource();
    ~NetworkInformationPathSource() override;

    void start(Handler handler) override;
    void cancel() override;

private:
    struct Shared {
        std::mutex mutex;
        Handler handler;
        // Raised by every start and cancel, so that reports queued before a restart are dropped.
        quint64 generation = 0;
    };
    void deliver(int reachability);

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    QMetaObject::Connection m_connection;
    platform::SerialQueue m_queue;
};

} // namespace czk

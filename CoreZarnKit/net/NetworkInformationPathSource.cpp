/*
 * Turns Qt's reachability reports into a yes-or-no path signal for one handler. start() installs
 * the handler, subscribes to the backend and sends the current state down the same route as later
 * changes: deliver() stamps the value with the generation, then a queued job translates it and
 * calls the handler. The handler and the generation sit in a shared block that queued jobs co-own,
 * so a job does not touch the source object itself.
 */
#include "CoreZarnKit/net/NetworkInformationPathSource.h"

#include "CoreZarnKit/support/KitDefaults.h"

#include <QNetworkInformation>

namespace czk {

namespace {

// The switch has no default, so a value outside the enumeration reaches the last return and counts
// as usable.
bool isSatisfied(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Unknown:
        return true;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return false;
    }
    return true;
}

} // namespace

NetworkInformationPathSource::NetworkInformationPathSource() : m_queue(QueueLabels::kNetworkMonitor) {}

NetworkInformationPathSource::~NetworkInformationPathSource()
{
    cancel();
}

void NetworkInformationPathSource::start(Handler handler)
{
    // Drops the connection of an earlier start; with two connections each change would be
    // delivered twice.
    cancel();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->handler = std::move(handler);
        ++m_shared->generation;
    }
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)
        || !QNetworkInformation::instance()) {
        deliver(int(QNetworkInformation::Reachability::Online));
        return;
    }
    auto *information = QNetworkInformation::instance();
    m_connection = QObject::connect(information, &QNetworkInformation::reachabilityChanged,
                                    [this](QNetworkInformation::Reachability r) { deliver(int(r)); });
    // Read after connecting, so that a change between the two steps is not missed.
    deliver(int(information->reachability()));
}

void NetworkInformationPathSource::cancel()
{
    if (m_connection)
        QObject::disconnect(m_connection);
    m_connection = {};
    // The handler is called under the mutex, so once it is cleared here no call is running.
    std::lock_guard lock(m_shared->mutex);
    m_shared->handler = nullptr;
    ++m_shared->generation;
}

void NetworkInformationPathSource::deliver(int reachability)
{
    // The stamp is taken when the report is made, not when the job runs: the first start leaves
    // the counter at 2, and a cancel raises it to 3, so a job still waiting with stamp 2 does
    // nothing.
    quint64 generation = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        generation = m_shared->generation;
    }
    m_queue.async([shared = m_shared, reachability, generation] {
        const bool satisfied = isSatisfied(QNetworkInformation::Reachability(reachability));
        std::lock_guard lock(shared->mutex);
        if (shared->handler && shared->generation == generation)
            shared->handler(satisfied);
    });
}

} // namespace czk

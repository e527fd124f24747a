/*
 * Passes each post from the page straight to the receiver; with an empty receiver it is dropped.
 */
#include "Quorvel/foundation/webwindow/PageBridge.h"

namespace quorvel {

PageBridge::PageBridge(Receiver receiver, QObject *parent) : QObject(parent), m_receiver(std::move(receiver)) {}

void PageBridge::post(const QString &secret, const QVariant &body)
{
    if (m_receiver)
        m_receiver(secret, body);
}

} // namespace quorvel

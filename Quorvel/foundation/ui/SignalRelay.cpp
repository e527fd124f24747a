/*
 * Finds a signal by its normalized signature at run time and joins it to one of two slots, which
 * hand the stored function an empty QVariant or the signal's argument.
 */
#include "Quorvel/foundation/ui/SignalRelay.h"

#include <QMetaMethod>

namespace quorvel {

QMetaObject::Connection SignalRelay::connect(QObject *sender, const char *signature, QObject *owner, Handler handler)
{
    const int signal = sender->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
    if (signal < 0)
        return {};
    const QMetaMethod method = sender->metaObject()->method(signal);
    auto *relay = new SignalRelay(std::move(handler), owner);
    // Qt lets a slot take fewer arguments than its signal, so firedWith receives the first and
    // drops the rest.
    const char *slot = method.parameterCount() == 0 ? "fired()" : "firedWith(QVariant)";
    const QMetaMethod target = relay->metaObject()->method(relay->metaObject()->indexOfSlot(slot));
    QMetaObject::Connection connection = QObject::connect(sender, method, relay, target);
    if (!connection)
        delete relay;
    return connection;
}

void SignalRelay::fired()
{
    m_handler(QVariant());
}

void SignalRelay::firedWith(const QVariant &argument)
{
    m_handler(argument);
}

} // namespace quorvel

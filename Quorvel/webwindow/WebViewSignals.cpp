/*
 * Finds both methods by signature at run time and connects them through their meta-methods.
 */
#include "Quorvel/webwindow/WebViewSignals.h"

#include <QMetaMethod>
#include <QObject>

namespace quorvel {

bool connectByName(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    const int signalIndex = sender->metaObject()->indexOfSignal(signal);
    const int slotIndex = receiver->metaObject()->indexOfSlot(slot);
    // The lookups give -1 for no match and compare exact text: a const QUrl & parameter is written
    // QUrl.
    if (signalIndex < 0 || slotIndex < 0)
        return false;
    return bool(QObject::connect(sender, sender->metaObject()->method(signalIndex), receiver,
                                 receiver->metaObject()->method(slotIndex)));
}

} // namespace quorvel

/*
 * Announces a flight only while targetRect has a width or height; other launches are dropped.
 */
#include "Quorvel/transfers/TransferFlyCenter.h"

namespace quorvel {

TransferFlyCenter::TransferFlyCenter(QObject *parent) : QObject(parent) {}

void TransferFlyCenter::launch(const QString &fileExtension)
{
    if (targetRect.isNull())
        return;
    emit launched(fileExtension);
}

} // namespace quorvel

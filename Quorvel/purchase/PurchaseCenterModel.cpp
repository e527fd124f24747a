#include "Quorvel/purchase/PurchaseCenterModel.h"

namespace quorvel {

namespace {
QPointer<PurchaseCenterModel> &currentModel()
{
    static QPointer<PurchaseCenterModel> model;
    return model;
}
} // namespace

PurchaseCenterModel::PurchaseCenterModel(QObject *parent) : QObject(parent)
{
    currentModel() = this;
}

PurchaseCenterModel::~PurchaseCenterModel()
{
    if (currentModel() == this)
        currentModel() = nullptr;
}

PurchaseCenterModel *PurchaseCenterModel::current()
{
    return currentModel();
}

void PurchaseCenterModel::handlePaymentPush(const QString &event, const QString &orderId)
{
    emit paymentPushed(event, orderId);
}

} // namespace quorvel

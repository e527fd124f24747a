/*
 * Paints the model's current QR image over the whole item and repaints when the payment signals a
 * new one. Changing the model moves that connection to the new payment.
 */
#include "Quorvel/features/purchase/PurchaseQRImage.h"

#include "Quorvel/features/purchase/PurchasePayment.h"

#include <QPainter>

namespace quorvel {

PurchaseQRImage::PurchaseQRImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void PurchaseQRImage::setModel(PurchaseCenterModel *model)
{
    if (m_model == model)
        return;
    // Otherwise the old model's payment would go on triggering repaints of this item.
    if (m_model)
        disconnect(&m_model->payment(), nullptr, this, nullptr);
    m_model = model;
    if (model)
        connect(&model->payment(), &PurchasePayment::qrImageChanged, this, [this] { update(); });
    emit modelChanged();
    update();
}

void PurchaseQRImage::paint(QPainter *painter)
{
    if (!m_model || m_model->qrImage().isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF(0, 0, width(), height()), m_model->qrImage());
}

} // namespace quorvel

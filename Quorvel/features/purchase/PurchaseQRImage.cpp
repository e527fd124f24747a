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
    if (m_model)
        disconnect(m_model->payment().qr(), nullptr, this, nullptr);
    m_model = model;
    if (model)
        connect(model->payment().qr(), &PurchaseQRCode::imageChanged, this, [this] { update(); });
    emit modelChanged();
    update();
}

void PurchaseQRImage::paint(QPainter *painter)
{
    if (!m_model || m_model->payment().qr()->image().isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF(0, 0, width(), height()), m_model->payment().qr()->image());
}

} // namespace quorvel

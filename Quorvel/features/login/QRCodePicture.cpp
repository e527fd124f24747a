/*
 * Paints the QR image of a login model into a Qt Quick item and repaints when that model reports a
 * new image or is replaced.
 */
#include "Quorvel/features/login/QRCodePicture.h"

#include "Quorvel/features/login/LoginQR.h"

#include <QPainter>

namespace quorvel {

QRCodePicture::QRCodePicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void QRCodePicture::setModel(LoginQR *model)
{
    if (m_model == model)
        return;
    // Otherwise the former model would keep repainting this item.
    disconnect(m_imageChanged);
    m_model = model;
    if (model)
        m_imageChanged = connect(model, &LoginQR::qrImageChanged, this, [this] { update(); });
    emit modelChanged();
    update();
}

QImage QRCodePicture::image() const
{
    // A destroyed model clears the QPointer, so this yields a null image, which paint() skips.
    return m_model ? m_model->qrImageValue() : QImage();
}

void QRCodePicture::paint(QPainter *painter)
{
    const QImage picture = image();
    if (picture.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(boundingRect(), picture);
}

LoginQR *QRCodePicture::model() const
{
    return m_model;
}

} // namespace quorvel

/*
 * Paints the QR code of m_text: setText() stores a changed text and schedules a repaint, and
 * paint() builds the image afresh from the text and the item's current width.
 */
#include "Quorvel/foundation/components/ShareQRCode.h"

#include "Quorvel/foundation/components/QRCodeImage.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPainter>

namespace quorvel {

ShareQRCode::ShareQRCode(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setSmooth(false);
}

void ShareQRCode::setText(const QString &text)
{
    if (!setIfChanged(m_text, text))
        return;
    emit textChanged();
    update();
}

void ShareQRCode::paint(QPainter *painter)
{
    const std::optional<QImage> image = makeQRCodeImage(m_text, width());
    if (!image)
        return;
    // The image is stretched to the item's bounds; smoothing would blur the module edges.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(boundingRect(), *image);
}

} // namespace quorvel

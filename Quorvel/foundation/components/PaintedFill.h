#pragma once

#include <QColor>
#include <QQuickPaintedItem>

namespace quorvel {

// Paints `fill` under what the item paints. An opaque fill hides what lies under the item, so
// the renderer draws nothing there, and lets text be drawn as a Text over that colour would be.
inline void setPaintedFill(QQuickPaintedItem &item, const QColor &fill)
{
    item.setFillColor(fill);
    item.setOpaquePainting(fill.alpha() == 255);
    item.update();
}

} // namespace quorvel

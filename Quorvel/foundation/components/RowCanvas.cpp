#include "Quorvel/foundation/components/RowCanvas.h"

#include "Quorvel/foundation/components/PaintedFill.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPainter>

#include <utility>

namespace quorvel {

RowCanvasPart::~RowCanvasPart()
{
    dropWatch();
    if (m_canvas)
        m_canvas->removePart(this);
}

void RowCanvasPart::leaveCanvas(RowCanvas *canvas)
{
    if (m_canvas != canvas)
        return;
    m_canvas = nullptr;
    dropWatch();
}

void RowCanvasPart::dropWatch()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_ancestorWatch))
        QObject::disconnect(connection);
    m_ancestorWatch.clear();
}

bool RowCanvasPart::findCanvas(QQuickItem *self)
{
    dropWatch();
    RowCanvas *found = nullptr;
    QQuickItem *item = self->parentItem();
    for (; item; item = item->parentItem()) {
        found = qobject_cast<RowCanvas *>(item);
        if (found)
            break;
    }
    // A positioner or an anchor moving an item in between moves this part too. Outside a canvas
    // nothing is watched: a part finds its canvas when completed or moved itself.
    const auto repaint = [this] { repaintCanvas(); };
    for (item = found ? self->parentItem() : nullptr; item && item != found; item = item->parentItem()) {
        m_ancestorWatch << QObject::connect(item, &QQuickItem::xChanged, self, repaint)
                        << QObject::connect(item, &QQuickItem::yChanged, self, repaint)
                        << QObject::connect(item, &QQuickItem::parentChanged, self, [this, self] { findCanvas(self); });
    }
    if (found == m_canvas)
        return false;
    if (m_canvas)
        m_canvas->removePart(this);
    m_canvas = found;
    if (m_canvas)
        m_canvas->addPart(this);
    return true;
}

void RowCanvasPart::repaintCanvas() const
{
    if (m_canvas)
        m_canvas->update();
}

RowCanvas::RowCanvas(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setPaintedFill(*this, m_fill);
}

RowCanvas::~RowCanvas()
{
    // The parts inside outlive the canvas by a moment while the row is taken down.
    const auto parts = std::exchange(m_parts, {});
    for (RowCanvasPart *part : parts)
        part->leaveCanvas(this);
}

void RowCanvas::setFill(const QColor &fill)
{
    if (!setIfChanged(m_fill, fill))
        return;
    setPaintedFill(*this, fill);
    emit fillChanged();
}

void RowCanvas::paint(QPainter *painter)
{
    if (!m_parts.isEmpty())
        paintParts(painter, this);
}

// Depth first in the order of the children, so a part drawn later lies above the ones before,
// as the items would.
void RowCanvas::paintParts(QPainter *painter, QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (!child->isVisible())
            continue;
        auto *part = dynamic_cast<RowCanvasPart *>(child);
        if (part && part->canvas() == this) {
            painter->save();
            painter->translate(child->mapToItem(this, QPointF(0, 0)));
            part->drawInCanvas(painter);
            painter->restore();
        }
        if (!qobject_cast<RowCanvas *>(child))
            paintParts(painter, child);
    }
}

void RowCanvas::addPart(RowCanvasPart *part)
{
    if (!m_parts.contains(part))
        m_parts.append(part);
    update();
}

void RowCanvas::removePart(RowCanvasPart *part)
{
    m_parts.removeAll(part);
    update();
}

} // namespace quorvel

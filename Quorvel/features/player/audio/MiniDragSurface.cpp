/*
 * Tells a click from a drag over the mini player, using the press position kept between the mouse
 * handlers. contains() cuts the button areas out of the item, so presses there never start either.
 */
#include "Quorvel/features/player/audio/MiniDragSurface.h"

#include <QMouseEvent>
#include <QQuickWindow>

#include <cmath>

namespace quorvel {

MiniDragSurface::MiniDragSurface(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

bool MiniDragSurface::inside(const QRectF &rect, const QPointF &point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

QRectF MiniDragSurface::closeRect() const
{
    // In a view 300 wide the corner spans x 272 to 300.
    return QRectF(std::max(width() - kCloseSide, 0.0), 0, kCloseSide, kCloseSide);
}

bool MiniDragSurface::contains(const QPointF &point) const
{
    if (!QQuickItem::contains(point))
        return false;
    for (const QRectF &button : kButtons) {
        if (inside(button, point))
            return false;
    }
    return !inside(closeRect(), point);
}

void MiniDragSurface::mousePressEvent(QMouseEvent *event)
{
    m_pressScene = event->scenePosition();
    m_pressLocal = event->position();
    // Cleared at the press as well, since a system move may keep the release from arriving here.
    m_dragging = false;
    event->accept();
}

void MiniDragSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressScene || m_dragging)
        return;
    const QPointF d = event->scenePosition() - *m_pressScene;
    // The straight distance counts: 2 px across and 2 down is about 2.8, still a click.
    if (std::hypot(d.x(), d.y()) < kDragDistance)
        return;
    m_dragging = true;
    emit dragStarted();
    if (QQuickWindow *w = window())
        w->startSystemMove();
}

void MiniDragSurface::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    // Read before the state is reset below.
    const bool click = m_pressScene && !m_dragging;
    m_pressScene.reset();
    m_dragging = false;
    if (click && (inside(kCover, m_pressLocal) || inside(kTitle, m_pressLocal)))
        emit restoreRequested();
}

} // namespace quorvel

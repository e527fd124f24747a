/*
 * Reads and moves a Flickable through its properties, answering zero, false or nothing once the
 * item is destroyed.
 */
#include "Quorvel/foundation/components/FlickableScrollTarget.h"

#include <QCursor>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

double FlickableScrollTarget::offset() const
{
    return m_flickable ? m_flickable->property("contentY").toDouble() : 0;
}

double FlickableScrollTarget::viewportHeight() const
{
    return m_flickable ? m_flickable->height() : 0;
}

double FlickableScrollTarget::contentHeight() const
{
    return m_flickable ? m_flickable->property("contentHeight").toDouble() : 0;
}

void FlickableScrollTarget::scrollTo(double y)
{
    if (!m_flickable)
        return;
    // Content shorter than the viewport gives a limit of 0, since std::clamp needs its bounds in
    // order. Content of 1000 in a viewport of 400 stops at 600.
    const double limit = std::max(0.0, contentHeight() - viewportHeight());
    m_flickable->setProperty("contentY", std::clamp(y, 0.0, limit));
}

void FlickableScrollTarget::layout()
{
    if (m_flickable)
        m_flickable->ensurePolished();
}

bool FlickableScrollTarget::isShown() const
{
    return m_flickable && m_flickable->window();
}

std::optional<QPointF> FlickableScrollTarget::pointer() const
{
    if (!m_flickable || !m_flickable->window())
        return std::nullopt;
    // The mapped point is relative to the viewport: y 50 at offset 200 is content y 250.
    const QPointF local = m_flickable->mapFromGlobal(QCursor::pos());
    return QPointF(local.x(), local.y() + offset());
}

} // namespace quorvel

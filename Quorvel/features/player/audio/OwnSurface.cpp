/*
 * Moves the item's children into a native child window and back as conditions change. Changes of
 * activity, window, visibility and size lead to refresh(), which compares what is wanted with what
 * exists and calls enter() or leave(). place() keeps the surface over the item, and runs after
 * each animation step of the window as well as on geometry changes.
 */
#include "Quorvel/features/player/audio/OwnSurface.h"

#include "Quorvel/features/player/audio/ShownTicker.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cmath>

namespace quorvel {

OwnSurface::OwnSurface(QQuickItem *parent) : QQuickItem(parent) {}

OwnSurface::~OwnSurface()
{
    // The children go back before the surface that holds them goes; they are this item's own.
    returnChildren();
    delete m_surface;
}

void OwnSurface::returnChildren()
{
    // The pointers are guarded: a child destroyed while it was away is skipped.
    for (const QPointer<QQuickItem> &child : std::as_const(m_moved)) {
        if (child)
            child->setParentItem(this);
    }
    m_moved.clear();
}

bool OwnSurface::helps(const QQuickWindow *window)
{
    if (!window || !window->rendererInterface() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    return QSGRendererInterface::isApiRhiBased(window->rendererInterface()->graphicsApi());
}

void OwnSurface::setActive(bool active)
{
    if (!setIfChanged(m_active, active))
        return;
    // Before the signal, so that a listener already finds `separate` up to date.
    refresh();
    emit activeChanged();
}

void OwnSurface::setOrigin(QQuickItem *origin)
{
    if (!setIfChanged(m_origin, origin))
        return;
    place();
    emit originChanged();
}

void OwnSurface::refresh()
{
    QQuickWindow *window = this->window();
    // Whatever moves this item draws a frame of the window: the surface follows there.
    if (watchWindow(m_window, window, this, [this] { refresh(); }) && window)
        connect(window, &QQuickWindow::afterAnimating, this, &OwnSurface::place);
    // An item without an area gets no surface; it enters once geometryChange() reports a size.
    const bool wanted = m_active && isVisible() && windowOnScreen(window) && width() > 0 && height() > 0
                        && helps(window);
    if (wanted && !m_surface)
        enter(window);
    else if (!wanted && m_surface)
        leave();
}

void OwnSurface::enter(QQuickWindow *window)
{
    m_surface = new QQuickWindow;
    m_surface->setFlags(Qt::Widget | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    m_surface->setColor(window->color());
    // As a child of the window the surface is positioned in the window's coordinates, which lets
    // place() use scene positions directly.
    m_surface->setParent(window);
    m_holder = new QQuickItem(m_surface->contentItem());
    // Needs the holder made above, and comes before show() so that the surface appears in its
    // place.
    place();
    m_surface->show();
    const QList<QQuickItem *> children = childItems();
    for (QQuickItem *child : children) {
        m_moved.append(child);
        child->setParentItem(m_holder);
    }
    emit separateChanged();
}

void OwnSurface::leave()
{
    // The children leave first: deleting the surface destroys its content item and the holder with
    // it. The deletion also clears the guarded pointer, so `separate` is false when the signal
    // goes out.
    returnChildren();
    m_holder = nullptr;
    delete m_surface;
    emit separateChanged();
}

void OwnSurface::place()
{
    const QPointF offset = m_origin ? mapToItem(m_origin, QPointF(0, 0)) : QPointF();
    if (offset != m_offset) {
        m_offset = offset;
        emit offsetChanged();
    }
    if (!m_surface)
        return;
    // The surface lies on whole pixels; the children keep their place within them.
    const QPointF scene = mapToScene(QPointF(0, 0));
    // An item 100 wide at x 10.4 gets a surface at 10 with the children 0.4 in, and a width of 101
    // so that the right edge is not cut. Rounding down keeps that remainder from being negative
    // left of 0 too.
    const QPoint at(int(std::floor(scene.x())), int(std::floor(scene.y())));
    const QPointF within = scene - QPointF(at);
    m_holder->setPosition(within);
    m_holder->setSize(size());
    const QRect geometry(at, QSize(int(std::ceil(width() + within.x())), int(std::ceil(height() + within.y()))));
    if (m_surface->geometry() != geometry)
        m_surface->setGeometry(geometry);
}

void OwnSurface::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        refresh();
}

void OwnSurface::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the size can change whether a surface is wanted; a mere move just needs place().
    if (newGeometry.size() != oldGeometry.size())
        refresh();
    place();
}

} // namespace quorvel

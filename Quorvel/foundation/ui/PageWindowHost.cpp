#include "Quorvel/foundation/ui/PageWindowHost.h"

#include "Quorvel/foundation/ui/ModalKeys.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>

namespace quorvel {

PageWindowHost::PageWindowHost(QObject *parent) : QObject(parent) {}

void PageWindowHost::setArea(QQuickItem *area)
{
    if (m_area == area)
        return;
    if (m_area)
        disconnect(m_area, nullptr, this, nullptr);
    m_area = area;
    if (area)
        connect(area, &QQuickItem::windowChanged, this, &PageWindowHost::watchWindow);
    emit areaChanged();
    watchWindow();
}

void PageWindowHost::watchWindow()
{
    QQuickWindow *window = m_area ? m_area->window() : nullptr;
    if (window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        for (const QMetaObject::Connection &connection : std::as_const(m_windowConnections))
            disconnect(connection);
        m_windowConnections.clear();
        m_window = window;
        m_surfaceGoing = false;
        if (window) {
            window->installEventFilter(this);
            m_windowConnections << connect(window, &QWindow::visibleChanged, this, &PageWindowHost::update)
                                << connect(window, &QObject::destroyed, this, &PageWindowHost::watchWindow);
        }
    }
    watchPopups();
}

void PageWindowHost::watchPopups()
{
    // A popup's item joins the overlay as the popup opens and shows while it is open; the
    // overlay is made with the window's first popup, and is one only once made (read after the
    // turn of the loop that adds it).
    for (const QMetaObject::Connection &connection : std::as_const(m_popupConnections))
        disconnect(connection);
    m_popupConnections.clear();
    m_overlay = QuickUi::overlayOf(m_window);
    if (m_window)
        m_popupConnections << connect(m_window->contentItem(), &QQuickItem::childrenChanged, this, &PageWindowHost::watchPopups,
                                      Qt::QueuedConnection);
    if (m_overlay) {
        m_popupConnections << connect(m_overlay, &QQuickItem::childrenChanged, this, &PageWindowHost::watchPopups);
        const QList<QQuickItem *> popups = m_overlay->childItems();
        for (QQuickItem *item : popups)
            m_popupConnections << connect(item, &QQuickItem::visibleChanged, this, &PageWindowHost::update);
    }
    update();
}

bool PageWindowHost::eventFilter(QObject *watched, QEvent *event)
{
    // The window's state is set before an expose event reaches it; a surface about to go is still
    // exposed while it is told.
    if (watched == m_window) {
        if (event->type() == QEvent::PlatformSurface) {
            m_surfaceGoing = static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                             == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed;
            update();
        } else if (event->type() == QEvent::Expose || event->type() == QEvent::Hide) {
            update();
        }
    }
    return QObject::eventFilter(watched, event);
}

bool PageWindowHost::covered() const
{
    QQuickItem *top = ModalKeys::topModalPopupItem(m_window);
    return top && m_area && !top->isAncestorOf(m_area);
}

void PageWindowHost::update()
{
    const bool shows = m_window && !m_surfaceGoing && m_window->isVisible() && m_window->isExposed() && !covered();
    if (setIfChanged(m_showsPage, shows))
        emit showsPageChanged();
}

} // namespace quorvel

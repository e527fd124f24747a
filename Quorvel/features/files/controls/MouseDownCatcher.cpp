#include "Quorvel/features/files/controls/MouseDownCatcher.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace quorvel {

namespace {

// The shown popup (a menu, a popover, a modal sheet's dimmer) a press lands on: popups draw in
// the window's overlay, above every other item, so the press is theirs.
QQuickItem *popupAt(QQuickWindow *window, const QPointF &scenePosition)
{
    const auto layers = window->contentItem()->childItems();
    for (QQuickItem *layer : layers) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        const auto popups = layer->childItems();
        for (auto it = popups.crbegin(); it != popups.crend(); ++it) {
            if ((*it)->isVisible() && (*it)->contains((*it)->mapFromScene(scenePosition)))
                return *it;
        }
    }
    return nullptr;
}

} // namespace

MouseDownCatcher::MouseDownCatcher(QQuickItem *parent) : QQuickItem(parent) {}

MouseDownCatcher::~MouseDownCatcher()
{
    if (m_monitored)
        QCoreApplication::instance()->removeEventFilter(this);
}

void MouseDownCatcher::setIgnoreBox(WeakViewBox *box)
{
    if (setIfChanged(m_ignoreBox, box))
        emit ignoreBoxChanged();
}

void MouseDownCatcher::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange)
        monitor(data.window);
}

void MouseDownCatcher::monitor(QQuickWindow *window)
{
    if (m_monitored == window)
        return;
    // The application's filter sees a window's presses before any filter of the window does:
    // Qt Quick's popup layer filters the window once a popup has been shown and keeps presses
    // from the window's filters installed before it.
    if (!m_monitored && window)
        QCoreApplication::instance()->installEventFilter(this);
    else if (m_monitored && !window)
        QCoreApplication::instance()->removeEventFilter(this);
    m_monitored = window;
    emit monitoringChanged();
}

bool MouseDownCatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_monitored && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            handlePress(press->scenePosition());
    }
    return false;
}

void MouseDownCatcher::handlePress(const QPointF &scenePosition)
{
    if (contains(mapFromScene(scenePosition))) {
        // A popup over the catcher takes the press (unless the catcher is in that popup).
        QQuickItem *popup = popupAt(m_monitored, scenePosition);
        if (!popup || popup->isAncestorOf(this))
            emit mouseDown();
        return;
    }
    if (QQuickItem *ignored = m_ignoreBox ? m_ignoreBox->view() : nullptr) {
        if (ignored->window() == window() && ignored->contains(ignored->mapFromScene(scenePosition)))
            return;
    }
    emit mouseDownOutside();
}

} // namespace quorvel

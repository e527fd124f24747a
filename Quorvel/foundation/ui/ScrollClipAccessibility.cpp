#include "Quorvel/foundation/ui/ScrollClipAccessibility.h"

#include "Quorvel/foundation/ui/SignalRelay.h"
#include "Quorvel/foundation/ui/WindowAccessibility.h"

#include <QAccessible>
#include <QMetaProperty>
#include <QQuickWindow>

namespace quorvel {

namespace {

QRectF sceneRectOf(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// What of the area can be seen: its own rectangle, cut by every item above it that clips.
QRectF seenRect(const QQuickItem *area)
{
    QRectF seen = sceneRectOf(area);
    for (const QQuickItem *at = area->parentItem(); at; at = at->parentItem()) {
        if (at->clip())
            seen &= sceneRectOf(at);
    }
    return seen;
}

bool holds(const QQuickItem *item, const QQuickItem *inner)
{
    for (const QQuickItem *at = inner; at; at = at->parentItem()) {
        if (at == item)
            return true;
    }
    return false;
}

} // namespace

ScrollClipAccessibility::ScrollClipAccessibility(QObject *parent) : QObject(parent) {}

// The items go with the view that made this: nothing is put back on the bus.
ScrollClipAccessibility::~ScrollClipAccessibility()
{
    disconnectAll();
}

void ScrollClipAccessibility::setFlickable(QQuickItem *flickable)
{
    if (m_flickable == flickable)
        return;
    disconnectAll();
    showAll();
    m_flickable = flickable;
    if (flickable) {
        // The Flickable's own signals (its class has no public header), through relays that go
        // with their owner.
        m_relays = new QObject(this);
        for (const char *name : {"contentX", "contentY", "contentWidth", "contentHeight"}) {
            const int index = flickable->metaObject()->indexOfProperty(name);
            const QMetaProperty property = index >= 0 ? flickable->metaObject()->property(index) : QMetaProperty();
            if (property.hasNotifySignal())
                SignalRelay::connect(flickable, property.notifySignal().methodSignature().constData(), m_relays,
                                     [this](const QVariant &) { schedule(); });
        }
        m_connections << connect(flickable, &QQuickItem::widthChanged, this, &ScrollClipAccessibility::schedule);
        m_connections << connect(flickable, &QQuickItem::heightChanged, this, &ScrollClipAccessibility::schedule);
        m_connections << connect(flickable, &QQuickItem::visibleChanged, this, &ScrollClipAccessibility::schedule);
        m_connections << connect(flickable, &QQuickItem::windowChanged, this, &ScrollClipAccessibility::followWindow);
        m_connections << connect(flickable, &QObject::destroyed, this, [this] { m_hidden.clear(); });
        followWindow();
        schedule();
    }
    emit flickableChanged();
}

void ScrollClipAccessibility::disconnectAll()
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    disconnect(m_focusConnection);
    delete m_relays.data();
}

void ScrollClipAccessibility::followWindow()
{
    disconnect(m_focusConnection);
    if (QQuickWindow *window = m_flickable ? m_flickable->window() : nullptr)
        m_focusConnection =
            connect(window, &QQuickWindow::activeFocusItemChanged, this, &ScrollClipAccessibility::focusMoved);
    schedule();
}

void ScrollClipAccessibility::schedule()
{
    if (std::exchange(m_scheduled, true))
        return;
    // Once the move has been laid out (a scroll moves the content before its children settle).
    QMetaObject::invokeMethod(this, [this] {
        m_scheduled = false;
        update();
    }, Qt::QueuedConnection);
}

// The item the keys reach is told at once, even where the area has not scrolled it into sight
// yet: a screen reader announces what has the focus.
void ScrollClipAccessibility::focusMoved()
{
    QQuickWindow *window = m_flickable ? m_flickable->window() : nullptr;
    QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    if (!focused)
        return;
    bool shownNow = false;
    for (const QPointer<QQuickItem> &hidden : QList(m_hidden)) {
        if (hidden && holds(hidden, focused)) {
            show(hidden);
            shownNow = true;
        }
    }
    if (shownNow) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
    schedule();
}

void ScrollClipAccessibility::update()
{
    QQuickItem *content = m_flickable ? m_flickable->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content || !m_flickable->isVisible() || !m_flickable->window()) {
        showAll();
        return;
    }
    const QRectF seen = seenRect(m_flickable);
    QQuickItem *focused = m_flickable->window()->activeFocusItem();
    QList<QQuickItem *> queue = content->childItems();
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        // A hidden item is off the bus already, and so is all below it.
        if (!item->isVisible())
            continue;
        queue.append(item->childItems());
        QObject *attached = WindowAccessibility::attachedAccessible(item);
        const QRectF place = sceneRectOf(item);
        if (!attached || place.isEmpty())
            continue;
        const bool ours = m_hidden.contains(item);
        const bool outside = !seen.intersects(place) && !holds(item, focused);
        if (ours && !outside)
            show(item);
        else if (!ours && outside && !attached->property("ignored").toBool())
            hide(item);
    }
}

void ScrollClipAccessibility::hide(QQuickItem *item)
{
    QObject *attached = WindowAccessibility::attachedAccessible(item);
    if (!attached)
        return;
    // Told while it is still on the bus, so that a screen reader can find what it hears of.
    QAccessibleEvent event(item, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
    attached->setProperty("ignored", true);
    m_hidden << item;
}

void ScrollClipAccessibility::show(QQuickItem *item)
{
    m_hidden.removeAll(item);
    QObject *attached = WindowAccessibility::attachedAccessible(item);
    if (!attached)
        return;
    attached->setProperty("ignored", false);
    QAccessibleEvent event(item, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

void ScrollClipAccessibility::showAll()
{
    const QList<QPointer<QQuickItem>> hidden = std::exchange(m_hidden, {});
    for (const QPointer<QQuickItem> &item : hidden) {
        if (item)
            show(item);
    }
}

} // namespace quorvel

/*
 * Keeps the accessible objects of a flickable's items marked as ignored while the items lie
 * outside its viewport, and clears the mark when they return. Scrolling, resizing and changes in
 * the item tree only start a timer; its timeout runs `update()`, which walks the visible items and
 * rebuilds the list of objects marked here. That list separates these marks from ones a view set
 * itself, which stay untouched.
 */
#include "Quorvel/foundation/components/ScrolledOutOfSight.h"

namespace quorvel {

namespace {

// The item's `Accessible` attached object (made as a child of the item when a view names its
// role or name), or none.
QObject *accessibleOf(QQuickItem *item)
{
    const QObjectList children = item->children();
    for (QObject *child : children) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

} // namespace

ScrolledOutOfSight::ScrolledOutOfSight(QObject *parent) : QObject(parent)
{
    // Zero interval and single shot: a burst of changes restarts the same timer and ends in one
    // pass, once control is back in the event loop.
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &ScrolledOutOfSight::update);
}

ScrolledOutOfSight::~ScrolledOutOfSight()
{
    restoreAll();
}

void ScrolledOutOfSight::setFlickable(QQuickItem *flickable)
{
    if (m_flickable == flickable)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    for (const QList<QMetaObject::Connection> &connections : std::as_const(m_watched))
        for (const QMetaObject::Connection &connection : connections)
            disconnect(connection);
    m_watched.clear();
    // Marks on the old flickable's items must be cleared here, as later passes walk only the new
    // one.
    restoreAll();
    m_flickable = flickable;
    if (flickable) {
        const auto later = [this] { m_pending.start(); };
        // Looked up by name because a plain QQuickItem lacks these signals; one that isn't found
        // is skipped.
        for (const char *signal : {"contentXChanged()", "contentYChanged()", "contentHeightChanged()", "contentWidthChanged()"}) {
            const int index = flickable->metaObject()->indexOfSignal(signal);
            if (index >= 0)
                m_connections << connect(flickable, flickable->metaObject()->method(index), &m_pending,
                                         m_pending.metaObject()->method(m_pending.metaObject()->indexOfSlot("start()")));
        }
        m_connections << connect(flickable, &QQuickItem::widthChanged, this, later)
                      << connect(flickable, &QQuickItem::heightChanged, this, later)
                      << connect(flickable, &QQuickItem::visibleChanged, this, later);
    }
    emit flickableChanged();
    m_pending.start();
}

void ScrolledOutOfSight::update()
{
    QQuickItem *content = m_flickable ? qvariant_cast<QQuickItem *>(m_flickable->property("contentItem")) : nullptr;
    if (!content) {
        restoreAll();
        return;
    }
    watch(content);
    const QRectF sight(0, 0, m_flickable->width(), m_flickable->height());
    QList<QPointer<QObject>> hidden;
    for (QQuickItem *child : content->childItems())
        visit(child, sight, hidden);
    // Those back in sight say their names again.
    for (const QPointer<QObject> &accessible : std::as_const(m_hidden)) {
        // An item that turned invisible isn't visited, so it is missing from `hidden` and loses
        // its mark here too.
        if (accessible && !hidden.contains(accessible))
            accessible->setProperty("ignored", false);
    }
    m_hidden = hidden;
}

void ScrolledOutOfSight::watch(QQuickItem *item)
{
    // Items made later (a loader's page, a repeater's rows) and moved by their layout: read anew.
    if (m_watched.contains(item))
        return;
    // The entry goes with its item, so a new item at the same address isn't taken for one already
    // watched.
    m_watched.insert(item, {connect(item, &QQuickItem::childrenChanged, &m_pending, qOverload<>(&QTimer::start)),
                            connect(item, &QQuickItem::heightChanged, &m_pending, qOverload<>(&QTimer::start)),
                            connect(item, &QObject::destroyed, this, [this, item] { m_watched.remove(item); })});
}

void ScrolledOutOfSight::visit(QQuickItem *item, const QRectF &sight, QList<QPointer<QObject>> &hidden)
{
    if (!item->isVisible())
        return;
    if (!item->childItems().isEmpty())
        watch(item);
    if (QObject *accessible = accessibleOf(item)) {
        const QRectF place = item->mapRectToItem(m_flickable, QRectF(0, 0, item->width(), item->height()));
        // Touching an edge isn't enough: in a viewport 200 high, a row at y = 200 is out and one
        // at y = 199 is in. An empty rectangle never intersects, so an item without size is judged
        // by its top left corner.
        const bool out = !place.intersects(sight) && !(place.isEmpty() && sight.contains(place.topLeft()));
        const bool ours = m_hidden.contains(accessible);
        // A mark set by an earlier pass must be listed again, or `update()` would clear it while
        // the item is still out of sight.
        if (out && (ours || !accessible->property("ignored").toBool())) {
            accessible->setProperty("ignored", true);
            hidden.append(accessible);
        }
    }
    for (QQuickItem *child : item->childItems())
        visit(child, sight, hidden);
}

void ScrolledOutOfSight::restoreAll()
{
    for (const QPointer<QObject> &accessible : std::as_const(m_hidden)) {
        if (accessible)
            accessible->setProperty("ignored", false);
    }
    m_hidden.clear();
}

} // namespace quorvel

/*
 * Finds the Flickable around this item, gives it to the screen as a scroll target and passes its
 * offset on in batches. Setting the view, completion and scene or parent changes each try the
 * installation, because the view, the window and the Flickable may arrive in any order. Once
 * installed, scrolling and height changes queue a report, which a polish and a zero timer race to
 * deliver.
 */
#include "Quorvel/features/files/list/ScrollOffsetObserver.h"

#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QCursor>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

namespace quorvel {

namespace {

QQuickItem *enclosingFlickable(QQuickItem *item)
{
    for (QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem())
        if (up->inherits("QQuickFlickable"))
            return up;
    return nullptr;
}

} // namespace

ScrollOffsetObserver::ScrollOffsetObserver(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void ScrollOffsetObserver::setView(FilesView *view)
{
    if (!setIfChanged(m_view, view))
        return;
    emit viewChanged();
    // With a target already made only the screen is new, so the Flickable's signals are not
    // connected a second time.
    if (m_target)
        handOver();
    else
        install();
}

void ScrollOffsetObserver::handOver()
{
    if (!m_view || !m_target)
        return;
    m_view->resolveScrollTarget(m_target);
    // The closure given to the screen owns nothing: once the target is gone it yields nullopt.
    const std::weak_ptr<FlickableScrollTarget> weak = m_target;
    m_view->selection()->marqueeScroller().pointer = [weak] {
        const auto target = weak.lock();
        return target ? target->pointer() : std::nullopt;
    };
    scheduleReport();
}

void ScrollOffsetObserver::componentComplete()
{
    QQuickItem::componentComplete();
    install();
}

void ScrollOffsetObserver::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemParentHasChanged)
        install();
}

void ScrollOffsetObserver::install()
{
    // m_flickable goes null when its Flickable is destroyed, so a later trigger can install on
    // another one.
    if (m_flickable || !window() || !m_view)
        return;
    QQuickItem *flickable = enclosingFlickable(this);
    if (!flickable)
        return;
    m_flickable = flickable;
    m_target = std::make_shared<FlickableScrollTarget>(flickable);
    QObject::connect(flickable, &QQuickItem::heightChanged, this, &ScrollOffsetObserver::scheduleReport);
    // contentY has no typed signal in the public API: connected by name.
    const QMetaObject *flickableMeta = flickable->metaObject();
    // The lookup of scheduleReport() by name works because it is Q_INVOKABLE; otherwise the index
    // is -1 and scrolling goes unreported.
    const int signal = flickableMeta->indexOfSignal("contentYChanged()");
    const int slot = metaObject()->indexOfMethod("scheduleReport()");
    if (signal >= 0 && slot >= 0)
        QObject::connect(flickable, flickableMeta->method(signal), this, metaObject()->method(slot));
    handOver();
}

void ScrollOffsetObserver::scheduleReport()
{
    if (m_notifyPending)
        return;
    m_notifyPending = true;
    polish();
    QTimer::singleShot(0, this, &ScrollOffsetObserver::report);
}

void ScrollOffsetObserver::updatePolish()
{
    QQuickItem::updatePolish();
    report();
}

void ScrollOffsetObserver::report()
{
    // The later of polish and timer stops here. The offset is read only now, so three moves in one
    // turn give one report, of the last position.
    if (!m_notifyPending)
        return;
    m_notifyPending = false;
    if (m_view && m_target)
        m_view->bodies()->reportOffset(m_target->offset());
}

FilesView *ScrollOffsetObserver::view() const
{
    return m_view;
}

} // namespace quorvel

/*
 * Carries a list's scroll position across a reload. beginLoading captures the offset, and
 * endLoading or a newly attached list starts the restore, which scrolls once on the next event
 * loop turn and again after settleDelay. From capture to the second pass m_pendingRestore stays
 * set, and offsets reported meanwhile are ignored.
 */
#include "Quorvel/features/sharelist/ShareScrollMemory.h"

#include "Quorvel/foundation/components/FlickableScrollTarget.h"

#include <QTimer>

#include <algorithm>

namespace quorvel {

void ShareScrollMemory::noteOffset(double y)
{
    // Otherwise a report from the list being rebuilt, such as 0, would replace the offset still to
    // be restored.
    if (!m_pendingRestore)
        m_offset = std::max(y, 0.0);
}

void ShareScrollMemory::attachList(QQuickItem *flickable)
{
    attach(flickable ? std::make_shared<FlickableScrollTarget>(flickable) : nullptr);
}

void ShareScrollMemory::attach(std::shared_ptr<ScrollTarget> target)
{
    m_attached = target;
    m_scrollView = target;
    scheduleRestore();
}

void ShareScrollMemory::beginLoading()
{
    m_isLoading = true;
    const std::shared_ptr<ScrollTarget> view = m_scrollView.lock();
    if (!view || !view->isShown()) {
        // Nothing to come back to.
        m_pendingRestore = false;
        return;
    }
    m_offset = std::max(view->offset(), 0.0);
    m_pendingRestore = true;
}

void ShareScrollMemory::endLoading()
{
    m_isLoading = false;
    scheduleRestore();
}

void ShareScrollMemory::scheduleRestore()
{
    // During a load nothing is queued; endLoading calls here again.
    if (m_isLoading || !m_pendingRestore || m_restoreScheduled)
        return;
    const std::shared_ptr<ScrollTarget> view = m_scrollView.lock();
    // The restore stays pending, so attach can pick it up with the next list.
    if (!view)
        return;
    m_restoreScheduled = true;
    QPointer<ShareScrollMemory> self(this);
    std::weak_ptr<ScrollTarget> weak = view;
    QTimer::singleShot(0, this, [self, weak] {
        if (!self)
            return;
        // Cleared before the pass, so a pass that gives up doesn't block later requests.
        self->m_restoreScheduled = false;
        if (const std::shared_ptr<ScrollTarget> target = self->restorePass(weak))
            self->scheduleSettleRestore(target);
    });
}

void ShareScrollMemory::scheduleSettleRestore(const std::shared_ptr<ScrollTarget> &view)
{
    if (m_settleRestoreScheduled)
        return;
    m_settleRestoreScheduled = true;
    QPointer<ShareScrollMemory> self(this);
    std::weak_ptr<ScrollTarget> weak = view;
    QTimer::singleShot(settleDelay, this, [self, weak] {
        if (!self)
            return;
        self->m_settleRestoreScheduled = false;
        // With 900 saved and a list that now ends at 400, m_offset becomes 400. If a new load has
        // begun, the pass returns null and the restore stays pending for endLoading.
        if (const std::shared_ptr<ScrollTarget> target = self->restorePass(weak)) {
            // Where the list could go: a shorter list stops earlier.
            self->m_offset = std::max(target->offset(), 0.0);
            self->m_pendingRestore = false;
        }
    });
}

std::shared_ptr<ScrollTarget> ShareScrollMemory::restorePass(const std::weak_ptr<ScrollTarget> &view)
{
    const std::shared_ptr<ScrollTarget> target = view.lock();
    // A list replaced meanwhile gets the restore when it attaches.
    if (!target || target != m_scrollView.lock() || !m_pendingRestore || m_isLoading)
        return nullptr;
    target->layout();
    target->scrollTo(m_offset);
    return target;
}

} // namespace quorvel

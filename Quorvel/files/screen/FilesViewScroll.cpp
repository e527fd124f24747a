// FilesView: the directory scroll memory, its hooks and the back-to-top switch, and the marquee
// auto-scroller.
#include "Quorvel/files/screen/FilesView.h"

#include "Quorvel/files/model/FilesViewModel.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

// ---- the screen's side

FilesView::ScrollKey FilesView::scrollMemoryKey(const QString &directoryId) const
{
    // The key holds the pane, folder and view mode, so a grid offset is not applied to a list. A
    // search result adds its ID and page, which gives pages 1 and 2 of one search separate
    // offsets.
    const FilesViewModel &pane = *m_model;
    ScrollKey key;
    key.modelID = &pane;
    key.directoryID = directoryId;
    key.viewMode = pane.viewMode() == czk::FileListViewMode::grid ? QStringLiteral("grid") : QStringLiteral("list");
    if (pane.isSearchResult()) {
        key.searchID = pane.searchScrollID();
        key.searchPage = pane.page();
    }
    return key;
}

void FilesView::installDirectoryScrollHooks()
{
    // Repeated calls for the same model do nothing. After a switch the former model loses its
    // hooks first, otherwise its navigation would still reach this view's memory.
    if (m_directoryCaptureOwner == m_model)
        return;
    if (m_directoryCaptureOwner) {
        m_directoryCaptureOwner->willNavigateDirectory = nullptr;
        m_directoryCaptureOwner->directoryContentDidChange = nullptr;
    }
    m_directoryCaptureOwner = m_model;
    if (!m_model)
        return;
    // The model stores these closures, so they hold weak references; once the pane, memory or view
    // is gone, a hook that needs it does nothing.
    QPointer<FilesViewModel> pane = m_model;
    std::weak_ptr<DirectoryScrollMemory> memory = m_directoryScrollMemory;
    QPointer<FilesView> self(this);
    m_model->willNavigateDirectory = [pane, memory, self](const QString &directoryId) {
        const auto live = memory.lock();
        if (pane && live && self)
            live->captureOffset(self->scrollMemoryKey(directoryId));
    };
    m_model->directoryContentDidChange = [pane, memory](const QString &directoryId) {
        if (const auto live = memory.lock(); pane && live)
            live->forgetDirectory(pane.data(), directoryId);
    };
}

void FilesView::resolveScrollTarget(std::shared_ptr<ScrollTarget> target)
{
    m_scrollTarget = std::move(target);
    // The marquee scroller and the scroll memory must work on the same list, so the new target is
    // handed over before activation.
    m_marqueeScroller->scrollView = m_scrollTarget;
    activateScrollMemory();
}

void FilesView::activateScrollMemory()
{
    // A list that went away (its body was replaced) is bound no more.
    if (!m_scrollTarget || !m_scrollTarget->isShown())
        return;
    const FilesViewModel &pane = *m_model;
    // With 100 of 250 items loaded in an unpaged list this is true, and performRestore may then
    // wait for further items before it accepts a short scroll.
    const bool more = !pane.usesPagedLists() && pane.items().size() < pane.totalCount();
    m_directoryScrollMemory->activate(m_scrollTarget, scrollMemoryKey(pane.currentDirectoryId()), pane.isLoading(),
                                      more);
}

void FilesView::reportOffset(double offset)
{
    const double viewport = m_scrollTarget ? m_scrollTarget->viewportHeight() : 0;
    if (m_model->viewMode() == czk::FileListViewMode::grid)
        gridScrollOffsetDidChange(offset, viewport);
    else
        listScrollOffsetDidChange(offset, viewport);
}

void FilesView::setShowBackToTop(bool show)
{
    if (m_showBackToTop == show)
        return;
    m_showBackToTop = show;
    emit showBackToTopChanged();
}

// ---- the memory

void FilesView::DirectoryScrollMemory::recordOffset(double offset, const Key &key)
{
    // A newly shown list can report 0 before its restore has run; recording that would destroy the
    // saved offset. Keys that are inactive or frozen by captureOffset are skipped for the same
    // reason.
    if (activeKey != key || frozenKey == key || pendingRestoreKey == key)
        return;
    offsets[key] = std::max(0.0, offset);
}

void FilesView::DirectoryScrollMemory::activate(const std::shared_ptr<ScrollTarget> &view, const Key &key,
                                                bool loading, bool more)
{
    // Only a new list or key arms a restore. Calls for the same pair just refresh the two flags
    // and retry a restore still pending, so a settled list is not pulled back while the user
    // scrolls.
    if (!(scrollView.lock() == view && activeKey == key)) {
        const std::optional<Key> previous = activeKey;
        scrollView = view;
        activeKey = key;
        pendingRestoreKey = key;
        // Leaving a key ends its freeze, so its offsets can be recorded again on a later visit.
        if (frozenKey == previous)
            frozenKey.reset();
    }
    isLoading = loading;
    hasMore = more;
    scheduleRestore();
}

void FilesView::DirectoryScrollMemory::scheduleRestore()
{
    const std::shared_ptr<ScrollTarget> view = scrollView.lock();
    // At most one zero-delay timer is outstanding. While loading, nothing is queued; the activate
    // call that reports the end of loading comes through here again.
    if (restoreScheduled || isLoading || !view || !activeKey || pendingRestoreKey != activeKey)
        return;
    restoreScheduled = true;
    std::weak_ptr<DirectoryScrollMemory> self = weak_from_this();
    std::weak_ptr<ScrollTarget> weakView = view;
    const Key key = *activeKey;
    QTimer::singleShot(0, [self, key, weakView] {
        if (const auto memory = self.lock())
            memory->performRestore(key, weakView);
    });
}

bool FilesView::DirectoryScrollMemory::mayRun(const Key &key, const std::shared_ptr<ScrollTarget> &view) const
{
    return view && view == scrollView.lock() && activeKey == key && pendingRestoreKey == key && !isLoading;
}

void FilesView::DirectoryScrollMemory::performRestore(const Key &key, const std::weak_ptr<ScrollTarget> &weakView)
{
    // Cleared before the check, since scheduleRestore refuses to queue while it is set. If the
    // list or key changed during the wait, the retry below uses the current pair.
    restoreScheduled = false;
    const std::shared_ptr<ScrollTarget> view = weakView.lock();
    if (!mayRun(key, view)) {
        scheduleRestore();
        return;
    }
    view->layout();
    const double target = offsets.value(key, 0);
    view->scrollTo(target);
    const double reached = view->offset();
    // Saved 1200, reached 700, more items to come: 1200 > 701, so the restore stays pending for
    // the next activate. Without more items, 700 is accepted and goes on to the settle pass. The 1
    // absorbs rounding.
    if (target > std::max(reached, 0.0) + 1 && hasMore)
        return;
    scheduleSettle(key, view, target);
}

void FilesView::DirectoryScrollMemory::scheduleSettle(const Key &key, const std::weak_ptr<ScrollTarget> &view,
                                                      double target)
{
    // A request made during the wait is dropped. If the waiting pass turns out to be stale,
    // performSettle calls scheduleRestore for the current key instead.
    if (settleRestoreScheduled)
        return;
    settleRestoreScheduled = true;
    std::weak_ptr<DirectoryScrollMemory> self = weak_from_this();
    QTimer::singleShot(settleDelay, [self, key, view, target] {
        if (const auto memory = self.lock())
            memory->performSettle(key, view, target);
    });
}

void FilesView::DirectoryScrollMemory::performSettle(const Key &key, const std::weak_ptr<ScrollTarget> &weakView,
                                                     double target)
{
    settleRestoreScheduled = false;
    const std::shared_ptr<ScrollTarget> view = weakView.lock();
    if (!mayRun(key, view)) {
        scheduleRestore();
        return;
    }
    view->layout();
    view->scrollTo(target);
    // Stores the offset really reached, which may be below the target. The pending key is cleared
    // last, so recordOffset still ignores reports made during scrollTo.
    offsets[key] = std::max(0.0, view->offset());
    pendingRestoreKey.reset();
}

void FilesView::DirectoryScrollMemory::captureOffset(const Key &key)
{
    const std::shared_ptr<ScrollTarget> view = scrollView.lock();
    if (activeKey != key || !view)
        return;
    offsets[key] = std::max(0.0, view->offset());
    // From here until the next change of key or list, recordOffset ignores this key, so reports
    // from the outgoing list can't replace the captured value.
    frozenKey = key;
    if (pendingRestoreKey == key)
        pendingRestoreKey.reset();
}

void FilesView::DirectoryScrollMemory::forgetDirectory(const void *modelID, const QString &directoryID)
{
    const auto matches = [&](const Key &key) {
        // The view mode is not compared, so both the grid and list offsets go; search results keep
        // theirs.
        return key.modelID == modelID && key.directoryID == directoryID && !key.searchID;
    };
    for (auto it = offsets.begin(); it != offsets.end();)
        it = matches(it.key()) ? offsets.erase(it) : std::next(it);
    if (activeKey && matches(*activeKey)) {
        // Erasing the offset is not enough: a queued settle carries its target by value. Without a
        // pending key, mayRun refuses it and the list stays at the top.
        pendingRestoreKey.reset();
        if (const auto view = scrollView.lock())
            view->scrollTo(0);
    }
}

// ---- the auto-scroller

FilesView::MarqueeAutoScroller::~MarqueeAutoScroller()
{
    stop();
}

void FilesView::MarqueeAutoScroller::begin(QPointF from, std::function<void(const QRectF &)> applyRect)
{
    start = from;
    apply = std::move(applyRect);
    // Calling begin during a running drag replaces the start point and callback but keeps the one
    // timer.
    if (timer)
        return;
    timer = std::make_unique<QTimer>();
    timer->setInterval(kInterval);
    // The timer belongs to the scroller and dies with it; its ticks never outlive it.
    QObject::connect(timer.get(), &QTimer::timeout, [this] { tick(); });
    timer->start();
}

void FilesView::MarqueeAutoScroller::stop()
{
    if (timer) {
        timer->stop();
        // Stopping may happen inside the timer's own tick: it goes at the next turn.
        timer.release()->deleteLater();
    }
    apply = nullptr;
}

double FilesView::MarqueeAutoScroller::step(double pointerY, double top, double height)
{
    // The sign gives the direction and the size grows with depth in the edge band: 10 units deep
    // gives 10 * 0.35 + 4 = 7.5, unless kMaxStep is lower. If the viewport is so short that the
    // bands overlap, the bottom one wins.
    const double bottom = top + height;
    if (pointerY > bottom - kEdgeBand) {
        const double depth = pointerY - (bottom - kEdgeBand);
        return std::min(depth * 0.35 + 4, kMaxStep);
    }
    if (pointerY < top + kEdgeBand) {
        const double depth = (top + kEdgeBand) - pointerY;
        return -std::min(depth * 0.35 + 4, kMaxStep);
    }
    return 0;
}

void FilesView::MarqueeAutoScroller::tick()
{
    const std::shared_ptr<ScrollTarget> view = scrollView.lock();
    // A lost or hidden list ends the scrolling for good, while a missing pointer position below
    // only skips this tick.
    if (!view || !view->isShown()) {
        stop();
        return;
    }
    const std::optional<QPointF> p = pointer ? pointer() : std::nullopt;
    if (!p)
        return;
    const double top = view->offset();
    const double height = view->viewportHeight();
    const double delta = step(p->y(), top, height);
    if (delta == 0)
        return;
    // Content 1000 high in a viewport of 400 ends at 600, so 595 + 7.5 becomes 600. Content
    // shorter than the viewport gives 0, not a negative limit.
    const double target = std::min(std::max(0.0, top + delta), std::max(0.0, view->contentHeight() - height));
    if (target == top)
        return;
    view->scrollTo(target);
    // The pointer is compared with the scroll offset, so it is in content coordinates and the
    // scroll has moved it. Reading it again makes the selection rectangle reach the newly shown
    // rows.
    const std::optional<QPointF> q = pointer ? pointer() : std::nullopt;
    if (q && apply)
        apply(czk::MarqueeSelection::rect(start, *q));
}

} // namespace quorvel

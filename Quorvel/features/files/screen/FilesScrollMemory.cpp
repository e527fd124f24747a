// FilesScrollMemory: the directory scroll memory, its hooks on the pane and the back-to-top
// switch.
#include "Quorvel/features/files/screen/FilesScrollMemory.h"

#include <cmath>

#include "Quorvel/features/files/model/FilesViewModel.h"

#include <QTimer>

#include <algorithm>

namespace quorvel {

FilesScrollMemory::FilesScrollMemory(QObject *parent)
    : FilesScreenPart(parent), m_memory(std::make_shared<DirectoryScrollMemory>())
{
}

FilesScrollMemory::~FilesScrollMemory()
{
    // The hooks are callables stored in the pane rather than signal connections, so QObject's own
    // cleanup would leave them set.
    releaseDirectoryHooks();
}

void FilesScrollMemory::paneDidChange(FilesViewModel *pane)
{
    // Comes before the relays and also runs for no pane, since the previous pane's hooks have to
    // be taken back in that case too.
    installDirectoryScrollHooks();
    // The memory follows what the list shows: the folder, its loading, the pages below the
    // first, the view mode and the search page.
    if (pane)
        relay(pane,
              {&FilesViewModel::currentDirectoryIdChanged, &FilesViewModel::isLoadingChanged,
               &FilesViewModel::itemsChanged, &FilesViewModel::pageChanged},
              this, &FilesScrollMemory::activateScrollMemory);
    if (pane)
        relay(pane->sorting(), {&FilesSorting::viewModeChanged}, this, &FilesScrollMemory::activateScrollMemory);
    if (pane)
        relay(pane->search(), {&FilesSearch::isSearchResultChanged}, this, &FilesScrollMemory::activateScrollMemory);
    if (pane)
        relay(pane->search()->results(), {&FilesSearchResults::scrollIDChanged}, this,
              &FilesScrollMemory::activateScrollMemory);
}

// Needs a pane. The pane's address is part of the key, so two panes showing the same folder keep
// separate offsets.
FilesScrollMemory::ScrollKey FilesScrollMemory::scrollMemoryKey(const QString &directoryId) const
{
    const FilesViewModel &pane = *m_pane;
    ScrollKey key;
    key.modelID = &pane;
    key.directoryID = directoryId;
    key.viewMode = pane.sorting()->viewMode() == czk::FileListViewMode::grid ? QStringLiteral("grid") : QStringLiteral("list");
    // Outside a search both fields stay empty, so a folder has one key per view mode whatever its
    // page number; forgetDirectory tells folder keys from search keys by the empty searchID.
    if (pane.search()->isSearchResult()) {
        key.searchID = pane.search()->results()->scrollID();
        key.searchPage = pane.page();
    }
    return key;
}

void FilesScrollMemory::releaseDirectoryHooks()
{
    if (m_captureOwner) {
        m_captureOwner->willNavigateDirectory = nullptr;
        m_captureOwner->directoryContentDidChange = nullptr;
    }
    m_captureOwner = nullptr;
}

void FilesScrollMemory::installDirectoryScrollHooks()
{
    // Both pointers become null when their pane is destroyed, so a pane already gone is never
    // written to here or in releaseDirectoryHooks.
    if (m_captureOwner == m_pane)
        return;
    releaseDirectoryHooks();
    m_captureOwner = m_pane;
    if (!m_pane)
        return;
    // The pane holds the hooks and may outlive this part, so they keep only weak references and do
    // nothing once the memory or the part is gone.
    QPointer<FilesViewModel> pane = m_pane;
    std::weak_ptr<DirectoryScrollMemory> memory = m_memory;
    QPointer<FilesScrollMemory> self(this);
    m_pane->willNavigateDirectory = [pane, memory, self](const QString &directoryId) {
        const auto live = memory.lock();
        if (pane && live && self)
            live->captureOffset(self->scrollMemoryKey(directoryId));
    };
    m_pane->directoryContentDidChange = [pane, memory](const QString &directoryId) {
        if (const auto live = memory.lock(); pane && live)
            live->forgetDirectory(pane.data(), directoryId);
    };
}

void FilesScrollMemory::resolveScrollTarget(std::shared_ptr<ScrollTarget> target)
{
    m_scrollTarget = std::move(target);
    activateScrollMemory();
}

void FilesScrollMemory::activateScrollMemory()
{
    // A list that went away (its body was replaced) is bound no more.
    if (!m_scrollTarget || !m_scrollTarget->isShown() || !m_pane)
        return;
    const FilesViewModel &pane = *m_pane;
    // With 50 of 120 items loaded, `more` is true and a restore that falls short waits for further
    // rows. Paged lists never report more, so there the first reachable offset is accepted.
    const bool more = !pane.usesPagedLists() && pane.items().size() < pane.totalCount();
    m_memory->activate(m_scrollTarget, scrollMemoryKey(pane.currentDirectoryId()), pane.isLoading(), more);
}

void FilesScrollMemory::recordOffset(double offset)
{
    m_memory->recordOffset(offset, scrollMemoryKey(m_pane->currentDirectoryId()));
}

void FilesScrollMemory::setShowBackToTop(bool show)
{
    update(m_showBackToTop, show, &FilesScrollMemory::showBackToTopChanged);
}

// ---- the memory

void FilesScrollMemory::DirectoryScrollMemory::recordOffset(double offset, const Key &key)
{
    // Reports count only for the active key, and not while it is frozen or waiting for a restore:
    // a list that is being refilled or has just appeared reports offsets that would overwrite the
    // saved one.
    if (activeKey != key || frozenKey == key || pendingRestoreKey == key)
        return;
    offsets[key] = std::max(0.0, offset);
}

// Called on every change of folder, loading or items. Only a new list or key starts a new restore;
// otherwise the call just refreshes the two flags and retries a restore still pending.
void FilesScrollMemory::DirectoryScrollMemory::activate(const std::shared_ptr<ScrollTarget> &view, const Key &key,
                                                bool loading, bool more)
{
    if (!(scrollView.lock() == view && activeKey == key)) {
        const std::optional<Key> previous = activeKey;
        scrollView = view;
        activeKey = key;
        pendingRestoreKey = key;
        // Moving on from the frozen key ends its freeze, so its offsets are recorded again when it
        // is next shown and settled.
        if (frozenKey == previous)
            frozenKey.reset();
    }
    isLoading = loading;
    hasMore = more;
    scheduleRestore();
}

void FilesScrollMemory::DirectoryScrollMemory::scheduleRestore()
{
    const std::shared_ptr<ScrollTarget> view = scrollView.lock();
    // At most one pass is queued. During loading none is; the activation that reports the end of
    // loading comes back here and queues it.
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

bool FilesScrollMemory::DirectoryScrollMemory::mayRun(const Key &key, const std::shared_ptr<ScrollTarget> &view) const
{
    // A pass queued for one folder fails this test once another folder is active, the list was
    // replaced, loading began again or the restore was dropped.
    return view && view == scrollView.lock() && activeKey == key && pendingRestoreKey == key && !isLoading;
}

std::shared_ptr<ScrollTarget> FilesScrollMemory::DirectoryScrollMemory::startPass(bool &scheduled, const Key &key,
                                                                                const std::weak_ptr<ScrollTarget> &weakView)
{
    // Cleared before the test, because scheduleRestore below returns at once while
    // `restoreScheduled` is set. That retry then uses the key and list active now, not those of
    // the stale pass.
    scheduled = false;
    std::shared_ptr<ScrollTarget> view = weakView.lock();
    if (mayRun(key, view))
        return view;
    scheduleRestore();
    return nullptr;
}

void FilesScrollMemory::DirectoryScrollMemory::performRestore(const Key &key, const std::weak_ptr<ScrollTarget> &weakView)
{
    const std::shared_ptr<ScrollTarget> view = startPass(restoreScheduled, key, weakView);
    if (!view)
        return;
    view->layout();
    // A key never recorded yields 0, so a folder shown for the first time starts at the top.
    const double target = offsets.value(key, 0);
    view->scrollTo(target);
    const double reached = view->offset();
    restoredTo = reached;
    // With a target of 1200 and a list that reaches only 800, 1200 > 801 holds; if more rows are
    // to come, the key stays pending and the next itemsChanged tries again. With no more rows, the
    // pass goes on to settle with what was reached. The 1 absorbs rounding.
    if (target > std::max(reached, 0.0) + 1 && hasMore)
        return;
    scheduleSettle(key, view, target);
}

void FilesScrollMemory::DirectoryScrollMemory::scheduleSettle(const Key &key, const std::weak_ptr<ScrollTarget> &view,
                                                      double target)
{
    if (settleRestoreScheduled)
        return;
    settleRestoreScheduled = true;
    std::weak_ptr<DirectoryScrollMemory> self = weak_from_this();
    // The second pass scrolls to the same target again, in case the list's layout changed after
    // the first.
    QTimer::singleShot(settleDelay, [self, key, view, target] {
        if (const auto memory = self.lock())
            memory->performSettle(key, view, target);
    });
}

void FilesScrollMemory::DirectoryScrollMemory::performSettle(const Key &key, const std::weak_ptr<ScrollTarget> &weakView,
                                                     double target)
{
    const std::shared_ptr<ScrollTarget> view = startPass(settleRestoreScheduled, key, weakView);
    if (!view)
        return;
    view->layout();
    // If the restore left the list at 800 and it is now at 803, the difference of 3 counts as a
    // move and the list is left there; a difference of up to 1 does not.
    const bool movedSinceRestore = restoredTo && std::abs(view->offset() - *restoredTo) > 1;
    restoredTo.reset();
    if (!movedSinceRestore)
        view->scrollTo(target);
    // Saves where the list really is, which may be short of the target. Only clearing the pending
    // key afterwards lets recordOffset accept reports for this key again.
    offsets[key] = std::max(0.0, view->offset());
    pendingRestoreKey.reset();
}

void FilesScrollMemory::DirectoryScrollMemory::captureOffset(const Key &key)
{
    const std::shared_ptr<ScrollTarget> view = scrollView.lock();
    if (activeKey != key || !view)
        return;
    offsets[key] = std::max(0.0, view->offset());
    // From here until another key is activated, reports for this key are ignored, so the list
    // changing its content during the navigation can't spoil the captured offset.
    frozenKey = key;
    if (pendingRestoreKey == key)
        pendingRestoreKey.reset();
}

void FilesScrollMemory::DirectoryScrollMemory::forgetDirectory(const void *modelID, const QString &directoryID)
{
    // The view mode is not compared, so the folder's list and grid offsets both go. Search results
    // keep theirs.
    const auto matches = [&](const Key &key) {
        return key.modelID == modelID && key.directoryID == directoryID && !key.searchID;
    };
    for (auto it = offsets.begin(); it != offsets.end();)
        it = matches(it.key()) ? offsets.erase(it) : std::next(it);
    // If the changed folder is the one shown, a waiting restore is dropped as well and the list
    // goes to its top.
    if (activeKey && matches(*activeKey)) {
        pendingRestoreKey.reset();
        if (const auto view = scrollView.lock())
            view->scrollTo(0);
    }
}

FilesViewModel *FilesScrollMemory::directoryCaptureOwner() const
{
    return m_captureOwner;
}

} // namespace quorvel

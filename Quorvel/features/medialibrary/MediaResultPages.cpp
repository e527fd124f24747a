/*
 * Runs the paged loading of a list. loadMoreAt and loadMore decide whether a further page is due,
 * and load fetches it, has the returned writer put it into the model's entries, then brings the
 * counts up to date. A generation number taken before the request decides whether the answer may
 * still be applied.
 */
#include "Quorvel/features/medialibrary/MediaResultPages.h"

#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/foundation/ui/ErrorText.h"

#include <QPointer>

namespace quorvel {

MediaResultPages::MediaResultPages(qint64 pageSize, End end, std::function<qsizetype()> held, Fetch fetch,
                                   QObject *parent)
    : QObject(parent), m_pageSize(pageSize), m_end(end), m_held(std::move(held)), m_fetch(std::move(fetch))
{
}

QCoro::Task<void> MediaResultPages::load(bool first, Fetch fetch)
{
    QPointer<MediaResultPages> self(this);
    if (first) {
        ++m_generation;
        m_isLoading = true;
        m_reachedEnd = false;
        emit changed();
    }
    const quint64 generation = m_generation;
    // The held count is the next offset: with 60 entries held, the next request starts at 60.
    const qint64 offset = first ? 0 : m_held();
    Writer write;
    std::exception_ptr failure;
    try {
        write = co_await (fetch ? fetch : m_fetch)(offset);
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer first page has begun: this answer belongs to a list no longer shown.
    if (!self || generation != self->m_generation)
        co_return;
    if (failure) {
        if (!platform::isCancellation(failure))
            self->m_errorMessage = quorvel::errorText(failure);
    } else {
        // Written before the counts are set, because m_held() below must already include this
        // page.
        const Written page = write(first);
        if (self->m_end != End::atTotal && page.brought < self->m_pageSize)
            self->m_reachedEnd = true;
        // With a page size of 60 and 60 held, a page of 45 ends the list and the total becomes
        // 105, even if the service reported 110.
        self->m_total = self->m_end == End::atShortPageHoldingCount && self->m_reachedEnd ? self->m_held() : page.total;
        self->m_errorMessage.reset();
        emit self->written();
    }
    self->m_isLoading = false;
    emit self->changed();
}

void MediaResultPages::loadMore()
{
    if (!hasMore() || m_loadingMore || m_isLoading)
        return;
    m_loadingMore = true;
    emit changed();
    // The lambda captures nothing: a capture would die with the closure at the end of this
    // statement, while a parameter lives in the coroutine's frame.
    [](QPointer<MediaResultPages> self) -> QCoro::Task<void> {
        co_await self->load(false);
        if (!self)
            co_return;
        // Reached for an outdated or failed page too, so a dropped answer never leaves loadMore
        // blocked.
        self->m_loadingMore = false;
        emit self->changed();
    }(this);
}

void MediaResultPages::loadMoreAt(int index)
{
    const qsizetype held = m_held();
    if (held > 0 && index == held - 1)
        loadMore();
}

} // namespace quorvel

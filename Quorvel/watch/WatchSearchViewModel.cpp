/*
 * Searches the video library for one fixed keyword and collects the pages into m_results, which
 * m_rows mirrors for the view. start() loads the first page and loadMore() appends the next, both
 * through search(). Each wait is followed by a check that the model still exists, since it may be
 * destroyed meanwhile.
 */
#include "Quorvel/watch/WatchSearchViewModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/list/HighlightedNameText.h"
#include "Quorvel/pickers/PickerSearch.h"

namespace quorvel {

WatchSearchViewModel::WatchSearchViewModel(AppEnvironment &env, QString keyword, QObject *parent)
    : QObject(parent), m_env(&env), m_keyword(std::move(keyword)), m_rows(new WatchItemRows(this))
{
}

WatchSearchViewModel::~WatchSearchViewModel()
{
    // Cancels the requests under way, whose tokens are children of this one.
    m_lifetime.cancel();
}

QString WatchSearchViewModel::heading() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("搜索「%@」"), m_keyword);
}

QString WatchSearchViewModel::countText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("(%lld)"), m_total);
}

void WatchSearchViewModel::start()
{
    // A QCoro task runs as soon as it is called and goes on after its handle is dropped.
    auto task = search(true);
    Q_UNUSED(task);
}

QCoro::Task<void> WatchSearchViewModel::search(bool reset)
{
    if (!m_env)
        co_return;
    QPointer<WatchSearchViewModel> self(this);
    if (reset) {
        m_isLoading = true;
        m_reachedEnd = false;
        emit changed();
    }
    // The number of results held is the next offset: with 40 loaded, the next page starts at 40.
    const qint64 offset = reset ? 0 : m_results.size();
    czk::WatchService service(m_env->apiClient());
    czk::WatchPage page;
    std::exception_ptr failure;
    try {
        page = co_await service.search(m_keyword, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, 0, false, offset, kPageSize, m_lifetime.child());
    } catch (...) {
        // Only stored here, because members may be touched only after the `self` check below. A
        // cancellation then leaves the error message as it was, and any failure keeps the results
        // already shown.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!platform::isCancellation(failure))
            self->m_errorMessage = pickerErrorText(failure);
    } else {
        if (reset)
            self->m_results = page.items;
        else
            self->m_results.append(page.items);
        // A page shorter than asked for ends the list: the results are then the whole answer,
        // whatever count came with them.
        if (page.items.size() < kPageSize)
            self->m_reachedEnd = true;
        // If pages held 20 and 40 results are loaded, a next page of 7 makes the total 47, even if
        // the service reported 50.
        self->m_total = self->m_reachedEnd ? self->m_results.size() : page.totalCount;
        self->m_errorMessage.reset();
        self->m_rows->setItems(self->m_results);
    }
    self->m_isLoading = false;
    emit self->changed();
}

void WatchSearchViewModel::loadMore()
{
    if (!hasMore() || m_loadingMore || m_isLoading)
        return;
    m_loadingMore = true;
    emit changed();
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while the lambda object is gone after this statement.
    [](QPointer<WatchSearchViewModel> self) -> QCoro::Task<void> {
        co_await self->search(false);
        if (!self)
            co_return;
        self->m_loadingMore = false;
        emit self->changed();
    }(this);
}

void WatchSearchViewModel::loadMoreIfNeeded(int currentIndex)
{
    // With 20 results only index 19 loads more. The empty test matters because -1, a view's usual
    // "no current row", would equal size() - 1.
    if (!m_results.isEmpty() && currentIndex == m_results.size() - 1)
        loadMore();
}

QString WatchSearchViewModel::highlightedTitle(const QString &title, const QColor &accent) const
{
    return highlightedNameText(title, czk::trimmedBlanks(m_keyword).toString(), accent,
                               czk::KeywordMatcher::Folding::caseAndDiacritics);
}

} // namespace quorvel

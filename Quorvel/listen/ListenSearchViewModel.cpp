/*
 * Runs one keyword search of the audio library and keeps the answer as a growing list. start()
 * asks for the first page; loadMore(), reached through loadMoreIfNeeded() when the last row shows,
 * asks for the next one. Both go through search(), which merges the page, hands the results to
 * m_rows and emits changed(). The model may be deleted during a request, so the coroutines hold it
 * by QPointer and look again after the wait.
 */
#include "Quorvel/listen/ListenSearchViewModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/list/HighlightedNameText.h"
#include "Quorvel/listen/ListenResultPages.h"
#include "Quorvel/pickers/PickerSearch.h"

namespace quorvel {

ListenSearchViewModel::ListenSearchViewModel(AppEnvironment &env, QString keyword, QObject *parent)
    : QObject(parent), m_env(&env), m_keyword(std::move(keyword)), m_rows(new ListenItemRows(this))
{
}

ListenSearchViewModel::~ListenSearchViewModel()
{
    m_lifetime.cancel();
}

QString ListenSearchViewModel::heading() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("搜索「%@」"), m_keyword);
}

QString ListenSearchViewModel::countText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("(%lld)"), m_total);
}

void ListenSearchViewModel::start()
{
    auto task = search(true);
    Q_UNUSED(task);
}

QCoro::Task<void> ListenSearchViewModel::search(bool reset)
{
    if (!m_env)
        co_return;
    QPointer<ListenSearchViewModel> self(this);
    if (reset) {
        m_isLoading = true;
        m_reachedEnd = false;
        emit changed();
    }
    // The rows already held give the offset: with 40 results the next page starts at 40, a reset
    // at 0.
    const qint64 offset = reset ? 0 : m_results.size();
    czk::ListenService service(m_env->apiClient());
    czk::ListenPage page;
    std::exception_ptr failure;
    try {
        page = co_await service.search(m_keyword, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, 0, false, offset, kPageSize, m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A cancelled request leaves no message. On failure the results and the total stay as they
        // were.
        if (!platform::isCancellation(failure))
            self->m_errorMessage = pickerErrorText(failure);
    } else {
        ListenResultPages pages{self->m_results, self->m_total, self->m_reachedEnd};
        pages.apply(page, reset, kPageSize);
        self->m_results = std::move(pages.items);
        self->m_reachedEnd = pages.reachedEnd;
        // At the end the results are the whole answer, whatever count came with them.
        self->m_total = pages.reachedEnd ? self->m_results.size() : pages.total;
        self->m_errorMessage.reset();
        self->m_rows->setItems(self->m_results);
    }
    self->m_isLoading = false;
    emit self->changed();
}

void ListenSearchViewModel::loadMore()
{
    if (!hasMore() || m_loadingMore || m_isLoading)
        return;
    m_loadingMore = true;
    emit changed();
    // self is a parameter, not a capture: parameters are kept in the coroutine's frame, while
    // captures would go with the lambda object at the end of this statement.
    [](QPointer<ListenSearchViewModel> self) -> QCoro::Task<void> {
        co_await self->search(false);
        if (!self)
            co_return;
        self->m_loadingMore = false;
        emit self->changed();
    }(this);
}

void ListenSearchViewModel::loadMoreIfNeeded(int currentIndex)
{
    // With 40 results index 39 asks for more; index 38 does not.
    if (!m_results.isEmpty() && currentIndex == m_results.size() - 1)
        loadMore();
}

QString ListenSearchViewModel::highlightedTitle(const QString &title, const QColor &accent) const
{
    return highlightedNameText(title, czk::trimmedBlanks(m_keyword).toString(), accent,
                               czk::KeywordMatcher::Folding::caseAndDiacritics);
}

} // namespace quorvel

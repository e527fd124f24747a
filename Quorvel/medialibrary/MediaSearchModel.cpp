/*
 * Runs a keyword search page by page. start() launches a fresh search, and reaching the last row
 * asks loadMore() for the page after the results held. fetchPage hands back an applier instead of
 * touching the results, so nothing is written until search() has checked that the model still
 * exists.
 */
#include "Quorvel/medialibrary/MediaSearchModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/list/HighlightedNameText.h"
#include "Quorvel/pickers/PickerSearch.h"

namespace quorvel {

MediaSearchModel::MediaSearchModel(AppEnvironment &env, QString keyword, QObject *parent)
    : QObject(parent), m_env(&env), m_keyword(std::move(keyword))
{
}

czk::APIClient &MediaSearchModel::client() const
{
    return m_env->apiClient();
}

MediaSearchModel::~MediaSearchModel()
{
    m_lifetime.cancel();
}

QString MediaSearchModel::heading() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("搜索「%@」"), m_keyword);
}

QString MediaSearchModel::countText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("(%lld)"), m_total);
}

void MediaSearchModel::start()
{
    auto task = search(true);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaSearchModel::search(bool reset)
{
    if (!m_env)
        co_return;
    QPointer<MediaSearchModel> self(this);
    if (reset) {
        m_isLoading = true;
        m_reachedEnd = false;
        emit changed();
    }
    // The next page starts after what is held: with 40 results in the list the offset is 40.
    const qint64 offset = reset ? 0 : resultCount();
    PageApplier apply;
    std::exception_ptr failure;
    try {
        apply = co_await fetchPage(offset, m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!platform::isCancellation(failure))
            self->m_errorMessage = pickerErrorText(failure);
    } else {
        const auto [brought, reported] = apply(reset);
        // A page shorter than asked for ends the list: the results are then the whole answer,
        // whatever count came with them.
        if (brought < kPageSize)
            self->m_reachedEnd = true;
        // At the end the held count wins: if the service reports 50 but a short last page leaves
        // 32 results, the total is 32.
        self->m_total = self->m_reachedEnd ? self->resultCount() : reported;
        self->m_errorMessage.reset();
    }
    self->m_isLoading = false;
    emit self->changed();
}

void MediaSearchModel::loadMore()
{
    if (!hasMore() || m_loadingMore || m_isLoading)
        return;
    // Set before the coroutine starts, so a repeated call for the same last row is turned away by
    // the guard above.
    m_loadingMore = true;
    emit changed();
    [](QPointer<MediaSearchModel> self) -> QCoro::Task<void> {
        co_await self->search(false);
        if (!self)
            co_return;
        self->m_loadingMore = false;
        emit self->changed();
    }(this);
}

void MediaSearchModel::loadMoreIfNeeded(int currentIndex)
{
    const qsizetype count = resultCount();
    // The count test matters for an empty list, where count - 1 is -1 and would match a current
    // index of -1.
    if (count > 0 && currentIndex == count - 1)
        loadMore();
}

QString MediaSearchModel::highlightedTitle(const QString &title, const QColor &accent) const
{
    return highlightedNameText(title, czk::trimmedBlanks(m_keyword).toString(), accent,
                               czk::KeywordMatcher::Folding::caseAndDiacritics);
}

} // namespace quorvel

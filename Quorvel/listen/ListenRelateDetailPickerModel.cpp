#include "Quorvel/listen/ListenRelateDetailPickerModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/list/HighlightedNameText.h"
#include "Quorvel/listen/ListenResultPages.h"
#include "Quorvel/pickers/PickerSearch.h"

namespace quorvel {

ListenRelateDetailPickerModel::ListenRelateDetailPickerModel(AppEnvironment &env, qint64 excludeId, QObject *parent)
    : QObject(parent), m_env(&env), m_excludeId(excludeId), m_rows(new ListenItemRows(this))
{
}

ListenRelateDetailPickerModel::~ListenRelateDetailPickerModel()
{
    m_lifetime.cancel();
}

void ListenRelateDetailPickerModel::setKeyword(const QString &keyword)
{
    if (keyword == m_keyword)
        return;
    m_keyword = keyword;
    emit keywordChanged();
}

QString ListenRelateDetailPickerModel::face() const
{
    if (!m_results.isEmpty())
        return QStringLiteral("results");
    return m_isLoading ? QStringLiteral("loading") : QStringLiteral("empty");
}

QString ListenRelateDetailPickerModel::emptyText() const
{
    if (m_keyword.isEmpty())
        return czk::AppLanguageBundle::localized(QStringLiteral("暂无可关联的详情"));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("没有找到「%@」相关详情"), m_keyword);
}

QVariantList ListenRelateDetailPickerModel::selectedIds() const
{
    QVariantList ids;
    for (qint64 id : m_selected)
        ids << id;
    return ids;
}

QString ListenRelateDetailPickerModel::countText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld"), qint64(m_selected.size()));
}

QString ListenRelateDetailPickerModel::confirmTitle() const
{
    const QString title = czk::AppLanguageBundle::localized(QStringLiteral("确认关联"));
    return m_selected.isEmpty() ? title : title + QStringLiteral(" (%1)").arg(m_selected.size());
}

void ListenRelateDetailPickerModel::search()
{
    auto task = load(true);
    Q_UNUSED(task);
}

void ListenRelateDetailPickerModel::clearKeyword()
{
    setKeyword(QString());
    search();
}

QCoro::Task<void> ListenRelateDetailPickerModel::load(bool reset)
{
    if (!m_env)
        co_return;
    QPointer<ListenRelateDetailPickerModel> self(this);
    if (reset) {
        ++m_generation;
        m_isLoading = true;
        m_reachedEnd = false;
        emit changed();
    }
    const quint64 generation = m_generation;
    const qint64 offset = reset ? 0 : m_results.size();
    czk::ListenService service(m_env->apiClient());
    czk::ListenPage page;
    std::exception_ptr failure;
    try {
        page = co_await service.search(m_keyword, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       m_excludeId, 0, false, offset, kPageSize, m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer search has begun: its answer writes, not this one.
    if (!self || generation != self->m_generation)
        co_return;
    if (failure) {
        if (!platform::isCancellation(failure))
            self->m_errorMessage = pickerErrorText(failure);
    } else {
        ListenResultPages pages{self->m_results, self->m_total, self->m_reachedEnd};
        pages.apply(page, reset, kPageSize);
        self->m_results = std::move(pages.items);
        self->m_total = pages.total;
        self->m_reachedEnd = pages.reachedEnd;
        self->m_errorMessage.reset();
        self->m_rows->setItems(self->m_results);
    }
    self->m_isLoading = false;
    emit self->changed();
}

void ListenRelateDetailPickerModel::loadMore()
{
    if (m_results.size() >= m_total || m_reachedEnd || m_loadingMore || m_isLoading)
        return;
    m_loadingMore = true;
    emit changed();
    [](QPointer<ListenRelateDetailPickerModel> self) -> QCoro::Task<void> {
        co_await self->load(false);
        if (!self)
            co_return;
        self->m_loadingMore = false;
        emit self->changed();
    }(this);
}

void ListenRelateDetailPickerModel::rowShown(int index)
{
    if (!m_results.isEmpty() && index == m_results.size() - 1)
        loadMore();
}

void ListenRelateDetailPickerModel::toggle(qint64 itemId)
{
    if (!m_selected.remove(itemId))
        m_selected.insert(itemId);
    emit selectionChanged();
}

QVariantList ListenRelateDetailPickerModel::confirmedIds() const
{
    QVariantList ids;
    for (const czk::ListenItem &item : m_results) {
        if (m_selected.contains(item.id))
            ids << item.multimediaId;
    }
    return ids;
}

QString ListenRelateDetailPickerModel::highlightedTitle(const QString &title, const QColor &accent) const
{
    return highlightedNameText(title, czk::trimmedBlanks(m_keyword).toString(), accent,
                               czk::KeywordMatcher::Folding::caseAndDiacritics);
}

} // namespace quorvel

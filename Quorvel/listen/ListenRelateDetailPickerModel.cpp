#include "Quorvel/listen/ListenRelateDetailPickerModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/list/HighlightedNameText.h"

namespace quorvel {

ListenRelateDetailPickerModel::ListenRelateDetailPickerModel(AppEnvironment &env, qint64 excludeId, QObject *parent)
    : QObject(parent), m_env(&env), m_excludeId(excludeId), m_rows(new ListenItemRows(this)),
      m_pages(kPageSize, MediaResultPages::End::atShortPage, [this] { return m_results.size(); },
              [this](qint64 offset) { return fetchPage(m_keyword, offset, m_lifetime.child()); })
{
    connect(&m_pages, &MediaResultPages::changed, this, &ListenRelateDetailPickerModel::changed);
    connect(&m_pages, &MediaResultPages::written, this, [this] { m_rows->setItems(m_results); });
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
    return isLoading() ? QStringLiteral("loading") : QStringLiteral("empty");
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

QCoro::Task<MediaResultPages::Writer> ListenRelateDetailPickerModel::fetchPage(QString keyword, qint64 offset,
                                                                              platform::CancelToken token)
{
    if (!m_env)
        throw platform::CancellationError();
    czk::ListenService service(m_env->apiClient());
    const qint64 excluded = m_excludeId;
    czk::ListenPage page = co_await service.search(keyword, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                   std::nullopt, excluded, 0, false, offset, kPageSize, token);
    co_return [this, page = std::move(page)](bool first) {
        if (first)
            m_results = page.items;
        else
            m_results.append(page.items);
        return MediaResultPages::Written{page.items.size(), page.totalCount};
    };
}

QCoro::Task<void> ListenRelateDetailPickerModel::load(bool reset)
{
    if (m_env)
        co_await m_pages.load(reset);
}

void ListenRelateDetailPickerModel::loadMore()
{
    m_pages.loadMore();
}

void ListenRelateDetailPickerModel::rowShown(int index)
{
    m_pages.loadMoreAt(index);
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

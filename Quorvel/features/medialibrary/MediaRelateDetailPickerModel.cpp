/*
 * Drives the relate sheet: the keyword and the ticks live here, while m_pages decides when to load
 * and calls back for the page at the number of results held. The writer that fetchLibraryPage
 * returns fills the library's entries and m_resultIds together, and the latter serves paging, the
 * face and the confirmed ids. Ticks are kept by item id apart from the results, so replacing the
 * list leaves them alone.
 */
#include "Quorvel/features/medialibrary/MediaRelateDetailPickerModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

// m_pages is declared last, so the members its callbacks read are built before it and destroyed
// after it. With 40 results held, the next page is asked for at offset 40. fetchPage is pure
// virtual here, so nothing may load before the derived constructor runs.
MediaRelateDetailPickerModel::MediaRelateDetailPickerModel(ScreenServices services, qint64 excludeId, QObject *parent)
    : QObject(parent), m_services(services), m_excludeId(excludeId),
      m_pages(kPageSize, MediaResultPages::End::atShortPage, [this] { return m_resultIds.size(); },
              [this](qint64 offset) { return fetchPage(m_keyword, offset, m_lifetime.child()); })
{
    connect(&m_pages, &MediaResultPages::changed, this, &MediaRelateDetailPickerModel::changed);
    // The texts are built from the keyword, the selection and the language, so a change of any of
    // the three announces them.
    connect(this, &MediaRelateDetailPickerModel::keywordChanged, this, &MediaRelateDetailPickerModel::textsChanged);
    connect(this, &MediaRelateDetailPickerModel::selectionChanged, this, &MediaRelateDetailPickerModel::textsChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &MediaRelateDetailPickerModel::textsChanged);
}

MediaRelateDetailPickerModel::~MediaRelateDetailPickerModel()
{
    m_lifetime.cancel();
}

czk::APIClient &MediaRelateDetailPickerModel::client() const
{
    return m_services.api;
}

void MediaRelateDetailPickerModel::setKeyword(const QString &keyword)
{
    // Stores the text without searching; the results held stay until search() runs.
    if (setIfChanged(m_keyword, keyword))
        emit keywordChanged();
}

QString MediaRelateDetailPickerModel::face() const
{
    // Results held win over loading, so a new search keeps the old rows on screen instead of
    // flashing the loading face.
    if (!m_resultIds.isEmpty())
        return QStringLiteral("results");
    return isLoading() ? QStringLiteral("loading") : QStringLiteral("empty");
}

QString MediaRelateDetailPickerModel::emptyText() const
{
    if (m_keyword.isEmpty())
        return czk::AppLanguageBundle::localized(QStringLiteral("暂无可关联的详情"));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("没有找到「%@」相关详情"), m_keyword);
}

QVariantList MediaRelateDetailPickerModel::selectedIds() const
{
    QVariantList ids;
    // A QSet has no order, so these ids come in no particular one; confirmedIds follows the
    // results.
    for (qint64 id : m_selected)
        ids << id;
    return ids;
}

QString MediaRelateDetailPickerModel::countText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld"), qint64(m_selected.size()));
}

QString MediaRelateDetailPickerModel::confirmTitle() const
{
    if (m_selected.isEmpty())
        return czk::AppLanguageBundle::localized(QStringLiteral("确认关联"));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("确认关联 (%lld)"), qint64(m_selected.size()));
}

void MediaRelateDetailPickerModel::search()
{
    // The coroutine runs on after its task object is dropped, and its outcome shows through the
    // changed signal.
    auto task = load(true);
    Q_UNUSED(task);
}

void MediaRelateDetailPickerModel::clearKeyword()
{
    // The keyword goes first, because the fetch reads m_keyword when the load asks for a page.
    setKeyword(QString());
    search();
}

QCoro::Task<void> MediaRelateDetailPickerModel::load(bool reset)
{
    co_await m_pages.load(reset);
}

void MediaRelateDetailPickerModel::loadMore()
{
    m_pages.loadMore();
}

void MediaRelateDetailPickerModel::rowShown(int index)
{
    m_pages.loadMoreAt(index);
}

void MediaRelateDetailPickerModel::toggle(qint64 itemId)
{
    // remove() answers whether the id was ticked, so one lookup decides between unticking and
    // ticking.
    if (!m_selected.remove(itemId))
        m_selected.insert(itemId);
    emit selectionChanged();
}

QVariantList MediaRelateDetailPickerModel::confirmedIds() const
{
    QVariantList ids;
    // Results (7, 70), (8, 80), (9, 90) with 9 and 7 ticked give 70, 90. A ticked id that is not
    // among the results held adds nothing, as its multimedia id is known from there.
    for (const auto &[id, multimediaId] : m_resultIds) {
        if (m_selected.contains(id))
            ids << multimediaId;
    }
    return ids;
}

QString MediaRelateDetailPickerModel::highlightedTitle(const QString &title, const QColor &accent) const
{
    return markedTitle(title, m_keyword, accent);
}

QString MediaRelateDetailPickerModel::markedTitle(const QString &title, const QString &keyword, const QColor &accent) const
{
    // Blanks are trimmed for the marks alone: " abc " marks "abc", while the search sends the
    // keyword untrimmed.
    return highlightedNameText(title, czk::trimmedBlanks(keyword).toString(), accent,
                               czk::KeywordMatcher::Folding::caseAndDiacritics);
}

} // namespace quorvel

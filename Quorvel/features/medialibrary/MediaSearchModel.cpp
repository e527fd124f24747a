/*
 * Joins a keyword search to the paging object m_pages, which calls back for the number of results
 * and for each page through the subclass's resultCount and fetchPage. Its change signal is passed
 * on as this model's own, and the heading is announced again when the language changes.
 */
#include "Quorvel/features/medialibrary/MediaSearchModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

MediaSearchModel::MediaSearchModel(ScreenServices services, QString keyword, QObject *parent)
    : QObject(parent), m_services(services), m_keyword(std::move(keyword)),
      m_pages(kPageSize, MediaResultPages::End::atShortPageHoldingCount, [this] { return resultCount(); },
              [this](qint64 offset) -> QCoro::Task<PageApplier> {
                  // This function is no coroutine: it reads `this` during the call only and hands
                  // back fetchPage's task. Each request gets a child of the token that the
                  // destructor cancels.
                  return fetchPage(offset, m_lifetime.child());
              })
{
    connect(&m_pages, &MediaResultPages::changed, this, &MediaSearchModel::changed);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &MediaSearchModel::headingChanged);
}

czk::APIClient &MediaSearchModel::client() const
{
    return m_services.api;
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
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("(%lld)"), total());
}

void MediaSearchModel::start()
{
    // A QCoro task starts at once and runs on after its handle is dropped, so the view need not
    // wait.
    auto task = search(true);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaSearchModel::search(bool reset)
{
    co_await m_pages.load(reset);
}

void MediaSearchModel::loadMore()
{
    m_pages.loadMore();
}

void MediaSearchModel::loadMoreIfNeeded(int currentIndex)
{
    m_pages.loadMoreAt(currentIndex);
}

QString MediaSearchModel::highlightedTitle(const QString &title, const QColor &accent) const
{
    // Only the matching uses the trimmed keyword; the heading shows it as it was given.
    return highlightedNameText(title, czk::trimmedBlanks(m_keyword).toString(), accent,
                               czk::KeywordMatcher::Folding::caseAndDiacritics);
}

} // namespace quorvel

/*
 * Drives a pane's search: the text typed, the scope, the active keyword and the flag that says a
 * result is shown. A submitted text passes through `startSearch`, which sets these fields, and
 * `runSearch`, which empties the results and lets the host begin. One earlier result can be kept
 * aside and brought back with `restoreQuery` and `raiseResult`.
 */
#include "Quorvel/features/files/model/FilesSearch.h"

#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/features/files/model/FilesPaneHost.h"
#include "Quorvel/features/files/model/FilesSearchReturnState.h"

#include <QUuid>

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
} // namespace

FilesSearch::FilesSearch(FilesSearchHost &host, std::unique_ptr<FilesSearchHistory> history, QObject *parent)
    : QObject(parent), m_host(host), m_results(std::make_unique<FilesSearchResults>()), m_history(std::move(history))
{
}

FilesSearch::~FilesSearch() = default;

// ---- published fields

void FilesSearch::setSearchText(const QString &text)
{
    publishField(this, m_searchText, text, &FilesSearch::searchTextChanged);
}

void FilesSearch::setSearchScopeValue(czk::FileSearchScope scope)
{
    publishField(this, m_searchScope, scope, &FilesSearch::searchScopeChanged);
}

void FilesSearch::setSearchScope(czk::FileSearchScope scope)
{
    if (scope == m_searchScope)
        return;
    setSearchScopeValue(scope);
    // Without a result on screen the scope is only stored; with one, the same keyword runs again.
    if (m_isSearchResult)
        runSearch();
}

void FilesSearch::setIsSearchResult(bool search)
{
    // Read before publishing, so that only a real change from on to off forgets the results.
    const bool was = m_isSearchResult;
    publishField(this, m_isSearchResult, search, &FilesSearch::isSearchResultChanged);
    if (was && !search)
        resetSearch();
}

void FilesSearch::setActiveSearchKeyword(const QString &keyword)
{
    publishField(this, m_activeSearchKeyword, keyword, &FilesSearch::activeSearchKeywordChanged);
}

void FilesSearch::setSearchReturnKeyword(const QString &keyword)
{
    publishField(this, m_searchReturnKeyword, keyword, &FilesSearch::searchReturnKeywordChanged);
    // The kept state lives only as long as its keyword: emptying the keyword drops the state.
    if (m_searchReturnKeyword.isEmpty())
        m_returnState.reset();
}

QString FilesSearch::searchDirectoryId() const
{
    return m_searchScope == czk::FileSearchScope::currentDirectory ? m_host.currentDirectoryId() : kRoot;
}

bool FilesSearch::isSearchTruncated() const
{
    return m_isSearchResult && m_results->isTruncated();
}

// ---- starting, running and leaving

void FilesSearch::submitSearch()
{
    const QString keyword = czk::trimmedBlanks(m_searchText).toString();
    if (keyword.isEmpty())
        return;
    czk::FileSearchScope scope = m_searchScope;
    // A first search takes its scope from the folder: in folder "42" it covers the current
    // directory, in "0" all files. A search submitted from a result keeps the scope in use.
    if (!m_isSearchResult)
        scope = m_host.currentDirectoryId() == kRoot ? czk::FileSearchScope::allFiles
                                                     : czk::FileSearchScope::currentDirectory;
    startSearch(keyword, scope);
}

void FilesSearch::startSearch(const QString &keyword, czk::FileSearchScope scope)
{
    // Told while the fields still describe the plain listing; `runSearch` tells the host again
    // once they describe the search.
    if (!m_isSearchResult)
        m_host.willLeaveListing();
    m_history->record(keyword);
    setSearchReturnKeyword(QString());
    setSearchScopeValue(scope);
    setActiveSearchKeyword(keyword);
    setIsSearchResult(true);
    m_host.searchWillStart();
    runSearch();
}

void FilesSearch::runSearch()
{
    m_host.willLeaveListing();
    resetSearch();
    // Each run gets a new id after the reset, whereas a restored result takes back its saved one.
    m_results->setScrollID(QUuid::createUuid());
    m_host.searchRunDidStart();
}

void FilesSearch::resetSearch()
{
    m_results->reset();
    m_host.supersedeListing();
}

void FilesSearch::clearSearch()
{
    if (!m_isSearchResult)
        return;
    // The host hears of leaving before any field changes and of the clearing after all have;
    // turning the flag off resets the results in between.
    m_host.willLeaveListing();
    setSearchReturnKeyword(QString());
    setSearchText(QString());
    setActiveSearchKeyword(QString());
    setIsSearchResult(false);
    m_host.searchDidClear();
}

// Unlike `clearSearch`, this leaves the kept return state alone and does not report a clearing to
// the host.
void FilesSearch::leave()
{
    setIsSearchResult(false);
    setSearchText(QString());
    setActiveSearchKeyword(QString());
}

// ---- the way back to a result

void FilesSearch::keepForReturn(FilesSearchReturnState state)
{
    // The state is stored before the keyword, and while the active keyword is still set: after
    // `leave` that keyword is empty, and publishing it would drop the state at once.
    m_returnState = std::make_unique<FilesSearchReturnState>(std::move(state));
    setSearchReturnKeyword(m_activeSearchKeyword);
}

std::unique_ptr<FilesSearchReturnState> FilesSearch::takeReturnState()
{
    // Moved out first, because emptying the keyword resets the member. The result is null when
    // nothing was kept.
    auto state = std::move(m_returnState);
    setSearchReturnKeyword(QString());
    return state;
}

void FilesSearch::restoreQuery(const FilesSearchReturnState &state)
{
    // Fills the query and rows without touching the result flag, which `raiseResult` turns on.
    m_results->cancel();
    setSearchScopeValue(state.scope);
    setSearchText(state.draftKeyword);
    setActiveSearchKeyword(state.keyword);
    m_results->setItems(state.allItems);
    m_results->setCounts(state.reportedCount, state.availableCount);
}

void FilesSearch::raiseResult(const FilesSearchReturnState &state)
{
    // Raised directly: turning the flag on must not forget the restored results.
    publishField(this, m_isSearchResult, true, &FilesSearch::isSearchResultChanged);
    m_results->setScrollID(state.scrollID);
}

} // namespace quorvel

#pragma once

#include "CoreZarnKit/files/FileSearchResults.h"
#include "Quorvel/features/files/model/FilesSearchHistory.h"
#include "Quorvel/features/files/model/FilesSearchResults.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <memory>

namespace quorvel {

struct FilesSearchReturnState;

// What the pane's search part asks of the pane that owns it: the listing side of starting,
// running and leaving a search. Main thread.
class FilesSearchHost {
public:
    virtual ~FilesSearchHost() = default;
    // The folder the pane shows.
    virtual const QString &currentDirectoryId() const = 0;
    // The shown list is about to be replaced (the screen keeps its scroll place).
    virtual void willLeaveListing() = 0;
    // Answers asked for so far no longer apply.
    virtual void supersedeListing() = 0;
    // A search starts out of a folder: the order leaves the times results do not carry.
    virtual void searchWillStart() = 0;
    // A run starts: the shown rows, page, selection and error go, and the results are loaded.
    virtual void searchRunDidStart() = 0;
    // The search was cleared: the folder comes back in its own order.
    virtual void searchDidClear() = 0;
};

// The pane's search: the typed text and its scope, the keyword whose results are shown,
// whether a search result is shown, its results and the keywords searched for before, and the
// snapshot of a result kept while a folder opened out of it is shown. The pane loads the
// results and shows their pages. Main thread.
class FilesSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pane")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    Q_PROPERTY(bool isSearchResult READ isSearchResult WRITE setIsSearchResult NOTIFY isSearchResultChanged FINAL)
    Q_PROPERTY(QString activeSearchKeyword READ activeSearchKeyword NOTIFY activeSearchKeywordChanged FINAL)
    Q_PROPERTY(QString searchReturnKeyword READ searchReturnKeyword NOTIFY searchReturnKeywordChanged FINAL)

public:
    FilesSearch(FilesSearchHost &host, std::unique_ptr<FilesSearchHistory> history, QObject *parent = nullptr);
    ~FilesSearch() override;

    FilesSearchResults *results() const { return m_results.get(); }
    FilesSearchHistory *history() const { return m_history.get(); }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    czk::FileSearchScope searchScope() const { return m_searchScope; }
    // Another scope: a shown result is searched again in it.
    void setSearchScope(czk::FileSearchScope scope);
    bool isSearchResult() const { return m_isSearchResult; }
    // Leaving a search result (true to false) forgets the search (resetSearch).
    void setIsSearchResult(bool search);
    QString activeSearchKeyword() const { return m_activeSearchKeyword; }
    QString searchReturnKeyword() const { return m_searchReturnKeyword; }
    // The screen empties it to drop the way back to the search result.
    void setSearchReturnKeyword(const QString &keyword);
    // The folder searched: the shown one for the current-folder scope, else the root.
    QString searchDirectoryId() const;
    bool isSearchTruncated() const;

    // Searches for the typed text (trimmed of blanks); from a folder the scope is that folder,
    // or everything from the root.
    void submitSearch();
    void startSearch(const QString &keyword, czk::FileSearchScope scope);
    // Runs the shown search again from its first page.
    void runSearch();
    // Cancels the run in flight, forgets the results and supersedes the answers asked for.
    void resetSearch();
    // Leaves a shown result without a way back to it, and lists the folder again.
    void clearSearch();
    // Leaves the search for a listing of another kind: the text and keyword go with the result.
    void leave();

    // A folder is opened out of the shown result: the snapshot is kept and the result's keyword
    // offered as the way back.
    void keepForReturn(FilesSearchReturnState state);
    const FilesSearchReturnState *returnState() const { return m_returnState.get(); }
    // The kept snapshot, given up (none when there is none); the way back goes with it.
    std::unique_ptr<FilesSearchReturnState> takeReturnState();
    // Puts a kept result's search back: its scope, texts and results. `raiseResult` then shows
    // it as the search result, without forgetting what was restored.
    void restoreQuery(const FilesSearchReturnState &state);
    void raiseResult(const FilesSearchReturnState &state);

signals:
    void searchTextChanged();
    void searchScopeChanged();
    void isSearchResultChanged();
    void activeSearchKeywordChanged();
    void searchReturnKeywordChanged();

private:
    void setActiveSearchKeyword(const QString &keyword);
    void setSearchScopeValue(czk::FileSearchScope scope);

    FilesSearchHost &m_host;
    std::unique_ptr<FilesSearchResults> m_results;
    std::unique_ptr<FilesSearchHistory> m_history;
    QString m_searchText;
    czk::FileSearchScope m_searchScope = czk::FileSearchScope::allFiles;
    bool m_isSearchResult = false;
    QString m_activeSearchKeyword;
    QString m_searchReturnKeyword;
    std::unique_ptr<FilesSearchReturnState> m_returnState;
};

} // namespace quorvel

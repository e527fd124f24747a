#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/watch/WatchDetailViewModel.h"
#include "Quorvel/watch/WatchFilterViewModel.h"
#include "Quorvel/watch/WatchFullListViewModel.h"
#include "Quorvel/watch/WatchSearchViewModel.h"
#include "Quorvel/watch/WatchShelfViewModel.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// The video library home's own state and rules, made by its view over the main window's model:
// which screen shows (a detail page, a section's full list, search results or the home with its
// tabs), the header's tabs, search field, refresh and cover switch, the shelves' cards, playing a
// recently watched entry, and the flow that adds drive videos to the library (the file picker,
// then the choice sheet, then the call). Sheets and alerts go through the view's window. Main
// thread.
class WatchShelfScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::WatchShelfViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The screen's view: its window hosts the sheets and alerts.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)
    // "detail", "fullList", "search" or "home".
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged FINAL)
    Q_PROPERTY(QString tab READ tab WRITE selectTab NOTIFY tabChanged FINAL)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT FINAL)
    Q_PROPERTY(quorvel::WatchDetailViewModel *detailModel READ detailModel NOTIFY screenChanged FINAL)
    // The open section's full list (kept under a detail page opened from it).
    Q_PROPERTY(quorvel::WatchFullListViewModel *fullListModel READ fullListModel NOTIFY screenChanged FINAL)
    Q_PROPERTY(quorvel::WatchSearchViewModel *searchModel READ searchModel NOTIFY screenChanged FINAL)
    // The browse tab's model while a browse tab shows (a new one after each refresh).
    Q_PROPERTY(quorvel::WatchFilterViewModel *filterModel READ filterModel NOTIFY screenChanged FINAL)
    // Counts the refreshes: a browse tab is made anew for each.
    Q_PROPERTY(int refreshToken READ refreshToken NOTIFY screenChanged FINAL)
    Q_PROPERTY(bool homeShowCover READ homeShowCover WRITE setHomeShowCover NOTIFY homeShowCoverChanged FINAL)
    Q_PROPERTY(bool showMorePanel READ showMorePanel WRITE setShowMorePanel NOTIFY panelsChanged FINAL)
    Q_PROPERTY(bool showAddMenu READ showAddMenu WRITE setShowAddMenu NOTIFY panelsChanged FINAL)
    Q_PROPERTY(bool showCreate READ showCreate WRITE setShowCreate NOTIFY panelsChanged FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    // The adding of files: picker shown, choice sheet shown, its choice, the call running.
    Q_PROPERTY(bool showAddFiles READ showAddFiles NOTIFY addFlowChanged FINAL)
    Q_PROPERTY(bool showCreateMode READ showCreateMode NOTIFY addFlowChanged FINAL)
    Q_PROPERTY(bool createOneByOne READ createOneByOne WRITE setCreateOneByOne NOTIFY addFlowChanged FINAL)
    Q_PROPERTY(bool addingFiles READ addingFiles NOTIFY addFlowChanged FINAL)
    // The home tab's body: "loading", "error" or "shelves".
    Q_PROPERTY(QString shelvesState READ shelvesState NOTIFY shelvesChanged FINAL)
    // The sections whose rows show, in their fixed order (raw values).
    Q_PROPERTY(QStringList shownSections READ shownSections NOTIFY shelvesChanged FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY shelvesChanged FINAL)
public:
    enum class Tab { home, style, artist, date };

    explicit WatchShelfScreen(QObject *parent = nullptr);
    ~WatchShelfScreen() override;

    WatchShelfViewModel *model() const { return m_model; }
    void setModel(WatchShelfViewModel *model);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    QString screen() const;
    QString tab() const { return tabTitle(m_tab); }
    Tab currentTab() const { return m_tab; }
    void selectTab(const QString &title);
    QStringList tabs() const;
    static QString tabTitle(Tab tab);
    // The tab of exactly this title.
    static std::optional<Tab> tabFromTitle(const QString &title);

    WatchDetailViewModel *detailModel() const { return m_detail; }
    WatchFullListViewModel *fullListModel() const { return m_fullList; }
    WatchSearchViewModel *searchModel() const { return m_search; }
    WatchFilterViewModel *filterModel() const { return m_filter; }
    int refreshToken() const { return m_refreshToken; }
    const std::optional<QString> &activeSearch() const { return m_activeSearch; }

    bool homeShowCover() const;
    void setHomeShowCover(bool show);
    bool showMorePanel() const { return m_showMorePanel; }
    void setShowMorePanel(bool shown);
    bool showAddMenu() const { return m_showAddMenu; }
    void setShowAddMenu(bool shown);
    bool showCreate() const { return m_showCreate; }
    void setShowCreate(bool shown);
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);

    bool showAddFiles() const { return m_showAddFiles; }
    bool showCreateMode() const { return m_showCreateMode; }
    bool createOneByOne() const { return m_createOneByOne; }
    void setCreateOneByOne(bool oneByOne);
    bool addingFiles() const { return m_addingFiles; }
    const QStringList &pendingFileIds() const { return m_pendingFileIds; }

    QString shelvesState() const;
    QStringList shownSections() const;
    bool showsEmptyState() const;

    // ---- screens
    void openDetail(const czk::WatchItem &item, czk::WatchSection section);
    // A card of a home row: a recently watched entry with a file plays, any other opens its page.
    void openItem(const czk::WatchItem &item, czk::WatchSection section);
    Q_INVOKABLE void cardTapped(const QString &sectionRaw, int index);
    Q_INVOKABLE void openFullList(const QString &sectionRaw);
    Q_INVOKABLE void closeDetail();
    Q_INVOKABLE void closeFullList();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();
    // The results page's back button: the home again, the field keeps its text.
    Q_INVOKABLE void closeSearch();
    Q_INVOKABLE void openSearchResult(int index);
    Q_INVOKABLE void openFilterResult(int index);
    // After a collection was made: its detail page opens at once.
    Q_INVOKABLE void collectionCreated(qint64 multimediaId);
    Q_INVOKABLE void reloadShelves();

    // ---- the full list's entries
    // A recent entry with a file plays as on the home (and is marked played in the list); any
    // other opens its page.
    Q_INVOKABLE void activateInFullList(int index);
    Q_INVOKABLE void openFromFullList(int index);
    Q_INVOKABLE void removeFromRecent(int index);
    Q_INVOKABLE void removeFromCollection(int index);
    // Asks "清空最近观看记录？" and clears on "清空".
    Q_INVOKABLE void confirmClearRecent();

    // ---- adding files
    Q_INVOKABLE void startAddFiles();
    // The picker's answer: the ids, and the choice sheet to come (with the first choice).
    void filesPicked(const QList<czk::FileItem> &files);
    Q_INVOKABLE void confirmAddFiles();
    Q_INVOKABLE void cancelCreateMode();
    QCoro::Task<void> addFiles(QStringList ids, bool oneByOne);

signals:
    void modelChanged();
    void viewChanged();
    void screenChanged();
    void tabChanged();
    void homeShowCoverChanged();
    void panelsChanged();
    void searchTextChanged();
    void addFlowChanged();
    void shelvesChanged();

private:
    static QCoro::Task<void> runAddFlow(QPointer<WatchShelfScreen> self, platform::CancelToken token);
    static QCoro::Task<void> runAlert(QPointer<WatchShelfScreen> self, QString title, QString message);
    void play(const czk::WatchItem &item, const czk::FileItem &file);
    // The full list's failed action, once.
    void reportActionError();
    // Makes and drops the search and browse models for the screen that shows now.
    void updateScreen();
    void forcedLoad();
    void setCreateMode(bool shown);
    void replaceDetail(WatchDetailViewModel *detail);
    AppEnvironment *env() const;

    QPointer<WatchShelfViewModel> m_model;
    QPointer<QQuickItem> m_view;
    Tab m_tab = Tab::home;
    WatchDetailViewModel *m_detail = nullptr;
    WatchFullListViewModel *m_fullList = nullptr;
    WatchSearchViewModel *m_search = nullptr;
    WatchFilterViewModel *m_filter = nullptr;
    // The browse tab's model was made for this tab and refresh.
    std::optional<std::pair<Tab, int>> m_filterIdentity;
    std::optional<QString> m_searchIdentity;
    bool m_showMorePanel = false;
    bool m_showAddMenu = false;
    bool m_showCreate = false;
    bool m_showAddFiles = false;
    QStringList m_pendingFileIds;
    bool m_showCreateMode = false;
    bool m_createOneByOne = false;
    bool m_addingFiles = false;
    // The text of the add call's failure, shown once the choice sheet has gone.
    std::optional<QString> m_addFailure;
    QString m_searchText;
    std::optional<QString> m_activeSearch;
    int m_refreshToken = 0;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel

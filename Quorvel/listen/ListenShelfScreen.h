#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/listen/ListenDetailViewModel.h"
#include "Quorvel/listen/ListenFilterViewModel.h"
#include "Quorvel/listen/ListenFullListViewModel.h"
#include "Quorvel/listen/ListenSearchViewModel.h"
#include "Quorvel/listen/ListenShelfViewModel.h"
#include "Quorvel/medialibrary/MediaShelfLayout.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

// The audio library home's own state and rules, made by its view over the main window's model:
// which screen shows (a detail page, a section's full list, search results or the home with its
// tabs), the top bar's menus and cover switch, the shelves' grid and card paging, and the flow
// that adds drive files to the library (the file picker, then the choice sheet, then the call).
// Sheets and alerts go through the view's window. Main thread.
class ListenShelfScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::ListenShelfViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The screen's view: its window hosts the sheets and alerts.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)
    // "detail", "fullList", "search" or "home".
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged FINAL)
    Q_PROPERTY(QString tab READ tab WRITE selectTab NOTIFY tabChanged FINAL)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT FINAL)
    Q_PROPERTY(quorvel::ListenDetailViewModel *detailModel READ detailModel NOTIFY screenChanged FINAL)
    Q_PROPERTY(quorvel::ListenFullListViewModel *fullListModel READ fullListModel NOTIFY screenChanged FINAL)
    Q_PROPERTY(quorvel::ListenSearchViewModel *searchModel READ searchModel NOTIFY screenChanged FINAL)
    // The browse page's model while a browse tab shows (a new one after each refresh).
    Q_PROPERTY(quorvel::ListenFilterViewModel *filterModel READ filterModel NOTIFY screenChanged FINAL)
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
    // The sections whose shelves show, in their fixed order (raw values).
    Q_PROPERTY(QStringList shownSections READ shownSections NOTIFY shelvesChanged FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY shelvesChanged FINAL)
public:
    enum class Tab { home, style, artist, date };

    explicit ListenShelfScreen(QObject *parent = nullptr);
    ~ListenShelfScreen() override;

    ListenShelfViewModel *model() const { return m_model; }
    void setModel(ListenShelfViewModel *model);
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

    ListenDetailViewModel *detailModel() const { return m_detail; }
    ListenFullListViewModel *fullListModel() const { return m_fullList; }
    ListenSearchViewModel *searchModel() const { return m_search; }
    ListenFilterViewModel *filterModel() const { return m_filter; }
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
    void openDetail(const czk::ListenItem &item, czk::ListenSection section);
    Q_INVOKABLE void cardTapped(const QString &sectionRaw, int index);
    Q_INVOKABLE void openFullList(const QString &sectionRaw);
    Q_INVOKABLE void closeDetail();
    // The open detail page's related entry at that index takes the page's place.
    Q_INVOKABLE void openChildOfDetail(int index);
    Q_INVOKABLE void closeFullList();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();
    // The results page's back button: the shelves again, the field keeps its text.
    Q_INVOKABLE void closeSearch();
    Q_INVOKABLE void openSearchResult(int index);
    Q_INVOKABLE void openFilterResult(int index);
    // After a playlist was made: its detail page opens at once.
    Q_INVOKABLE void playlistCreated(qint64 multimediaId);
    Q_INVOKABLE void reloadShelves();

    // ---- the full list's entries
    // Plays a recent entry (a detail page for one without a playable file), opens the others.
    Q_INVOKABLE void activateInFullList(int index);
    Q_INVOKABLE void openFromFullList(int index);
    Q_INVOKABLE void removeFromRecent(int index);
    Q_INVOKABLE void removeFromCollection(int index);
    // Asks "清空最近在听记录？" and clears on "清空".
    Q_INVOKABLE void confirmClearRecent();

    // ---- shelf rows
    static int pageBackward(int firstIndex, int perPage) { return shelfPageBackward(firstIndex, perPage); }
    static int pageForward(int firstIndex, int perPage, int count) { return shelfPageForward(firstIndex, perPage, count); }
    static bool overflows(int count, double cardWidth, double rowWidth)
    {
        return shelfRowOverflows(count, cardWidth, rowWidth);
    }
    // The hovered list row after the pointer left `row`: unchanged when another row was entered
    // meanwhile (its enter may come before this leave), else none.
    Q_INVOKABLE static QVariant hoverAfterLeaving(const QVariant &hovered, int row);
    // The card's identity in its row.
    static QString cardID(czk::ListenSection section, const czk::ListenItem &item, qsizetype position);

    // ---- adding files
    Q_INVOKABLE void startAddFiles();
    // The picker's answer: the ids, one page for all of them again, the choice sheet to come.
    void filesPicked(const QList<czk::FileItem> &files);
    Q_INVOKABLE void confirmAddFiles();
    Q_INVOKABLE void cancelCreateMode();
    QCoro::Task<void> addFiles(QStringList ids, bool oneByOne);

    // How recent entries are played (the environment's audio player unless set).
    std::function<void(const czk::FileItem &, const QList<czk::FileItem> &)> playAudio;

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
    static QCoro::Task<void> runAddFlow(QPointer<ListenShelfScreen> self, platform::CancelToken token);
    // The create sheet: a created playlist opens its page.
    static QCoro::Task<void> runCreateFlow(QPointer<ListenShelfScreen> self, platform::CancelToken token);
    static QCoro::Task<void> runAlert(QPointer<ListenShelfScreen> self, QString title, QString message);
    void play(const czk::FileItem &file, const QList<czk::FileItem> &list);
    // Makes and drops the search and browse models for the screen that shows now.
    void updateScreen();
    void forcedLoad();
    void setCreateMode(bool shown);
    // The full list's failed action, once.
    void reportActionError();
    AppEnvironment *env() const;

    QPointer<ListenShelfViewModel> m_model;
    QPointer<QQuickItem> m_view;
    Tab m_tab = Tab::home;
    ListenDetailViewModel *m_detail = nullptr;
    ListenFullListViewModel *m_fullList = nullptr;
    ListenSearchViewModel *m_search = nullptr;
    ListenFilterViewModel *m_filter = nullptr;
    // The browse page's model was made for this tab and refresh.
    std::optional<std::pair<Tab, int>> m_filterIdentity;
    std::optional<QString> m_searchIdentity;
    bool m_showMorePanel = false;
    bool m_showAddMenu = false;
    bool m_showCreate = false;
    // Ends the create sheet when the screen closes it.
    platform::CancelToken m_createFlow;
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

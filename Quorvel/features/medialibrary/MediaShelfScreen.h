#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/medialibrary/ListenFilePickerViewModel.h"
#include "Quorvel/features/medialibrary/MediaFilterModel.h"
#include "Quorvel/features/medialibrary/MediaFullListModel.h"
#include "Quorvel/features/medialibrary/MediaItemRows.h"
#include "Quorvel/features/medialibrary/MediaSearchModel.h"
#include "Quorvel/features/medialibrary/MediaShelfKind.h"
#include "Quorvel/features/medialibrary/MediaShelfModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

namespace czk {
class APIClient;
}

namespace quorvel {

// What a library's home says and keeps in its own words: the settings key of its cover switch,
// its second tab, the picker's title and mode, the full list's clearing question, the title of
// a page just created, the picker and choice sheet it presents, and its types.
struct MediaShelfLibrary {
    QString showCoverKey;
    QString styleTabTitle;
    ListenFilePickerViewModel::Mode pickerMode = ListenFilePickerViewModel::Mode::audioMulti;
    QString pickerTitle;
    QString clearRecentTitle;
    QString clearRecentMessage;
    QString createdTitle;
    QUrl pickerView;
    QUrl addModeSheet;
    std::shared_ptr<const MediaShelfKind> kind;
};

// A media library's home, shared by both libraries: which screen shows (a detail page, a
// section's full list, search results or the home with its tabs, first match wins), the header's
// tabs, search field, refresh, panels and cover switch, the shelves' state, what opens from a
// page's list, and the flow that adds drive files to the library (the file picker, then the
// choice sheet, then the call). The library's kind makes its models and pages; its own class says
// what a card does; sheets and alerts go through the view's window. Main thread.
class MediaShelfScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the libraries' home screens")
    // The screen's view: its window hosts the sheets and alerts.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)
    // The shelf model, for what every library's home reads of it.
    Q_PROPERTY(quorvel::MediaShelfModel *shelfModel READ shelfModel NOTIFY modelChanged FINAL)
    // "detail", "fullList", "search" or "home".
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged FINAL)
    Q_PROPERTY(QString tab READ tab WRITE selectTab NOTIFY tabChanged FINAL)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT FINAL)
    // The model of the page shown in the home's place: the detail page's, the full list's or the
    // results', as `screen` says; nothing on the home.
    Q_PROPERTY(QObject *pageModel READ pageModel NOTIFY screenChanged FINAL)
    // The browse tab's model while a browse tab shows (a new one after each refresh).
    Q_PROPERTY(quorvel::MediaFilterModel *browseModel READ filter NOTIFY screenChanged FINAL)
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
    // The sections whose shelves show, in their fixed order (raw values).
    Q_PROPERTY(QStringList shownSections READ shownSections NOTIFY shelvesChanged FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY shelvesChanged FINAL)
public:
    enum class Tab { home, style, artist, date };

    ~MediaShelfScreen() override;

    MediaShelfModel *shelfModel() const { return m_model; }
    MediaFilterModel *filter() const { return m_filter; }
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    QString screen() const;
    QString tab() const { return tabTitle(m_tab, m_library.styleTabTitle); }
    Tab currentTab() const { return m_tab; }
    void selectTab(const QString &title);
    QStringList tabs() const;
    // A tab's title, the second one being the library's.
    static QString tabTitle(Tab tab, const QString &styleTitle);
    // The tab of exactly this title.
    static std::optional<Tab> tabOfTitle(const QString &title, const QString &styleTitle);

    QObject *pageModel() const;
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

    // ---- the shelves, by section raw value
    Q_INVOKABLE quorvel::MediaItemRows *rowsFor(const QString &sectionRaw) const;
    // "%lld" of the section's total, or empty when the section is not held.
    Q_INVOKABLE QString totalText(const QString &sectionRaw) const;
    // The section's heading (a key of the string tables).
    Q_INVOKABLE QString sectionTitle(const QString &sectionRaw) const;
    // A card of a home shelf: a recent entry with a playable file plays, any other opens its page.
    Q_INVOKABLE virtual void cardTapped(const QString &sectionRaw, int index) = 0;

    // ---- screens
    Q_INVOKABLE void openFullList(const QString &sectionRaw);
    Q_INVOKABLE void closeDetail();
    Q_INVOKABLE void closeFullList();
    Q_INVOKABLE void refresh();
    // Spaces and tabs go from both ends (line breaks stay); a keyword left shows its results.
    // The field keeps its text as typed.
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();
    // The results page's back button: the home again, the field keeps its text.
    Q_INVOKABLE void closeSearch();
    // After a page was created: its detail page opens at once, and the shelves reload.
    Q_INVOKABLE void openCreated(qint64 multimediaId);
    Q_INVOKABLE void reloadShelves();
    // The open detail page's related entry at that index takes the page's place.
    Q_INVOKABLE void openChildOfDetail(int index);
    Q_INVOKABLE void openSearchResult(int index);
    Q_INVOKABLE void openFilterResult(int index);

    // ---- the full list's entries
    // A recent entry with a playable file plays as on the home (and is marked played in the
    // list); any other opens its page.
    Q_INVOKABLE virtual void activateInFullList(int index) = 0;
    Q_INVOKABLE void openFromFullList(int index);
    Q_INVOKABLE void removeFromRecent(int index);
    Q_INVOKABLE void removeFromCollection(int index);
    // Asks the library's clearing question and clears on "清空".
    Q_INVOKABLE void confirmClearRecent();

    // ---- adding files
    Q_INVOKABLE void startAddFiles();
    // The picker's answer: the ids, the first choice again, and the choice sheet to come.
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

protected:
    MediaShelfScreen(MediaShelfLibrary library, QObject *parent);

    void setShelfModel(MediaShelfModel *model);
    // The shelf model's services; none before the model is set.
    const ScreenServices *services() const;
    QObject *detail() const { return m_detail; }
    MediaFullListModel *fullList() const { return m_fullList; }
    MediaSearchModel *search() const { return m_search; }
    const platform::CancelToken &lifetime() const { return m_lifetime; }

    // The create sheet was asked for or closed.
    virtual void createShownChanged(bool shown) { Q_UNUSED(shown); }

    // The entry's page over whatever shows (a page over a full list or results returns to them).
    void openDetailOf(const czk::MediaEntry &item, const QString &sectionRaw);
    // The entry at the index, when there is one (copied: opening a page may change what the list
    // holds).
    template<typename Item>
    static std::optional<Item> entryAt(const QList<Item> &items, int index)
    {
        return MediaShelfKind::entryAt(items, index);
    }
    // Only a recent entry with a playable file plays (through `play` with its file); any other
    // opens its page.
    template<typename Item, typename Play>
    void playOrOpen(const Item &item, const QString &sectionRaw, Play &&play)
    {
        const std::optional<czk::FileItem> file = item.asFileItem();
        if (sectionRaw != QStringLiteral("recent") || !file) {
            openDetailOf(item, sectionRaw);
            return;
        }
        std::forward<Play>(play)(*file);
    }
    // Shows this detail page in place of the one shown; nothing for none.
    void replaceDetail(QObject *detail);

private:
    static QCoro::Task<void> runAddFlow(QPointer<MediaShelfScreen> self, platform::CancelToken token);
    static QCoro::Task<void> runAlert(QPointer<MediaShelfScreen> self, QString title, QString message);
    // The full list's failed action, once.
    void reportActionError();
    // Makes and drops the search and browse models for the screen that shows now.
    void updateScreen();
    void forcedLoad();
    void setCreateMode(bool shown);
    // The detail page of an entry; nothing before the model is set.
    QObject *makeDetail(qint64 multimediaId, const QString &title, const QUrl &cover, bool isCollection);
    // An entry of a page's list opens its page, as one of the added entries.
    void openEntry(const std::optional<czk::MediaEntry> &entry);

    MediaShelfLibrary m_library;
    QPointer<MediaShelfModel> m_model;
    QPointer<QQuickItem> m_view;
    Tab m_tab = Tab::home;
    QObject *m_detail = nullptr;
    MediaFullListModel *m_fullList = nullptr;
    // The section the full list shows.
    QString m_fullListSection;
    MediaSearchModel *m_search = nullptr;
    MediaFilterModel *m_filter = nullptr;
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

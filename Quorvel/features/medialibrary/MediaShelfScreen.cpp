/*
 * Decides which of four screens a media library's home shows and owns the models behind them.
 * Opening, closing, searching, switching tabs and refreshing change a few fields (detail, full
 * list, active keyword, tab, refresh count) and then call updateScreen(), which makes or drops the
 * search and browse models and signals the change. What differs between libraries comes from the
 * kind object and the strings in m_library. Adding files runs as two coroutines that meet in
 * m_showCreateMode and m_addFailure: one presents the sheets, the other makes the call while the
 * second sheet is up.
 */
#include "Quorvel/features/medialibrary/MediaShelfScreen.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/features/medialibrary/MediaFullListActions.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "platform/defaults/UserDefaults.h"

#include <QQuickWindow>

namespace quorvel {

namespace {

// The sections in their fixed order (the same raw values in both libraries).
const QStringList kSections{QStringLiteral("recent"), QStringLiteral("collection"), QStringLiteral("added"),
                            QStringLiteral("unlistened")};

} // namespace

MediaShelfScreen::MediaShelfScreen(MediaShelfLibrary library, QObject *parent)
    : QObject(parent), m_library(std::move(library))
{
}

MediaShelfScreen::~MediaShelfScreen()
{
    // The tokens given to sheets, alerts and the add call are children of this one, so work still
    // waiting is told to stop when the screen goes.
    m_lifetime.cancel();
}

// Null until a shelf model is set, and null again if that model is destroyed, since m_model is a
// QPointer. Callers test it before making a page or model.
const ScreenServices *MediaShelfScreen::services() const
{
    return m_model ? &m_model->services() : nullptr;
}

void MediaShelfScreen::setShelfModel(MediaShelfModel *model)
{
    if (model == m_model)
        return;
    // Without this the old model's loading and errors would keep emitting shelvesChanged for
    // shelves that now read from another model.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &MediaShelfModel::sectionsChanged, this, &MediaShelfScreen::shelvesChanged);
        connect(m_model, &MediaShelfModel::isLoadingChanged, this, &MediaShelfScreen::shelvesChanged);
        connect(m_model, &MediaShelfModel::errorMessageChanged, this, &MediaShelfScreen::shelvesChanged);
        connect(&m_model->services().defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
            // The signal carries the key of whichever setting was written; only this library's
            // cover key concerns the switch.
            if (key == m_library.showCoverKey)
                emit homeShowCoverChanged();
        });
        // The home's first load, once per model.
        m_model->startLoad(false);
    }
    // Sent after m_model has its new value, and also when it became null, so that bindings read
    // again from the right source. updateScreen() comes last because making search and browse
    // models needs the services of the new model.
    emit modelChanged();
    emit shelvesChanged();
    emit homeShowCoverChanged();
    updateScreen();
}

void MediaShelfScreen::setView(QQuickItem *view)
{
    if (setIfChanged(m_view, view))
        emit viewChanged();
}

// ---- state

QString MediaShelfScreen::screen() const
{
    // First match wins: a detail page opened over a full list or results returns to them.
    if (m_detail)
        return QStringLiteral("detail");
    if (m_fullList)
        return QStringLiteral("fullList");
    if (m_activeSearch)
        return QStringLiteral("search");
    return QStringLiteral("home");
}

// Tests in the same order as screen(), so the model handed out belongs to the screen named there.
// Both share screenChanged; changing one order without the other would pair a page with a foreign
// model.
QObject *MediaShelfScreen::pageModel() const
{
    if (m_detail)
        return m_detail;
    if (m_fullList)
        return m_fullList;
    return m_activeSearch ? m_search : nullptr;
}

QString MediaShelfScreen::tabTitle(Tab tab, const QString &styleTitle)
{
    switch (tab) {
    case Tab::home:
        return QStringLiteral("首页");
    case Tab::style:
        return styleTitle;
    case Tab::artist:
        return QStringLiteral("相关人");
    case Tab::date:
        break;
    }
    // The date case leaves the switch to end here, which gives the function a return value on
    // every path.
    return QStringLiteral("日期");
}

// Compares titles in tab order, so the first match wins: were the library's own title the same as
// the date tab's, that title would select the second tab. An unknown title gives nothing, and
// selectTab() then leaves the tab alone.
std::optional<MediaShelfScreen::Tab> MediaShelfScreen::tabOfTitle(const QString &title, const QString &styleTitle)
{
    for (Tab tab : {Tab::home, Tab::style, Tab::artist, Tab::date}) {
        if (tabTitle(tab, styleTitle) == title)
            return tab;
    }
    return std::nullopt;
}

QStringList MediaShelfScreen::tabs() const
{
    QStringList titles;
    for (Tab tab : {Tab::home, Tab::style, Tab::artist, Tab::date})
        titles << tabTitle(tab, m_library.styleTabTitle);
    return titles;
}

void MediaShelfScreen::selectTab(const QString &title)
{
    const auto tab = tabOfTitle(title, m_library.styleTabTitle);
    if (!tab || *tab == m_tab)
        return;
    m_tab = *tab;
    emit tabChanged();
    updateScreen();
}

// Call this after any change to the fields screen() reads, to the tab or to the refresh count. It
// compares what the visible screen needs with the identity each model was made for, and replaces a
// model only when the two differ. Opening a detail page over results for "jazz" turns the wanted
// keyword into nothing, so the search model goes; closing the page wants "jazz" again and makes a
// new one.
void MediaShelfScreen::updateScreen()
{
    const QString shown = screen();
    // The results page owns a model for its keyword while it shows; it is made anew when the
    // page shows again (after a detail page over it closed).
    const std::optional<QString> wanted = shown == QStringLiteral("search") ? m_activeSearch : std::nullopt;
    if (wanted != m_searchIdentity) {
        // Gone at the next turn: the page showing it is rebuilt first.
        if (m_search)
            m_search->deleteLater();
        m_search = nullptr;
        if (wanted && services())
            m_search = m_library.kind->makeSearch(*services(), *wanted, this);
        m_searchIdentity = wanted;
    }
    // The browse tab owns a model for its tab and refresh while it shows.
    std::optional<std::pair<Tab, int>> wantedFilter;
    // The pair changes with either part: a refresh on the artist tab goes from (artist, 0) to
    // (artist, 1) and so makes a new model, though the tab is the same. On the home tab, or under
    // another screen, nothing is wanted and the browse model is dropped.
    if (shown == QStringLiteral("home") && m_tab != Tab::home)
        wantedFilter = std::make_pair(m_tab, m_refreshToken);
    if (wantedFilter != m_filterIdentity) {
        if (m_filter)
            m_filter->deleteLater();
        m_filter = nullptr;
        if (wantedFilter && services()) {
            const auto kind = m_tab == Tab::style    ? MediaFilterModel::Kind::style
                              : m_tab == Tab::artist ? MediaFilterModel::Kind::artist
                                                     : MediaFilterModel::Kind::date;
            m_filter = m_library.kind->makeFilter(*services(), kind, this);
        }
        m_filterIdentity = wantedFilter;
    }
    // Sent on every call, even if the screen's name stays the same: replacing one detail page by
    // another keeps "detail" but changes pageModel, which uses this signal too.
    emit screenChanged();
}

bool MediaShelfScreen::homeShowCover() const
{
    if (!m_model)
        return true;
    const QVariant stored = m_model->services().defaults.object(m_library.showCoverKey);
    // A key never written counts as true. The validity test is needed to tell that apart from a
    // stored false.
    return !stored.isValid() || m_model->services().defaults.boolValue(m_library.showCoverKey);
}

void MediaShelfScreen::setHomeShowCover(bool show)
{
    if (!m_model || show == homeShowCover())
        return;
    m_model->services().defaults.set(m_library.showCoverKey, show);
    emit homeShowCoverChanged();
}

void MediaShelfScreen::setShowMorePanel(bool shown)
{
    if (setIfChanged(m_showMorePanel, shown))
        emit panelsChanged();
}

void MediaShelfScreen::setShowAddMenu(bool shown)
{
    if (setIfChanged(m_showAddMenu, shown))
        emit panelsChanged();
}

void MediaShelfScreen::setShowCreate(bool shown)
{
    if (!setIfChanged(m_showCreate, shown))
        return;
    // Set directly instead of through setShowAddMenu(), so the one panelsChanged below announces
    // both changes together. The hook for subclasses runs after it, when both flags are settled.
    if (shown)
        m_showAddMenu = false;
    emit panelsChanged();
    createShownChanged(shown);
}

void MediaShelfScreen::setSearchText(const QString &text)
{
    if (setIfChanged(m_searchText, text))
        emit searchTextChanged();
}

// Loading and error take over the body only while no sections are held. A reload, or a reload that
// fails, therefore leaves the shelves already there on screen.
QString MediaShelfScreen::shelvesState() const
{
    if (!m_model)
        return QStringLiteral("shelves");
    if (m_model->isLoading() && !m_model->holdsSections())
        return QStringLiteral("loading");
    if (m_model->hasError() && !m_model->holdsSections())
        return QStringLiteral("error");
    return QStringLiteral("shelves");
}

QStringList MediaShelfScreen::shownSections() const
{
    QStringList shown;
    if (!m_model)
        return shown;
    // Walking the fixed list keeps the order whatever the counts: with 3 recent, 0 in the
    // collection and 5 added, the result is recent, then added.
    for (const QString &section : kSections) {
        if (m_library.kind->entryCount(m_model, section) > 0)
            shown << section;
    }
    return shown;
}

bool MediaShelfScreen::showsEmptyState() const
{
    return !m_model || !m_model->hasEntries();
}

// ---- screens

void MediaShelfScreen::forcedLoad()
{
    if (m_model)
        m_model->startLoad(true);
}

void MediaShelfScreen::reloadShelves()
{
    forcedLoad();
}

// ---- the shelves

MediaItemRows *MediaShelfScreen::rowsFor(const QString &sectionRaw) const
{
    return m_library.kind->rowsFor(m_model, sectionRaw);
}

QString MediaShelfScreen::totalText(const QString &sectionRaw) const
{
    return m_library.kind->totalText(m_model, sectionRaw);
}

QString MediaShelfScreen::sectionTitle(const QString &sectionRaw) const
{
    return m_library.kind->sectionTitle(sectionRaw);
}

QObject *MediaShelfScreen::makeDetail(qint64 multimediaId, const QString &title, const QUrl &cover, bool isCollection)
{
    const ScreenServices *services = this->services();
    return services ? m_library.kind->makeDetail(*services, multimediaId, title, cover, isCollection, this) : nullptr;
}

void MediaShelfScreen::openDetailOf(const czk::MediaEntry &item, const QString &sectionRaw)
{
    // Only an entry from the collection section is opened with the collection flag. A missing
    // cover becomes an empty URL.
    replaceDetail(makeDetail(item.multimediaId, item.displayTitle(), item.coverURL.value_or(QUrl()),
                             sectionRaw == QStringLiteral("collection")));
}

void MediaShelfScreen::openEntry(const std::optional<czk::MediaEntry> &entry)
{
    // The section name matters only for that flag, so entries from child lists, search and browse
    // open with it false.
    if (entry)
        openDetailOf(*entry, QStringLiteral("added"));
}

void MediaShelfScreen::openChildOfDetail(int index)
{
    // Opening it drops the page that lists it: the entry is copied first.
    openEntry(m_library.kind->childOfDetail(m_detail, index));
}

void MediaShelfScreen::openSearchResult(int index)
{
    openEntry(m_library.kind->searchResult(m_search, index));
}

void MediaShelfScreen::openFilterResult(int index)
{
    openEntry(m_library.kind->filterResult(m_filter, index));
}

// A null page is ignored and the one shown stays. Otherwise this object takes over the new page,
// and the old one lives until the event loop turns, so a call that came from the old page can
// still finish.
void MediaShelfScreen::replaceDetail(QObject *detail)
{
    if (!detail)
        return;
    if (m_detail)
        m_detail->deleteLater();
    m_detail = detail;
    updateScreen();
}

void MediaShelfScreen::openFullList(const QString &sectionRaw)
{
    if (!services())
        return;
    MediaFullListModel *list = m_library.kind->makeFullList(*services(), sectionRaw, this);
    if (!list)
        return;
    if (m_fullList)
        m_fullList->deleteLater();
    m_fullList = list;
    // Kept because openFromFullList() gets just an index and needs the section to set the
    // collection flag.
    m_fullListSection = sectionRaw;
    // The remove actions are started without waiting for their result; a failure is picked up
    // here, when the list reports a change.
    connect(m_fullList, &MediaFullListModel::changed, this, &MediaShelfScreen::reportActionError);
    updateScreen();
}

void MediaShelfScreen::closeDetail()
{
    if (!m_detail)
        return;
    m_detail->deleteLater();
    // Cleared before updateScreen(), which would otherwise still find a detail page. What shows
    // next is the full list, the results or the home, whichever is underneath, and the shelves
    // reload in each case.
    m_detail = nullptr;
    updateScreen();
    forcedLoad();
}

void MediaShelfScreen::closeFullList()
{
    if (!m_fullList)
        return;
    m_fullList->deleteLater();
    m_fullList = nullptr;
    updateScreen();
    forcedLoad();
}

void MediaShelfScreen::refresh()
{
    // The new count alone makes updateScreen() replace a visible browse model. The home tab has no
    // such model, so its shelves are loaded again instead.
    ++m_refreshToken;
    updateScreen();
    if (m_tab == Tab::home)
        forcedLoad();
}

void MediaShelfScreen::submitSearch()
{
    const QString keyword = czk::trimmedBlanks(m_searchText).toString();
    if (keyword.isEmpty())
        return;
    // A keyword searched again starts from an empty list.
    m_activeSearch = keyword;
    // Forgetting the identity makes the same keyword look new to updateScreen(), which would
    // otherwise keep the present model and its results.
    m_searchIdentity.reset();
    updateScreen();
}

void MediaShelfScreen::clearSearch()
{
    setSearchText(QString());
    m_activeSearch.reset();
    updateScreen();
}

void MediaShelfScreen::closeSearch()
{
    m_activeSearch.reset();
    updateScreen();
}

void MediaShelfScreen::openCreated(qint64 multimediaId)
{
    // The create sheet closes first, then the new page opens as a collection, under the library's
    // localized title and without a cover.
    setShowCreate(false);
    forcedLoad();
    replaceDetail(makeDetail(multimediaId, czk::AppLanguageBundle::localized(m_library.createdTitle), QUrl(), true));
}

// ---- the full list

void MediaShelfScreen::openFromFullList(int index)
{
    if (const std::optional<czk::MediaEntry> entry = m_library.kind->fullListEntry(m_fullList, index))
        openDetailOf(*entry, m_fullListSection);
}

void MediaShelfScreen::removeFromRecent(int index)
{
    if (const std::optional<czk::MediaEntry> entry = m_library.kind->fullListEntry(m_fullList, index)) {
        // Dropping the task does not stop it: a QCoro task starts at once and runs on without its
        // handle.
        auto task = m_fullList->deleteRecord(*entry);
        Q_UNUSED(task);
    }
}

void MediaShelfScreen::removeFromCollection(int index)
{
    if (const std::optional<czk::MediaEntry> entry = m_library.kind->fullListEntry(m_fullList, index)) {
        auto task = m_fullList->cancelCollection(*entry);
        Q_UNUSED(task);
    }
}

void MediaShelfScreen::confirmClearRecent()
{
    MediaFullListActions::confirmClear(m_view, m_fullList, m_library.clearRecentTitle, m_library.clearRecentMessage,
                                       m_lifetime.child());
}

void MediaShelfScreen::reportActionError()
{
    MediaFullListActions::reportActionError(m_view, m_fullList, m_lifetime.child());
}

// ---- adding files

void MediaShelfScreen::startAddFiles()
{
    setShowAddMenu(false);
    // One flow at a time: either flag means a sheet of an earlier run is still up. The view must
    // be in a window, because runAddFlow() takes its sheet host from there without testing again.
    if (m_showAddFiles || m_showCreateMode || !services() || !m_view || !m_view->window())
        return;
    // Set before the coroutine starts, so a second tap is already refused.
    m_showAddFiles = true;
    emit addFlowChanged();
    auto task = runAddFlow(this, m_lifetime.child());
    Q_UNUSED(task);
}

// Static, with a guarded pointer, because the screen may be destroyed during any wait. After each
// co_await, self has to be tested before a member is touched.
QCoro::Task<void> MediaShelfScreen::runAddFlow(QPointer<MediaShelfScreen> self, platform::CancelToken token)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // Not the screen's child: the sheet may outlive the screen by a turn of the event loop.
    auto *picker = new ListenFilePickerViewModel(*self->services(), self->m_library.pickerMode);
    const std::optional<QList<czk::FileItem>> picked = co_await host->ask<QList<czk::FileItem>>(
        self->m_library.pickerView,
        {{QStringLiteral("model"), QVariant::fromValue(picker)}, {QStringLiteral("title"), self->m_library.pickerTitle}},
        token);
    // Stands before the test of self, so the picker is released even when the screen has gone.
    picker->deleteLater();
    if (!self)
        co_return;
    self->m_showAddFiles = false;
    emit self->addFlowChanged();
    // No value means the picker ended without an answer. An answer with an empty list also ends
    // the flow, as filesPicked() then leaves m_showCreateMode false.
    if (!picked)
        co_return;
    self->filesPicked(*picked);
    if (!self->m_showCreateMode)
        co_return;
    // The choice sheet follows once the picker has gone (one sheet at a time); it ends when the
    // screen closes it.
    self->m_addFailure.reset();
    co_await host->present(self->m_library.addModeSheet, {{QStringLiteral("screen"), QVariant::fromValue(self.data())}},
                           token);
    if (!self)
        co_return;
    // Covers a sheet that ended in a way that left the flag set; otherwise startAddFiles() would
    // go on refusing. It does nothing when addFiles() or a cancel has cleared it.
    self->setCreateMode(false);
    // Taking the text out of m_addFailure as it is read means one failure gives one alert.
    if (const std::optional<QString> failure = std::exchange(self->m_addFailure, std::nullopt))
        co_await runAlert(self, QStringLiteral("操作失败"), *failure);
}

void MediaShelfScreen::filesPicked(const QList<czk::FileItem> &files)
{
    m_showAddFiles = false;
    m_pendingFileIds.clear();
    for (const czk::FileItem &file : files)
        m_pendingFileIds << file.id;
    // The first choice every time.
    m_createOneByOne = false;
    // Two files give two ids and lead to the choice sheet; no files give false and no sheet.
    m_showCreateMode = !m_pendingFileIds.isEmpty();
    emit addFlowChanged();
}

void MediaShelfScreen::setCreateOneByOne(bool oneByOne)
{
    if (setIfChanged(m_createOneByOne, oneByOne))
        emit addFlowChanged();
}

void MediaShelfScreen::setCreateMode(bool shown)
{
    if (setIfChanged(m_showCreateMode, shown))
        emit addFlowChanged();
}

// Ignored while the call runs; addFiles() clears the flag itself at the end.
void MediaShelfScreen::cancelCreateMode()
{
    if (!m_addingFiles)
        setCreateMode(false);
}

void MediaShelfScreen::confirmAddFiles()
{
    if (m_addingFiles)
        return;
    if (m_pendingFileIds.isEmpty()) {
        setCreateMode(false);
        return;
    }
    m_addingFiles = true;
    emit addFlowChanged();
    auto task = addFiles(m_pendingFileIds, m_createOneByOne);
    Q_UNUSED(task);
}

// The ids are taken by value, so the coroutine has its own copy and a later pick that refills
// m_pendingFileIds cannot change the running call.
QCoro::Task<void> MediaShelfScreen::addFiles(QStringList ids, bool oneByOne)
{
    QPointer<MediaShelfScreen> self(this);
    const ScreenServices *services = this->services();
    if (!services)
        co_return;
    // Held by the call: the screen may be gone when it answers.
    const std::shared_ptr<const MediaShelfKind> kind = m_library.kind;
    std::exception_ptr failure;
    try {
        co_await kind->relateFiles(services->api, ids, oneByOne, m_lifetime.child());
    } catch (...) {
        // The exception is only stored here, because co_await is not allowed inside a catch block
        // and the screen must be checked before its members are used.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure && self->m_model) {
        QPointer<MediaShelfModel> model = self->m_model;
        // The sheet stays busy until the shelves have loaded again, so m_addingFiles covers the
        // reload as well as the call.
        co_await model->load(true);
        if (!self)
            co_return;
    } else if (failure && !platform::isCancellation(failure)) {
        // Said once the choice sheet has gone, rather than closing as if it had worked.
        self->m_addFailure = errorText(failure);
    }
    self->m_addingFiles = false;
    // Both flags fall before the single signal, so no binding sees the sheet idle but still open.
    // On failure m_addFailure is already set by now, ready for runAddFlow() to read once the sheet
    // ends.
    self->m_showCreateMode = false;
    emit self->addFlowChanged();
}

QCoro::Task<void> MediaShelfScreen::runAlert(QPointer<MediaShelfScreen> self, QString title, QString message)
{
    // The alert needs a window to host it; without one the message is not shown.
    if (!self || !self->m_view || !self->m_view->window())
        co_return;
    const Alert alert{UiText::key(title), UiText::verbatim(message), {{UiText::key(QStringLiteral("好")), true}}};
    co_await presentAlert(*SheetHost::of(self->m_view->window()), alert, self->m_lifetime.child());
}

} // namespace quorvel

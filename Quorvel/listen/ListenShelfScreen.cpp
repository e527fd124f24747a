/*
 * Decides which page of the audio library home shows and runs the sheets that create playlists and
 * add files. Changes of page or tab go through updateScreen(), which asks screen() for the page,
 * builds or drops the search and browse models and emits screenChanged(). An open detail page or
 * full list is a model in m_detail or m_fullList and covers what lies below until it is closed.
 * The sheet flows are coroutines under m_lifetime that hold the screen by QPointer and check it
 * after a wait, since it may be deleted meanwhile.
 */
#include "Quorvel/listen/ListenShelfScreen.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/medialibrary/MediaFullListActions.h"
#include "Quorvel/listen/ListenCreatePlaylistViewModel.h"
#include "Quorvel/listen/ListenFilePickerViewModel.h"
#include "Quorvel/listen/ListenItemRows.h"
#include "Quorvel/medialibrary/MediaListRules.h"
#include "Quorvel/pickers/PickerSearch.h"
#include "Quorvel/player/AudioPlayerCoordinator.h"
#include "Quorvel/ui/Alert.h"
#include "Quorvel/ui/SheetHost.h"
#include "platform/defaults/UserDefaults.h"

#include <QQuickWindow>

namespace quorvel {

namespace {

const QString kShowCoverKey = QStringLiteral("listen.home.showCover");
const QUrl kPickerView(QStringLiteral("qrc:/Quorvel/listen/ListenFilePickerView.qml"));
const QUrl kAddModeSheet(QStringLiteral("qrc:/Quorvel/listen/ListenAddModeSheet.qml"));
const QUrl kCreateSheet(QStringLiteral("qrc:/Quorvel/listen/ListenCreatePlaylistSheet.qml"));

// A blank in the sense of the search field's trim: white space that is not a line break.
bool isBlankNotLineBreak(QChar c)
{
    return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029) && c != QChar(0x85)
           && c != u'\v' && c != u'\f';
}

// Trims both ends but stops at a line break: two spaces, "jazz", a space, a line break and a space
// keep "jazz", the space and the line break. A text of blanks alone comes out empty, which
// submitSearch() ignores.
QString trimmedBlanksKeepingLineBreaks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankNotLineBreak(text[begin]))
        ++begin;
    while (end > begin && isBlankNotLineBreak(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

ListenShelfScreen::ListenShelfScreen(QObject *parent) : QObject(parent) {}

ListenShelfScreen::~ListenShelfScreen()
{
    // Ends the requests and sheets that run under child tokens of m_lifetime.
    m_lifetime.cancel();
}

AppEnvironment *ListenShelfScreen::env() const
{
    // Null until a model is set; the methods that build page models test this first.
    return m_model ? &m_model->env() : nullptr;
}

void ListenShelfScreen::setModel(ListenShelfViewModel *model)
{
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // Connected before the load below: startLoad() runs up to its first wait at once and may
        // already emit isLoadingChanged.
        connect(m_model, &ListenShelfViewModel::sectionsChanged, this, &ListenShelfScreen::shelvesChanged);
        connect(m_model, &ListenShelfViewModel::isLoadingChanged, this, &ListenShelfScreen::shelvesChanged);
        connect(m_model, &ListenShelfViewModel::errorMessageChanged, this, &ListenShelfScreen::shelvesChanged);
        connect(&m_model->env().defaults(), &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
            if (key == kShowCoverKey)
                emit homeShowCoverChanged();
        });
        // The home's first load, once per model.
        m_model->startLoad(false);
    }
    emit modelChanged();
    emit shelvesChanged();
    emit homeShowCoverChanged();
    updateScreen();
}

void ListenShelfScreen::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

// ---- state

QString ListenShelfScreen::screen() const
{
    // The order is the stacking order. A detail page opened from a full list covers it, and
    // closing the detail page shows the list again because m_fullList is still set.
    if (m_detail)
        return QStringLiteral("detail");
    if (m_fullList)
        return QStringLiteral("fullList");
    if (m_activeSearch)
        return QStringLiteral("search");
    return QStringLiteral("home");
}

QString ListenShelfScreen::tabTitle(Tab tab)
{
    switch (tab) {
    case Tab::home:
        return QStringLiteral("首页");
    case Tab::style:
        return QStringLiteral("风格");
    case Tab::artist:
        return QStringLiteral("相关人");
    case Tab::date:
        break;
    }
    return QStringLiteral("日期");
}

// Inverse of tabTitle(), by exact match; a title that belongs to no tab gives nullopt, and
// selectTab() then does nothing.
std::optional<ListenShelfScreen::Tab> ListenShelfScreen::tabFromTitle(const QString &title)
{
    for (Tab tab : {Tab::home, Tab::style, Tab::artist, Tab::date}) {
        if (tabTitle(tab) == title)
            return tab;
    }
    return std::nullopt;
}

QStringList ListenShelfScreen::tabs() const
{
    return {tabTitle(Tab::home), tabTitle(Tab::style), tabTitle(Tab::artist), tabTitle(Tab::date)};
}

void ListenShelfScreen::selectTab(const QString &title)
{
    const auto tab = tabFromTitle(title);
    if (!tab || *tab == m_tab)
        return;
    m_tab = *tab;
    emit tabChanged();
    updateScreen();
}

void ListenShelfScreen::updateScreen()
{
    // m_searchIdentity and m_filterIdentity record what the present models were built for; a model
    // is replaced only when the wanted identity differs. Opening a detail page over the search
    // makes the wanted search empty, so its model is dropped, and coming back builds a new one.
    const QString shown = screen();
    bool changed = false;
    // The results page owns a model for its keyword while it shows.
    const std::optional<QString> wantedSearch = shown == QStringLiteral("search") ? m_activeSearch : std::nullopt;
    if (wantedSearch != m_searchIdentity) {
        // Gone at the next turn: the page showing it is rebuilt first.
        if (m_search)
            m_search->deleteLater();
        m_search = nullptr;
        if (wantedSearch && env())
            m_search = new ListenSearchViewModel(*env(), *wantedSearch, this);
        m_searchIdentity = wantedSearch;
        changed = true;
    }
    // The browse page owns a model for its tab and refresh while it shows.
    std::optional<std::pair<Tab, int>> wantedFilter;
    // The refresh count is part of the identity: after refresh() a style tab built for count 3
    // wants count 4, so it gets a new model although the tab is the same.
    if (shown == QStringLiteral("home") && m_tab != Tab::home)
        wantedFilter = std::make_pair(m_tab, m_refreshToken);
    if (wantedFilter != m_filterIdentity) {
        if (m_filter)
            m_filter->deleteLater();
        m_filter = nullptr;
        if (wantedFilter && env()) {
            const auto kind = m_tab == Tab::style    ? ListenFilterViewModel::Kind::style
                              : m_tab == Tab::artist ? ListenFilterViewModel::Kind::artist
                                                     : ListenFilterViewModel::Kind::date;
            m_filter = new ListenFilterViewModel(*env(), kind, this);
        }
        m_filterIdentity = wantedFilter;
        changed = true;
    }
    Q_UNUSED(changed);
    // Sent even when both identities held, because a new detail page or full list changes the
    // screen without touching them.
    emit screenChanged();
}

bool ListenShelfScreen::homeShowCover() const
{
    if (!m_model)
        return true;
    // A key that was never stored means covers are shown, so the missing value has to be told
    // apart from a stored false.
    const QVariant stored = m_model->env().defaults().object(kShowCoverKey);
    return !stored.isValid() || m_model->env().defaults().boolValue(kShowCoverKey);
}

void ListenShelfScreen::setHomeShowCover(bool show)
{
    if (!m_model || show == homeShowCover())
        return;
    m_model->env().defaults().set(kShowCoverKey, show);
    emit homeShowCoverChanged();
}

void ListenShelfScreen::setShowMorePanel(bool shown)
{
    if (shown == m_showMorePanel)
        return;
    m_showMorePanel = shown;
    emit panelsChanged();
}

void ListenShelfScreen::setShowAddMenu(bool shown)
{
    if (shown == m_showAddMenu)
        return;
    m_showAddMenu = shown;
    emit panelsChanged();
}

// Opening closes the add menu and starts the sheet; closing cancels the token of the running
// sheet. Both flags change before panelsChanged, so a listener doesn't see menu and sheet open
// together.
void ListenShelfScreen::setShowCreate(bool shown)
{
    if (shown == m_showCreate)
        return;
    m_showCreate = shown;
    if (shown)
        m_showAddMenu = false;
    emit panelsChanged();
    if (!shown) {
        m_createFlow.cancel();
    } else if (env() && m_view && m_view->window()) {
        m_createFlow = m_lifetime.child();
        auto task = runCreateFlow(this, m_createFlow);
        Q_UNUSED(task);
    }
}

// Shows the create sheet and acts on its answer. The caller has checked the environment and the
// window, and the coroutine runs at once up to its first wait, so they are used here without
// another test.
QCoro::Task<void> ListenShelfScreen::runCreateFlow(QPointer<ListenShelfScreen> self, platform::CancelToken token)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // Not the screen's child: the sheet may outlive the screen by a turn of the event loop.
    auto *creator = new ListenCreatePlaylistViewModel(*self->env());
    const std::optional<qint64> created = co_await host->ask<qint64>(
        kCreateSheet, {{QStringLiteral("model"), QVariant::fromValue(creator)}}, token);
    // Released before the checks below, so it goes even when the screen is gone or the sheet was
    // cancelled.
    creator->deleteLater();
    // The token belongs to this one sheet. If the panel was closed and opened again meanwhile, the
    // older flow stops here and doesn't close the newer sheet.
    if (!self || token.isCancelled())
        co_return;
    if (created)
        self->playlistCreated(*created);
    else
        self->setShowCreate(false);
}

void ListenShelfScreen::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

// Loading and error take the page only while no sections are held; a reload or its failure leaves
// the held shelves in view. Loading is tested first, so it wins over an error.
QString ListenShelfScreen::shelvesState() const
{
    if (!m_model)
        return QStringLiteral("shelves");
    if (m_model->isLoading() && !m_model->holdsSections())
        return QStringLiteral("loading");
    if (m_model->hasError() && !m_model->holdsSections())
        return QStringLiteral("error");
    return QStringLiteral("shelves");
}

// The raw names of the sections with entries, in the order of kAllListenSections.
QStringList ListenShelfScreen::shownSections() const
{
    QStringList shown;
    if (!m_model)
        return shown;
    for (czk::ListenSection section : czk::kAllListenSections) {
        if (!m_model->items(section).isEmpty())
            shown << czk::toRaw(section);
    }
    return shown;
}

bool ListenShelfScreen::showsEmptyState() const
{
    return !m_model || !m_model->hasEntries();
}

// ---- screens

void ListenShelfScreen::forcedLoad()
{
    if (m_model)
        m_model->startLoad(true);
}

void ListenShelfScreen::reloadShelves()
{
    forcedLoad();
}

void ListenShelfScreen::openDetail(const czk::ListenItem &item, czk::ListenSection section)
{
    if (!env())
        return;
    if (m_detail)
        m_detail->deleteLater();
    // Of the section only one thing counts here: whether the entry is a collection. Callers with
    // no shelf of their own, such as search results and related entries, pass added, which means
    // it is not.
    m_detail = new ListenDetailViewModel(*env(), item.multimediaId, item.displayTitle(), item.coverURL.value_or(QUrl()),
                                         section == czk::ListenSection::collection, this);
    // Comes after the last use of item, since this may schedule the search or browse model that
    // lists it for deletion.
    updateScreen();
}

void ListenShelfScreen::openChildOfDetail(int index)
{
    if (!m_detail || index < 0 || index >= m_detail->children().size())
        return;
    // Copied first: opening it drops the page that lists it.
    const czk::ListenItem child = m_detail->children()[index];
    openDetail(child, czk::ListenSection::added);
}

void ListenShelfScreen::play(const czk::FileItem &file, const QList<czk::FileItem> &list)
{
    // A playAudio callback, when set, replaces the program's player altogether.
    if (playAudio) {
        playAudio(file, list);
        return;
    }
    if (AppEnvironment *e = env(); e && e->audioPlayer)
        e->audioPlayer->open(e, file, list);
}

void ListenShelfScreen::cardTapped(const QString &sectionRaw, int index)
{
    const auto section = czk::listenSectionFromRaw(sectionRaw);
    if (!section || !m_model)
        return;
    const QList<czk::ListenItem> items = m_model->items(*section);
    // The index comes from the view and is checked against the list as it is now.
    if (index < 0 || index >= items.size())
        return;
    const czk::ListenItem item = items[index];
    const std::optional<czk::FileItem> file = item.asFileItem();
    // Playing needs both the recent section and a file; a recent entry without one opens its
    // detail page like the other sections.
    if (*section != czk::ListenSection::recent || !file) {
        openDetail(item, *section);
        return;
    }
    // Entries without a file are left out of the play list: a recent shelf of 5 with 2 such
    // entries plays as a list of 3.
    QList<czk::FileItem> list;
    for (const czk::ListenItem &entry : items) {
        if (auto f = entry.asFileItem())
            list.append(*f);
    }
    play(*file, list);
    m_model->notePlayed(item);
}

void ListenShelfScreen::openFullList(const QString &sectionRaw)
{
    const auto section = czk::listenSectionFromRaw(sectionRaw);
    if (!section || !env())
        return;
    if (m_fullList)
        m_fullList->deleteLater();
    m_fullList = new ListenFullListViewModel(*env(), *section, this);
    // The model's changed signal is the cue to look for a failed action, so reportActionError()
    // runs on each of its changes.
    connect(m_fullList, &ListenFullListViewModel::changed, this, &ListenShelfScreen::reportActionError);
    updateScreen();
}

void ListenShelfScreen::closeDetail()
{
    if (!m_detail)
        return;
    m_detail->deleteLater();
    // Cleared before updateScreen(), because screen() reads this pointer and would still answer
    // "detail".
    m_detail = nullptr;
    updateScreen();
    // Forced, as an unforced load does nothing once a first load has succeeded.
    forcedLoad();
}

void ListenShelfScreen::closeFullList()
{
    if (!m_fullList)
        return;
    m_fullList->deleteLater();
    m_fullList = nullptr;
    updateScreen();
    forcedLoad();
}

// On the home tab this reloads the shelves; on a browse tab the raised count alone makes
// updateScreen() build a new model.
void ListenShelfScreen::refresh()
{
    ++m_refreshToken;
    updateScreen();
    if (m_tab == Tab::home)
        forcedLoad();
}

void ListenShelfScreen::submitSearch()
{
    const QString keyword = trimmedBlanksKeepingLineBreaks(m_searchText);
    if (keyword.isEmpty())
        return;
    // A keyword searched again starts from an empty list.
    m_activeSearch = keyword;
    // Forgetting the identity makes updateScreen() see a difference even for the same keyword:
    // "jazz" over "jazz" would otherwise keep the old model and its rows.
    m_searchIdentity.reset();
    updateScreen();
}

void ListenShelfScreen::clearSearch()
{
    setSearchText(QString());
    m_activeSearch.reset();
    updateScreen();
}

// Leaves the results page but keeps the text in the search field, unlike clearSearch().
void ListenShelfScreen::closeSearch()
{
    m_activeSearch.reset();
    updateScreen();
}

void ListenShelfScreen::openSearchResult(int index)
{
    if (m_search && index >= 0 && index < m_search->results().size())
        openDetail(m_search->results()[index], czk::ListenSection::added);
}

void ListenShelfScreen::openFilterResult(int index)
{
    if (m_filter && index >= 0 && index < m_filter->results().size())
        openDetail(m_filter->results()[index], czk::ListenSection::added);
}

void ListenShelfScreen::playlistCreated(qint64 multimediaId)
{
    // Closing first cancels the token of the create sheet, and the panel is gone before the new
    // page shows.
    setShowCreate(false);
    forcedLoad();
    if (!env())
        return;
    if (m_detail)
        m_detail->deleteLater();
    // The new playlist opens as a collection, under a general title and with no cover, since only
    // its id is known here.
    m_detail = new ListenDetailViewModel(*env(), multimediaId, czk::AppLanguageBundle::localized(QStringLiteral("新听单")),
                                         QUrl(), true, this);
    updateScreen();
}

// ---- the full list

void ListenShelfScreen::activateInFullList(int index)
{
    if (!m_fullList || index < 0 || index >= m_fullList->items().size())
        return;
    const czk::ListenItem item = m_fullList->items()[index];
    const std::optional<czk::FileItem> file = item.asFileItem();
    // The same rule as in cardTapped(), with the full list's own files as the play list.
    if (m_fullList->section() != czk::ListenSection::recent || !file) {
        openDetail(item, m_fullList->section());
        return;
    }
    play(*file, m_fullList->playableFiles());
    m_fullList->didPlay(item);
}

// Opens the detail page in each section, so a recent entry with a file can be looked at without
// playing it.
void ListenShelfScreen::openFromFullList(int index)
{
    if (m_fullList && index >= 0 && index < m_fullList->items().size())
        openDetail(m_fullList->items()[index], m_fullList->section());
}

void ListenShelfScreen::removeFromRecent(int index)
{
    MediaFullListActions::deleteRecordAt(m_fullList, index);
}

void ListenShelfScreen::removeFromCollection(int index)
{
    MediaFullListActions::cancelCollectionAt(m_fullList, index);
}

void ListenShelfScreen::confirmClearRecent()
{
    MediaFullListActions::confirmClear(m_view, m_fullList, QStringLiteral("清空最近在听记录？"),
                                       QStringLiteral("将清空全部最近在听记录，且无法恢复。"), m_lifetime.child());
}

void ListenShelfScreen::reportActionError()
{
    MediaFullListActions::reportActionError(m_view, m_fullList, m_lifetime.child());
}

// Static with a QPointer, because the caller may have waited before it gets here; without a screen
// or a window the message is dropped.
QCoro::Task<void> ListenShelfScreen::runAlert(QPointer<ListenShelfScreen> self, QString title, QString message)
{
    if (!self || !self->m_view || !self->m_view->window())
        co_return;
    const Alert alert{std::move(title), std::move(message), {{czk::AppLanguageBundle::localized(QStringLiteral("好")), true}}};
    co_await presentAlert(*SheetHost::of(self->m_view->window()), alert, self->m_lifetime.child());
}

// ---- shelf rows

QVariant ListenShelfScreen::hoverAfterLeaving(const QVariant &hovered, int row)
{
    return MediaListRules::hoverAfterLeaving(hovered, row);
}

QString ListenShelfScreen::cardID(czk::ListenSection section, const czk::ListenItem &item, qsizetype position)
{
    return ListenItemRows::cardID(czk::toRaw(section), item, position);
}

// ---- adding files

void ListenShelfScreen::startAddFiles()
{
    // Before the guard, so the menu closes even when no flow can start.
    setShowAddMenu(false);
    // One flow at a time: m_showAddFiles covers the picker and m_showCreateMode the choice sheet
    // after it.
    if (m_showAddFiles || m_showCreateMode || !env() || !m_view || !m_view->window())
        return;
    m_showAddFiles = true;
    emit addFlowChanged();
    auto task = runAddFlow(this, m_lifetime.child());
    Q_UNUSED(task);
}

// Two sheets in a row: the picker, then the choice of how to add the files. In between,
// filesPicked() stores the ids and decides through m_showCreateMode whether the second sheet is
// wanted. The adding itself is done by confirmAddFiles() while that sheet is up.
QCoro::Task<void> ListenShelfScreen::runAddFlow(QPointer<ListenShelfScreen> self, platform::CancelToken token)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // Not the screen's child: the sheet may outlive the screen by a turn of the event loop.
    auto *picker = new ListenFilePickerViewModel(*self->env(), ListenFilePickerViewModel::Mode::audioMulti);
    const std::optional<QList<czk::FileItem>> picked = co_await host->ask<QList<czk::FileItem>>(
        kPickerView,
        {{QStringLiteral("model"), QVariant::fromValue(picker)},
         {QStringLiteral("title"), QStringLiteral("添加音频文件")}},
        token);
    picker->deleteLater();
    if (!self)
        co_return;
    self->m_showAddFiles = false;
    emit self->addFlowChanged();
    // No value means the picker ended without an answer; an empty list goes on to filesPicked(),
    // which then leaves m_showCreateMode false.
    if (!picked)
        co_return;
    self->filesPicked(*picked);
    if (!self->m_showCreateMode)
        co_return;
    // The choice sheet follows once the picker has gone; it ends when the screen closes it.
    self->m_addFailure.reset();
    co_await host->present(kAddModeSheet, {{QStringLiteral("screen"), QVariant::fromValue(self.data())}}, token);
    if (!self)
        co_return;
    self->setCreateMode(false);
    // Left by addFiles() and shown here, after the choice sheet has ended. The exchange takes it
    // out, so it is reported once.
    if (const std::optional<QString> failure = std::exchange(self->m_addFailure, std::nullopt))
        co_await runAlert(self, czk::AppLanguageBundle::localized(QStringLiteral("操作失败")), *failure);
}

// Replaces the ids of an earlier pick and puts the one-by-one choice back to off.
void ListenShelfScreen::filesPicked(const QList<czk::FileItem> &files)
{
    if (m_showAddFiles) {
        m_showAddFiles = false;
    }
    m_pendingFileIds.clear();
    for (const czk::FileItem &file : files)
        m_pendingFileIds << file.id;
    m_createOneByOne = false;
    m_showCreateMode = !m_pendingFileIds.isEmpty();
    emit addFlowChanged();
}

void ListenShelfScreen::setCreateOneByOne(bool oneByOne)
{
    if (oneByOne == m_createOneByOne)
        return;
    m_createOneByOne = oneByOne;
    emit addFlowChanged();
}

void ListenShelfScreen::setCreateMode(bool shown)
{
    if (shown == m_showCreateMode)
        return;
    m_showCreateMode = shown;
    emit addFlowChanged();
}

void ListenShelfScreen::cancelCreateMode()
{
    // Ignored while files are being added; addFiles() closes the sheet itself when it is done.
    if (!m_addingFiles)
        setCreateMode(false);
}

void ListenShelfScreen::confirmAddFiles()
{
    // Keeps a second tap from sending the same files twice.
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

// The ids are taken by value, so they stay the same through the waits even if m_pendingFileIds is
// filled anew.
QCoro::Task<void> ListenShelfScreen::addFiles(QStringList ids, bool oneByOne)
{
    QPointer<ListenShelfScreen> self(this);
    AppEnvironment *environment = env();
    if (!environment)
        co_return;
    czk::ListenService service(environment->apiClient());
    std::exception_ptr failure;
    try {
        co_await service.relateFiles(ids, 0, oneByOne, m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure && self->m_model) {
        // Held apart from m_model, which may be set to another model during the load.
        QPointer<ListenShelfViewModel> model = self->m_model;
        // Awaited with m_addingFiles still set, so the sheet stays up until this reload has ended.
        co_await model->load(true);
        if (!self)
            co_return;
    } else if (failure && !platform::isCancellation(failure)) {
        // Only kept here; runAddFlow() shows it once the flags below have closed the sheet. A
        // cancellation leaves nothing to show.
        self->m_addFailure = pickerErrorText(failure);
    }
    self->m_addingFiles = false;
    self->m_showCreateMode = false;
    emit self->addFlowChanged();
}

} // namespace quorvel

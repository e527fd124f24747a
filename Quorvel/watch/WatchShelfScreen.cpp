#include "Quorvel/watch/WatchShelfScreen.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/medialibrary/MediaFullListActions.h"
#include "Quorvel/listen/ListenFilePickerViewModel.h"
#include "Quorvel/pickers/PickerSearch.h"
#include "Quorvel/player/VideoPlayerCoordinator.h"
#include "Quorvel/ui/Alert.h"
#include "Quorvel/ui/SheetHost.h"
#include "Quorvel/watch/WatchPlaylist.h"
#include "platform/defaults/UserDefaults.h"

#include <QQuickWindow>

namespace quorvel {

namespace {

const QString kShowCoverKey = QStringLiteral("watch.home.showCover");
const QUrl kPickerView(QStringLiteral("qrc:/Quorvel/watch/WatchFilePickerView.qml"));
const QUrl kAddModeSheet(QStringLiteral("qrc:/Quorvel/watch/WatchAddModeSheet.qml"));
// The channel of the video library, which the player's share offer names.
constexpr qint64 kVideoChannel = 5;

} // namespace

WatchShelfScreen::WatchShelfScreen(QObject *parent) : QObject(parent) {}

WatchShelfScreen::~WatchShelfScreen()
{
    m_lifetime.cancel();
}

AppEnvironment *WatchShelfScreen::env() const
{
    return m_model ? &m_model->env() : nullptr;
}

void WatchShelfScreen::setModel(WatchShelfViewModel *model)
{
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &MediaShelfModel::sectionsChanged, this, &WatchShelfScreen::shelvesChanged);
        connect(m_model, &MediaShelfModel::isLoadingChanged, this, &WatchShelfScreen::shelvesChanged);
        connect(m_model, &MediaShelfModel::errorMessageChanged, this, &WatchShelfScreen::shelvesChanged);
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

void WatchShelfScreen::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

// ---- state

QString WatchShelfScreen::screen() const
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

QString WatchShelfScreen::tabTitle(Tab tab)
{
    switch (tab) {
    case Tab::home:
        return QStringLiteral("首页");
    case Tab::style:
        return QStringLiteral("类型");
    case Tab::artist:
        return QStringLiteral("相关人");
    case Tab::date:
        break;
    }
    return QStringLiteral("日期");
}

std::optional<WatchShelfScreen::Tab> WatchShelfScreen::tabFromTitle(const QString &title)
{
    for (Tab tab : {Tab::home, Tab::style, Tab::artist, Tab::date}) {
        if (tabTitle(tab) == title)
            return tab;
    }
    return std::nullopt;
}

QStringList WatchShelfScreen::tabs() const
{
    return {tabTitle(Tab::home), tabTitle(Tab::style), tabTitle(Tab::artist), tabTitle(Tab::date)};
}

void WatchShelfScreen::selectTab(const QString &title)
{
    const auto tab = tabFromTitle(title);
    if (!tab || *tab == m_tab)
        return;
    m_tab = *tab;
    emit tabChanged();
    updateScreen();
}

void WatchShelfScreen::updateScreen()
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
        if (wanted && env())
            m_search = new WatchSearchViewModel(*env(), *wanted, this);
        m_searchIdentity = wanted;
    }
    // The browse tab owns a model for its tab and refresh while it shows.
    std::optional<std::pair<Tab, int>> wantedFilter;
    if (shown == QStringLiteral("home") && m_tab != Tab::home)
        wantedFilter = std::make_pair(m_tab, m_refreshToken);
    if (wantedFilter != m_filterIdentity) {
        if (m_filter)
            m_filter->deleteLater();
        m_filter = nullptr;
        if (wantedFilter && env()) {
            const auto kind = m_tab == Tab::style    ? WatchFilterViewModel::Kind::style
                              : m_tab == Tab::artist ? WatchFilterViewModel::Kind::artist
                                                     : WatchFilterViewModel::Kind::date;
            m_filter = new WatchFilterViewModel(*env(), kind, this);
        }
        m_filterIdentity = wantedFilter;
    }
    emit screenChanged();
}

bool WatchShelfScreen::homeShowCover() const
{
    if (!m_model)
        return true;
    const QVariant stored = m_model->env().defaults().object(kShowCoverKey);
    return !stored.isValid() || m_model->env().defaults().boolValue(kShowCoverKey);
}

void WatchShelfScreen::setHomeShowCover(bool show)
{
    if (!m_model || show == homeShowCover())
        return;
    m_model->env().defaults().set(kShowCoverKey, show);
    emit homeShowCoverChanged();
}

void WatchShelfScreen::setShowMorePanel(bool shown)
{
    if (shown == m_showMorePanel)
        return;
    m_showMorePanel = shown;
    emit panelsChanged();
}

void WatchShelfScreen::setShowAddMenu(bool shown)
{
    if (shown == m_showAddMenu)
        return;
    m_showAddMenu = shown;
    emit panelsChanged();
}

void WatchShelfScreen::setShowCreate(bool shown)
{
    if (shown == m_showCreate)
        return;
    m_showCreate = shown;
    if (shown)
        m_showAddMenu = false;
    emit panelsChanged();
}

void WatchShelfScreen::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

QString WatchShelfScreen::shelvesState() const
{
    if (!m_model)
        return QStringLiteral("shelves");
    if (m_model->isLoading() && !m_model->holdsSections())
        return QStringLiteral("loading");
    if (m_model->hasError() && !m_model->holdsSections())
        return QStringLiteral("error");
    return QStringLiteral("shelves");
}

QStringList WatchShelfScreen::shownSections() const
{
    QStringList shown;
    if (!m_model)
        return shown;
    for (czk::WatchSection section : czk::kAllWatchSections) {
        if (!m_model->items(section).isEmpty())
            shown << czk::toRaw(section);
    }
    return shown;
}

bool WatchShelfScreen::showsEmptyState() const
{
    return !m_model || !m_model->hasEntries();
}

// ---- screens

void WatchShelfScreen::forcedLoad()
{
    if (m_model)
        m_model->startLoad(true);
}

void WatchShelfScreen::reloadShelves()
{
    forcedLoad();
}

void WatchShelfScreen::replaceDetail(WatchDetailViewModel *detail)
{
    if (m_detail)
        m_detail->deleteLater();
    m_detail = detail;
    updateScreen();
}

void WatchShelfScreen::openDetail(const czk::WatchItem &item, czk::WatchSection section)
{
    replaceDetail(new WatchDetailViewModel(item.multimediaId, item.displayTitle(), item.coverURL.value_or(QUrl()),
                                           section == czk::WatchSection::collection, this));
}

void WatchShelfScreen::openItem(const czk::WatchItem &item, czk::WatchSection section)
{
    const std::optional<czk::FileItem> file = item.asFileItem();
    if (section != czk::WatchSection::recent || !file) {
        openDetail(item, section);
        return;
    }
    play(item, *file);
    // Also for a non-member and for a click the player's guard swallowed.
    if (m_model)
        m_model->markPlayed(item);
}

void WatchShelfScreen::play(const czk::WatchItem &item, const czk::FileItem &file)
{
    AppEnvironment *environment = env();
    if (!environment)
        return;
    // The coordinator asks for membership first, then keeps a double click from opening twice.
    if (!environment->videoPlayer)
        return;
    const DetailShareContext share{item.multimediaId, kVideoChannel, item.title, item.coverURL, item.fileSize.value_or(0)};
    QPointer<AppEnvironment> guarded(environment);
    const qint64 multimediaId = item.multimediaId;
    environment->videoPlayer->open(environment, file, std::nullopt, share, std::nullopt,
                                   [guarded, multimediaId] { return fetchWatchPlaylist(guarded, multimediaId); });
}

void WatchShelfScreen::cardTapped(const QString &sectionRaw, int index)
{
    const auto section = czk::watchSectionFromRaw(sectionRaw);
    if (!section || !m_model)
        return;
    const QList<czk::WatchItem> items = m_model->items(*section);
    if (index >= 0 && index < items.size())
        openItem(items[index], *section);
}

void WatchShelfScreen::openFullList(const QString &sectionRaw)
{
    const auto section = czk::watchSectionFromRaw(sectionRaw);
    if (!section || !env())
        return;
    if (m_fullList)
        m_fullList->deleteLater();
    m_fullList = new WatchFullListViewModel(*env(), *section, this);
    connect(m_fullList, &MediaFullListModel::changed, this, &WatchShelfScreen::reportActionError);
    updateScreen();
}

void WatchShelfScreen::closeDetail()
{
    if (!m_detail)
        return;
    m_detail->deleteLater();
    m_detail = nullptr;
    updateScreen();
    forcedLoad();
}

void WatchShelfScreen::closeFullList()
{
    if (!m_fullList)
        return;
    m_fullList->deleteLater();
    m_fullList = nullptr;
    updateScreen();
    forcedLoad();
}

void WatchShelfScreen::refresh()
{
    ++m_refreshToken;
    updateScreen();
    if (m_tab == Tab::home)
        forcedLoad();
}

void WatchShelfScreen::submitSearch()
{
    // Spaces and tabs go; the field keeps its text as typed.
    const QString keyword = czk::trimmedBlanks(m_searchText).toString();
    if (keyword.isEmpty())
        return;
    // A keyword searched again starts from an empty list.
    m_activeSearch = keyword;
    m_searchIdentity.reset();
    updateScreen();
}

void WatchShelfScreen::clearSearch()
{
    setSearchText(QString());
    m_activeSearch.reset();
    updateScreen();
}

void WatchShelfScreen::closeSearch()
{
    m_activeSearch.reset();
    updateScreen();
}

void WatchShelfScreen::openSearchResult(int index)
{
    if (m_search && index >= 0 && index < m_search->results().size())
        openDetail(m_search->results()[index], czk::WatchSection::added);
}

void WatchShelfScreen::openFilterResult(int index)
{
    if (m_filter && index >= 0 && index < m_filter->results().size())
        openDetail(m_filter->results()[index], czk::WatchSection::added);
}

void WatchShelfScreen::collectionCreated(qint64 multimediaId)
{
    setShowCreate(false);
    forcedLoad();
    replaceDetail(new WatchDetailViewModel(multimediaId, czk::AppLanguageBundle::localized(QStringLiteral("新合集")),
                                           QUrl(), true, this));
}

// ---- the full list

void WatchShelfScreen::activateInFullList(int index)
{
    if (!m_fullList || index < 0 || index >= m_fullList->items().size())
        return;
    // Copied first: opening a page may change what the list holds.
    const czk::WatchItem item = m_fullList->items()[index];
    const std::optional<czk::FileItem> file = item.asFileItem();
    if (m_fullList->section() != czk::WatchSection::recent || !file) {
        openDetail(item, m_fullList->section());
        return;
    }
    play(item, *file);
    // Also for a non-member and for a click the player's guard swallowed.
    m_fullList->markPlayed(item);
}

void WatchShelfScreen::openFromFullList(int index)
{
    if (m_fullList && index >= 0 && index < m_fullList->items().size())
        openDetail(m_fullList->items()[index], m_fullList->section());
}

void WatchShelfScreen::removeFromRecent(int index)
{
    MediaFullListActions::deleteRecordAt(m_fullList, index);
}

void WatchShelfScreen::removeFromCollection(int index)
{
    MediaFullListActions::cancelCollectionAt(m_fullList, index);
}

void WatchShelfScreen::confirmClearRecent()
{
    MediaFullListActions::confirmClear(m_view, m_fullList, QStringLiteral("清空最近观看记录？"), QStringLiteral("将清空全部最近观看记录，且无法恢复。"),
                                       m_lifetime.child());
}

void WatchShelfScreen::reportActionError()
{
    MediaFullListActions::reportActionError(m_view, m_fullList, m_lifetime.child());
}

// ---- adding files

void WatchShelfScreen::startAddFiles()
{
    setShowAddMenu(false);
    if (m_showAddFiles || m_showCreateMode || !env() || !m_view || !m_view->window())
        return;
    m_showAddFiles = true;
    emit addFlowChanged();
    auto task = runAddFlow(this, m_lifetime.child());
    Q_UNUSED(task);
}

QCoro::Task<void> WatchShelfScreen::runAddFlow(QPointer<WatchShelfScreen> self, platform::CancelToken token)
{
    SheetHost *host = SheetHost::of(self->m_view->window());
    // Not the screen's child: the sheet may outlive the screen by a turn of the event loop.
    auto *picker = new ListenFilePickerViewModel(*self->env(), ListenFilePickerViewModel::Mode::videoMulti);
    const std::optional<QList<czk::FileItem>> picked = co_await host->ask<QList<czk::FileItem>>(
        kPickerView,
        {{QStringLiteral("model"), QVariant::fromValue(picker)},
         {QStringLiteral("title"), QStringLiteral("添加视频文件")}},
        token);
    picker->deleteLater();
    if (!self)
        co_return;
    self->m_showAddFiles = false;
    emit self->addFlowChanged();
    if (!picked)
        co_return;
    self->filesPicked(*picked);
    if (!self->m_showCreateMode)
        co_return;
    // The choice sheet follows once the picker has gone (one sheet at a time); it ends when the
    // screen closes it.
    self->m_addFailure.reset();
    co_await host->present(kAddModeSheet, {{QStringLiteral("screen"), QVariant::fromValue(self.data())}}, token);
    if (!self)
        co_return;
    self->setCreateMode(false);
    if (const std::optional<QString> failure = std::exchange(self->m_addFailure, std::nullopt))
        co_await runAlert(self, czk::AppLanguageBundle::localized(QStringLiteral("操作失败")), *failure);
}

void WatchShelfScreen::filesPicked(const QList<czk::FileItem> &files)
{
    m_showAddFiles = false;
    m_pendingFileIds.clear();
    for (const czk::FileItem &file : files)
        m_pendingFileIds << file.id;
    // The first choice every time.
    m_createOneByOne = false;
    m_showCreateMode = !m_pendingFileIds.isEmpty();
    emit addFlowChanged();
}

void WatchShelfScreen::setCreateOneByOne(bool oneByOne)
{
    if (oneByOne == m_createOneByOne)
        return;
    m_createOneByOne = oneByOne;
    emit addFlowChanged();
}

void WatchShelfScreen::setCreateMode(bool shown)
{
    if (shown == m_showCreateMode)
        return;
    m_showCreateMode = shown;
    emit addFlowChanged();
}

void WatchShelfScreen::cancelCreateMode()
{
    if (!m_addingFiles)
        setCreateMode(false);
}

void WatchShelfScreen::confirmAddFiles()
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

QCoro::Task<void> WatchShelfScreen::addFiles(QStringList ids, bool oneByOne)
{
    QPointer<WatchShelfScreen> self(this);
    AppEnvironment *environment = env();
    if (!environment)
        co_return;
    czk::WatchService service(environment->apiClient());
    std::exception_ptr failure;
    try {
        co_await service.relateFiles(ids, 0, oneByOne, m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure && self->m_model) {
        QPointer<WatchShelfViewModel> model = self->m_model;
        co_await model->load(true);
        if (!self)
            co_return;
    } else if (failure && !platform::isCancellation(failure)) {
        // Said once the choice sheet has gone, rather than closing as if it had worked.
        self->m_addFailure = pickerErrorText(failure);
    }
    self->m_addingFiles = false;
    self->m_showCreateMode = false;
    emit self->addFlowChanged();
}

QCoro::Task<void> WatchShelfScreen::runAlert(QPointer<WatchShelfScreen> self, QString title, QString message)
{
    if (!self || !self->m_view || !self->m_view->window())
        co_return;
    const Alert alert{std::move(title), std::move(message), {{czk::AppLanguageBundle::localized(QStringLiteral("好")), true}}};
    co_await presentAlert(*SheetHost::of(self->m_view->window()), alert, self->m_lifetime.child());
}

} // namespace quorvel

// FilesView: the screen's presentation state and the rules of its frame (pane switch, lifecycle
// hooks, menu-command observer, search field, toolbar layout, filter title, content state,
// return bars).
#include "Quorvel/files/screen/FilesView.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/components/SortFilterPanelModel.h"
#include "Quorvel/components/SuffixFilterDialogModel.h"
#include "Quorvel/files/intake/UploadActivityObserver.h"
#include "Quorvel/files/list/FilesPagerBarModel.h"
#include "Quorvel/files/model/FilesViewModel.h"
#include "Quorvel/files/toolbar/SearchHistoryPanelModel.h"
#include "Quorvel/ui/Alert.h"
#include "Quorvel/ui/SheetHost.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

const QString kPagingSettingsDidChange = QStringLiteral("Quorvel.filesPagingSettingsDidChange");

} // namespace

// ---- the pane shown

void FilesView::setModel(FilesViewModel *model)
{
    if (m_model == model)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_chromeConnections))
        disconnect(connection);
    m_chromeConnections.clear();
    m_model = model;
    installDirectoryScrollHooks();
    if (m_paneHelpers)
        m_paneHelpers.release()->deleteLater();
    if (model) {
        // The scroll memory follows what the list shows: the folder, its loading, the pages
        // below the first, the view mode and the search page.
        for (auto signal : {&FilesViewModel::currentDirectoryIdChanged, &FilesViewModel::isLoadingChanged,
                            &FilesViewModel::itemsChanged, &FilesViewModel::viewModeChanged,
                            &FilesViewModel::isSearchResultChanged, &FilesViewModel::pageChanged,
                            &FilesViewModel::searchScrollIDChanged})
            m_chromeConnections << connect(model, signal, this, &FilesView::activateScrollMemory);
        connectChrome();
        connectBodies();
        m_chromeConnections << connect(model, &FilesViewModel::hiddenModeShowChanged, this,
                                       &FilesView::hiddenModeDidChange);
        connectClipboardAndDrops();
        connectOperations();
        m_paneHelpers = std::make_unique<QObject>();
        m_sortFilterModel = new SortFilterPanelModel(model, m_paneHelpers.get());
        m_searchHistoryModel = new SearchHistoryPanelModel(model, m_paneHelpers.get());
        if (AppEnvironment *env = model->env()) {
            m_pagerModel = new FilesPagerBarModel(model, env, env->defaults(), m_paneHelpers.get());
            m_uploadObserver = new UploadActivityObserver(env->uploadEngine(), env->clock(), m_paneHelpers.get());
        }
    }
    m_status->setPane(model);
    m_naming->setPane(model);
    m_sheets->setPane(model);
    activateScrollMemory();
    emit modelChanged();
    emit chromeChanged();
}

void FilesView::connectChrome()
{
    FilesViewModel *pane = m_model;
    for (auto signal :
         {&FilesViewModel::itemsChanged, &FilesViewModel::isLoadingChanged, &FilesViewModel::viewModeChanged,
          &FilesViewModel::typeFilterChanged, &FilesViewModel::extFilterChanged,
          &FilesViewModel::isSearchResultChanged, &FilesViewModel::isHistoryListChanged,
          &FilesViewModel::historyReturnPendingChanged, &FilesViewModel::searchReturnKeywordChanged,
          &FilesViewModel::currentDirectoryIdChanged, &FilesViewModel::selectionChanged,
          &FilesViewModel::toastChanged, &FilesViewModel::movingProgressChanged,
          &FilesViewModel::errorMessageChanged, &FilesViewModel::isDeletingChanged,
          &FilesViewModel::deletingCountChanged, &FilesViewModel::searchReportedCountChanged,
          &FilesViewModel::searchAvailableCountChanged, &FilesViewModel::labelFilterChanged})
        m_chromeConnections << connect(pane, signal, this, &FilesView::chromeChanged);
    m_chromeConnections << connect(pane, &FilesViewModel::selectionChanged, this, [this] {
        if (m_model && !m_model->selection().isEmpty())
            endSearchEditing();
    });
    m_chromeConnections << connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FilesView::chromeChanged);
    if (AppEnvironment *env = pane->env()) {
        m_chromeConnections << connect(env, &AppEnvironment::backgroundExtractChanged, this, &FilesView::chromeChanged);
        m_chromeConnections << connect(env, &AppEnvironment::extractCompletedToastChanged, this,
                                       &FilesView::extractToastDidChange);
        m_chromeConnections << connect(env, &AppEnvironment::pendingArchiveReopenChanged, this,
                                       &FilesView::pendingArchiveReopenDidChange);
    }
}

void FilesView::setCloudModel(QObject *model)
{
    if (m_cloudModel == model)
        return;
    m_cloudModel = model;
    emit embedderChanged();
}

// ---- lifecycle hooks and the menu-command observer

void FilesView::paneDidAppear()
{
    m_onScreen = true;
    installDirectoryScrollHooks();
    if (m_handlesGlobalCommands)
        globalCommandsDidChange(true);
    if (m_model && m_model->env())
        m_shortcuts->configure(m_model->env()->apiClient());
    m_naming->loadHiddenModeState();
}

void FilesView::paneDidDisappear()
{
    m_onScreen = false;
    finishDropSession();
    if (m_directoryCaptureOwner) {
        m_directoryCaptureOwner->willNavigateDirectory = nullptr;
        m_directoryCaptureOwner->directoryContentDidChange = nullptr;
        m_directoryCaptureOwner = nullptr;
    }
    if (m_removeKeyMonitor)
        std::exchange(m_removeKeyMonitor, nullptr)();
    m_marqueeScroller->stop();
    m_marquee.cancel();
    removeMenuActionObserver();
}

void FilesView::setHandlesGlobalCommands(bool handles)
{
    if (m_handlesGlobalCommands == handles)
        return;
    m_handlesGlobalCommands = handles;
    if (m_onScreen)
        globalCommandsDidChange(handles);
    emit handlesGlobalCommandsChanged();
}

void FilesView::globalCommandsDidChange(bool handles)
{
    if (handles) {
        if (!m_removeKeyMonitor && installKeyMonitor)
            m_removeKeyMonitor = installKeyMonitor();
        installMenuActionObserver();
        return;
    }
    if (m_removeKeyMonitor)
        std::exchange(m_removeKeyMonitor, nullptr)();
    removeMenuActionObserver();
}

void FilesView::installMenuActionObserver()
{
    if (m_menuActionObserver.isActive())
        return;
    platform::NotificationCenter &center = menuCenter ? *menuCenter : platform::NotificationCenter::defaultCenter();
    QPointer<FilesView> self(this);
    m_menuActionObserver = center.addObserver(kFilesMenuActionNotification, [self](const platform::Notification &n) {
        if (self)
            self->menuActionReceived(n);
    });
}

void FilesView::removeMenuActionObserver()
{
    m_menuActionObserver.reset();
}

void FilesView::menuActionReceived(const platform::Notification &notification)
{
    if (const std::optional<FilesMenuAction> action = filesMenuAction(notification))
        handleMenuAction(*action);
}

void FilesView::handleMenuAction(FilesMenuAction action)
{
    if (windowHasSheet(m_keyWindow) || m_fullAudioPlayerShown)
        return;
    runMenuAction(action);
    emit menuActionHandled(action);
}

// ---- dialog state

namespace {

template<typename T>
bool assign(T &field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

void FilesView::setShowMorePanel(bool show)
{
    if (assign(m_showMorePanel, show))
        emit dialogStateChanged();
}

void FilesView::setShowCloudAdd(bool show)
{
    if (assign(m_showCloudAdd, show))
        emit dialogStateChanged();
}

void FilesView::setShowBackgroundExtractPanel(bool show)
{
    if (assign(m_showBackgroundExtractPanel, show))
        emit dialogStateChanged();
}

void FilesView::setShareRequest(std::optional<QList<czk::FileItem>> items)
{
    // Closing the sheet answers here again: only a change is announced.
    if (!items && !m_shareRequest)
        return;
    m_shareRequest = std::move(items);
    emit dialogStateChanged();
}

QString FilesView::shareSheetNames() const
{
    QStringList names;
    if (m_shareRequest)
        for (const czk::FileItem &item : *m_shareRequest)
            names << item.name;
    return names.join(QLatin1Char('\n'));
}

void FilesView::setArchivePreview(std::optional<czk::FileItem> item)
{
    if (!item && !m_archivePreview)
        return;
    m_archivePreview = std::move(item);
    emit dialogStateChanged();
}

QString FilesView::backgroundExtractName() const
{
    AppEnvironment *env = m_model ? m_model->env() : nullptr;
    return env && env->backgroundExtract() ? env->backgroundExtract()->fileName : QString();
}

void FilesView::beginCloudAdd()
{
    m_cloudAddText.clear();
    m_showCloudAdd = true;
    emit dialogStateChanged();
}

void FilesView::extractToastDidChange()
{
    AppEnvironment *env = m_model ? m_model->env() : nullptr;
    if (!m_onScreen || !env || !env->extractCompletedToast())
        return;
    m_model->showToast(*env->extractCompletedToast(), false);
    env->clearExtractCompletedToast();
}

void FilesView::pendingArchiveReopenDidChange()
{
    AppEnvironment *env = m_model ? m_model->env() : nullptr;
    if (!m_onScreen || !env || !env->pendingArchiveReopen())
        return;
    setArchivePreview(env->pendingArchiveReopen());
    env->clearPendingArchiveReopen();
}

void FilesView::presentSuffixFilterDialog(QQuickWindow *window)
{
    if (!m_model || !m_model->requestExtFilterDialog() || m_suffixDialogShown || !window)
        return;
    SheetHost *host = SheetHost::of(window);
    if (!host)
        return;
    m_suffixDialogShown = true;
    QPointer<FilesView> self(this);
    auto ask = [](QPointer<FilesView> self, SheetHost *host, QString initial) -> QCoro::Task<void> {
        const std::optional<QString> suffix = co_await SuffixFilterDialogModel::ask(*host, initial);
        if (!self)
            co_return;
        self->m_suffixDialogShown = false;
        if (suffix)
            self->applySuffixFilter(*suffix);
        else
            self->cancelSuffixFilter();
    };
    auto task = ask(self, host, m_model->extFilter());
    Q_UNUSED(task);
}

void FilesView::applySuffixFilter(const QString &text)
{
    if (!m_model)
        return;
    m_model->applyExtFilter(text);
    m_model->setRequestExtFilterDialog(false);
}

void FilesView::cancelSuffixFilter()
{
    if (m_model)
        m_model->setRequestExtFilterDialog(false);
}

// ---- search field

void FilesView::setSearchFocused(bool focused)
{
    if (assign(m_searchFocused, focused))
        emit searchStateChanged();
}

void FilesView::setShowSearchHistory(bool show)
{
    if (assign(m_showSearchHistory, show))
        emit searchStateChanged();
}

void FilesView::setFullAudioPlayerShown(bool shown)
{
    if (!assign(m_fullAudioPlayerShown, shown))
        return;
    fullAudioPlayerShownDidChange(shown);
    emit searchStateChanged();
}

void FilesView::searchFieldMouseDown()
{
    if (!m_model || !m_model->selection().isEmpty() || m_fullAudioPlayerShown)
        return;
    if (AppEnvironment *env = m_model->env(); env && env->showFilesShortcutHelp())
        return;
    setSearchFocused(true);
    if (!m_model->searchHistory().isEmpty())
        setShowSearchHistory(true);
}

void FilesView::searchFieldMouseDownOutside()
{
    if (m_showSearchHistory)
        setShowSearchHistory(false);
}

void FilesView::submitSearchFromField()
{
    if (m_model)
        m_model->submitSearch();
    setShowSearchHistory(false);
}

void FilesView::clearSearchField()
{
    if (m_model) {
        if (m_model->isSearchResult())
            m_model->clearSearch();
        else
            m_model->setSearchText(QString());
    }
    setShowSearchHistory(false);
}

void FilesView::searchTextDidChange(const QString &text)
{
    if (!text.isEmpty() && m_showSearchHistory)
        setShowSearchHistory(false);
}

void FilesView::fullAudioPlayerShownDidChange(bool shown)
{
    if (!shown)
        return;
    setSearchFocused(false);
    setShowSearchHistory(false);
}

void FilesView::endSearchEditing()
{
    setSearchFocused(false);
    setShowSearchHistory(false);
}

// ---- toolbar and bars

int FilesView::toolbarLayoutFor(double available, double fullWidth, double compactWithSwitchWidth)
{
    if (fullWidth <= available)
        return FullToolbar;
    if (compactWithSwitchWidth <= available)
        return CompactWithViewSwitch;
    return CompactToolbar;
}

void FilesView::setViewMode(bool grid)
{
    if (!m_model)
        return;
    const czk::FileListViewMode old = m_model->viewMode();
    m_model->setViewMode(grid ? czk::FileListViewMode::grid : czk::FileListViewMode::list);
    m_model->viewModeDidChange(old);
}

void FilesView::refresh()
{
    if (!m_model)
        return;
    QPointer<FilesViewModel> pane = m_model;
    QMetaObject::invokeMethod(this, [pane] {
        if (!pane)
            return;
        auto task = pane->reload(false);
        Q_UNUSED(task);
    }, Qt::QueuedConnection);
}

void FilesView::clearFilter()
{
    if (m_model)
        m_model->applyTypeFilter(czk::FileTypeFilter::all);
}

QString FilesView::filterTitle(czk::FileTypeFilter filter)
{
    switch (filter) {
    case czk::FileTypeFilter::all: return {};
    case czk::FileTypeFilter::document: return QStringLiteral("文档");
    case czk::FileTypeFilter::image: return QStringLiteral("图片");
    case czk::FileTypeFilter::audio: return QStringLiteral("音频");
    case czk::FileTypeFilter::video: return QStringLiteral("视频");
    case czk::FileTypeFilter::archive: return QStringLiteral("压缩包");
    case czk::FileTypeFilter::application: return QStringLiteral("软件");
    case czk::FileTypeFilter::book: return QStringLiteral("书籍");
    }
    return {};
}

QString FilesView::activeFilterTitle() const
{
    if (!m_model)
        return {};
    if (!m_model->extFilter().isEmpty())
        return m_model->extFilter();
    return AppLanguageBundle::localized(filterTitle(m_model->typeFilter()));
}

bool FilesView::typeFilterDot() const
{
    return m_model && m_model->typeFilter() != czk::FileTypeFilter::all;
}

bool FilesView::isGrid() const
{
    return m_model && m_model->viewMode() == czk::FileListViewMode::grid;
}

int FilesView::contentState() const
{
    if (!m_model)
        return EmptyContent;
    if (m_model->isLoading() && m_model->items().isEmpty())
        return LoadingContent;
    return m_model->items().isEmpty() ? EmptyContent : ItemsContent;
}

QString FilesView::emptyStateTitle() const
{
    if (!m_model)
        return {};
    if (m_model->isSearchResult())
        return AppLanguageBundle::localized(QStringLiteral("没有找到相关文件"));
    if (m_model->isHistoryList()) {
        if (const auto kind = m_model->historyKind())
            return FilesViewModel::historyEmptyText(*kind == FilesViewModel::HistoryKind::receive);
        return AppLanguageBundle::localized(QStringLiteral("暂无记录"));
    }
    return AppLanguageBundle::localized(QStringLiteral("此文件夹为空"));
}

bool FilesView::showsSearchReturnBar() const
{
    return m_model && !m_model->searchReturnKeyword().isEmpty() && !m_model->isSearchResult();
}

QString FilesView::searchReturnText() const
{
    return m_model ? AppLanguageBundle::localizedFormat(QStringLiteral("返回搜索“%@”结果"), m_model->searchReturnKeyword())
                   : QString();
}

void FilesView::returnToSearch()
{
    if (m_model)
        m_model->returnToSearchResult();
}

void FilesView::dismissSearchReturn()
{
    if (!m_model)
        return;
    m_model->setSearchReturnKeyword(QString());
    m_model->searchReturnKeywordDidChange();
}

bool FilesView::showsHistoryReturnBar() const
{
    return m_model && m_model->historyReturnPending() && !m_model->isHistoryList();
}

QString FilesView::historyReturnText() const
{
    QString title;
    if (m_model && m_model->historyKind())
        title = AppLanguageBundle::localized(*m_model->historyKind() == FilesViewModel::HistoryKind::receive
                                                 ? QStringLiteral("接收记录")
                                                 : QStringLiteral("上传记录"));
    return AppLanguageBundle::localizedFormat(QStringLiteral("返回%@"), title);
}

void FilesView::returnToHistory()
{
    if (m_model)
        m_model->returnToHistoryList();
}

void FilesView::dismissHistoryReturn()
{
    if (m_model)
        m_model->setHistoryReturnPending(false);
}

bool FilesView::showsShortcutPills() const
{
    return m_model && !m_shortcuts->items().isEmpty() && !m_model->isSearchResult() && !m_model->starredOnly()
           && !m_model->isHistoryList();
}

void FilesView::openShortcut(const QString &id)
{
    if (m_model)
        m_model->navigate(id);
}

void FilesView::removeShortcut(const QString &id)
{
    m_shortcuts->remove(id);
}

QString FilesView::uploadFolderId() const
{
    return m_model && m_model->canUploadHere() ? m_model->currentDirectoryId() : QString();
}

bool FilesView::pagedMode() const
{
    return !m_model || m_model->usesPagedLists();
}

// ---- selection helpers

std::optional<czk::FileItem> FilesView::duplicateLookupCandidate() const
{
    if (!m_model || !m_allowsDuplicateLookup || m_model->selection().size() != 1)
        return std::nullopt;
    const QList<czk::FileItem> selected = m_model->selectedItems();
    if (selected.size() != 1 || selected.first().isFolder)
        return std::nullopt;
    return selected.first();
}

bool FilesView::canGenerateCovers(const QList<czk::FileItem> &items)
{
    return std::all_of(items.cbegin(), items.cend(), [](const czk::FileItem &item) {
        if (item.isFolder)
            return true;
        const czk::PreviewKind kind = czk::PreviewKinds::forItem(item);
        return kind == czk::PreviewKind::video || kind == czk::PreviewKind::audio;
    });
}

bool FilesView::listCheckboxesPreference() const
{
    AppEnvironment *env = m_model ? m_model->env() : nullptr;
    return env && env->defaults().boolValue(QStringLiteral("showListCheckboxes"));
}

int FilesView::folderNameClickActionValue() const
{
    return folderNameClickAction && folderNameClickAction() == FolderNameClickAction::open ? 1 : 0;
}

} // namespace quorvel

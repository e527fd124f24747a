/*
 * Builds the models behind the main window's screens, keeps the chosen route and turns outside
 * events into actions on them. Notifications, timers, application activation, wake-up and the
 * clipboard end in the same few steps: a route change, a refresh of what the current route shows,
 * or a sheet. Work that waits runs as coroutines that hold the window through a QPointer and look
 * at it again after waiting. While the application lock is closed, the update window, the share
 * sheet and the clipboard check are held back, and lockDidOpen() brings them out.
 */
#include "Quorvel/mainwindow/MainWindowModel.h"


#include "CoreZarnKit/api/ClientInfo.h"
#include "CoreZarnKit/clouddownload/DownloadLinkScheme.h"
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/share/ShareLinkParser.h"
#include "Quorvel/app/AppDelegate.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/app/AppSettingsServices.h"
#include "Quorvel/app/LocalizationManager.h"
#include "Quorvel/chrome/AppearanceMode.h"
#include "Quorvel/chrome/MenuWebTarget.h"
#include "Quorvel/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/familyshare/FamilyShareViewModel.h"
#include "Quorvel/files/model/FilesLabelList.h"
#include "Quorvel/files/model/FilesViewModel.h"
#include "Quorvel/files/workspace/SecondaryFilesPaneStore.h"
#include "Quorvel/listen/ListenShelfViewModel.h"
#include "Quorvel/log/AppLog.h"
#include "Quorvel/mainwindow/AccountViewModel.h"
#include "Quorvel/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/recycle/RecentOperationsPageModel.h"
#include "Quorvel/recycle/RecentOperationsViewModel.h"
#include "Quorvel/recycle/RecycleBinViewModel.h"
#include "Quorvel/security/AppLockManager.h"
#include "Quorvel/settings/SettingsViewModel.h"
#include "Quorvel/sharelist/ShareViewModel.h"
#include "Quorvel/tags/TagsViewModel.h"
#include "Quorvel/transfers/FloatingUploadBallController.h"
#include "Quorvel/transfers/FloatingUploadDropRequest.h"
#include "Quorvel/transfers/TransferFlyCenter.h"
#include "Quorvel/transfers/TransferViewModel.h"
#include "Quorvel/transfers/UploadTestViewModel.h"
#include "Quorvel/ui/AppNotifications.h"
#include "Quorvel/ui/PasteboardChangeCounter.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/Workspace.h"
#include "Quorvel/watch/WatchShelfViewModel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"
#include "platform/log/Logger.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMimeData>
#include <QWindow>

#include <algorithm>

namespace quorvel {

namespace {

std::optional<QString> pasteboardPlainText()
{
    // The clipboard may offer no data at all, or data without text such as an image; both give
    // nullopt, which callers treat as nothing to examine.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

// Activates the program over the others and brings back every minimised window.
void bringWindowsToFront()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->windowState() & Qt::WindowMinimized)
            window->showNormal();
    }
    AppDelegate::activateApplication();
}


// The settings' association switches act through the application delegate, while there is one.
class DelegateFileAssociations final : public FileAssociations {
public:
    explicit DelegateFileAssociations(std::function<AppDelegate *()> delegate) : m_delegate(std::move(delegate)) {}
    bool hasDelegate() const { return m_delegate && m_delegate(); }
    // These four calls dereference the delegate without testing it, so hasDelegate() must have
    // answered true first. The settings follow this by receiving a null FileAssociations pointer
    // while there is no delegate.
    void claimTorrentType() override { m_delegate()->claimTorrentType(); }
    void releaseTorrentType() override { m_delegate()->releaseTorrentType(); }
    void claimLinkSchemes() override { m_delegate()->claimLinkSchemes(); }
    void releaseLinkSchemes() override { m_delegate()->releaseLinkSchemes(); }

private:
    std::function<AppDelegate *()> m_delegate;
};

} // namespace

MainWindowModel::MainWindowModel(AppEnvironment &env, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_env(env), m_deps(std::move(dependencies)),
      m_center(m_deps.center ? *m_deps.center : platform::NotificationCenter::defaultCenter())
{
    // The environment's shutdown ends the window's timers and waits, before the program exits.
    m_lifetime = env.lifetime().child();
    // Dependencies left empty get their defaults here, ahead of the models. The order matters for
    // the web download receiver below, which takes copies of the delegate and bringAppToFront
    // functions: filled in later, they would reach it empty.
    if (!m_deps.delegate)
        m_deps.delegate = [] { return AppDelegate::shared(); };
    if (!m_deps.pasteboardChangeCount)
        m_deps.pasteboardChangeCount = [] { return PasteboardChangeCounter::general().changeCount(); };
    if (!m_deps.pasteboardText)
        m_deps.pasteboardText = pasteboardPlainText;
    if (!m_deps.isApplicationActive)
        m_deps.isApplicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    if (!m_deps.bringAppToFront)
        m_deps.bringAppToFront = bringWindowsToFront;
    m_systemAppearanceDark = m_deps.systemAppearanceDark;

    const std::shared_ptr<platform::Clock> &clock = m_deps.clock;
    // The transfer model and the audio coordinator first, the video coordinator over the audio one.
    m_transferModel = new TransferViewModel(m_env.transferServices(), clock, this);
    connect(m_transferModel, &TransferViewModel::openUploadedDirectory, this, &MainWindowModel::openFolderInAllFiles);
    // The players' engines: the system clock and PulseAudio.
    m_audioPlayer = new AudioPlayerCoordinator(czk::FFmpegPlayerEngine::factory(), this);
    // The delegate is looked up at each call rather than captured, so the player may ask for the
    // window when no delegate exists; then nothing happens.
    m_audioPlayer->showMainWindow = [] {
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->showMainWindow();
    };
    m_videoPlayer = new VideoPlayerCoordinator(*m_audioPlayer, czk::FFmpegPlayerEngine::factory(), this);
    // Both coordinators must exist by now, as the environment is given the pair in one call.
    m_env.setPlayers(m_videoPlayer, m_audioPlayer);
    m_listenModel = new ListenShelfViewModel(m_env.screenServices(), this);
    m_watchModel = new WatchShelfViewModel(m_env.screenServices(), this);
    // Each pane lists through the environment's file service.
    m_filesModel = new FilesViewModel(m_env.filesServices(), false, std::nullopt, true, true, this);
    m_secondaryFilesStore = new SecondaryFilesPaneStore(m_env.filesServices(), this);
    {
        const auto panes = allFilesPanes();
        // The workspace gets the four panes in the order of allFilesPanes(), so an active index
        // means the same pane on both sides. It holds no index of its own here: it reads and
        // writes this window's through the two functions.
        m_filesWorkspace = new FilesWorkspaceModel(
            {panes.begin(), panes.end()},
            {[this] { return m_activeFilesPane; }, [this](int index) { setActiveFilesPane(index); }}, defaults(), this);
        // Relays changes of the index, so the workspace also learns of those made directly through
        // setActiveFilesPane().
        connect(this, &MainWindowModel::activeFilesPaneChanged, m_filesWorkspace,
                &FilesWorkspaceModel::activePaneChanged);
    }
    m_starredModel = new FilesViewModel(m_env.filesServices(), true, std::nullopt, false, false, this);
    m_recentUploadModel = new FilesViewModel(m_env.filesServices(), false, FilesViewModel::HistoryKind::upload, false, false, this);
    m_recentUploadModel->setIsHistoryList(true);
    m_recentReceiveModel = new FilesViewModel(m_env.filesServices(), false, FilesViewModel::HistoryKind::receive, false, false, this);
    m_recentReceiveModel->setIsHistoryList(true);
    m_recentOperationModel = new RecentOperationsViewModel(m_env.screenServices(), this);
    m_recentPage = new RecentOperationsPageModel(
        *m_recentOperationModel, RecentOperationsPageServices{m_env.screenServices(), m_env.extraction()}, this);
    m_tagsModel = new TagsViewModel(m_env.screenServices(), this);
    m_tagFilesModel = new FilesViewModel(m_env.filesServices(), false, std::nullopt, false, false, this);
    m_tagsPage = new TagsPageModel(*m_tagsModel, labelFilesList(*m_tagFilesModel), this);
    m_accountModel = new AccountViewModel(m_env, clock, m_center, this);
    m_recycleModel = new RecycleBinViewModel(m_env.screenServices(), this);
    m_recyclePage = new RecycleBinPageModel(*m_recycleModel, clock, this);
    {
        QPointer<MainWindowModel> self = this;
        // The page keeps this callback, so it goes through a QPointer and does nothing once the
        // window is gone.
        m_recyclePage->onLocate = [self](const QString &folderId) {
            if (self)
                self->openFolderInAllFiles(folderId);
        };
        // Copies the function just assigned. Moved above that assignment, this would copy an empty
        // one.
        m_recentPage->onLocate = m_recyclePage->onLocate;
        m_recentPage->filesModel = [self]() -> PhotoPane * { return self ? self->allFilesPanes()[0] : nullptr; };
    }
    m_shareModel = new ShareViewModel(m_env.screenServices(), this);
    m_familyShareModel = new FamilyShareViewModel(m_env.familyShareServices(), this);
    m_cloudModel = new CloudDownloadViewModel({m_env.screenServices(), m_env.uploadService()}, this);
    m_uploadTestModel = new UploadTestViewModel(m_env.uploadService(), clock, this);
    m_webLoginReceiver = new WebLoginAuthReceiver({m_env.screenServices(), m_env.webLogin()}, clock, {}, this);
    WebDownloadReceiver::Dependencies downloads;
    downloads.delegate = m_deps.delegate;
    downloads.center = &m_center;
    downloads.bringAppToFront = m_deps.bringAppToFront;
    m_webDownloadReceiver = new WebDownloadReceiver(
        {m_env.screenServices(), [env = &m_env] { return env->downloadDirectory(); }}, std::move(downloads), this);

    // stateChanged also comes for changes that leave the player's size alone. Comparing with the
    // last known value lets through only a real change between expanded and not expanded. The dark
    // state is announced too, because isDark() is true whenever the player is expanded.
    connect(m_audioPlayer, &AudioPlayerCoordinator::stateChanged, this, [this] {
        const bool expanded = isAudioPlayerExpanded();
        if (!setIfChanged(m_lastAudioExpanded, expanded))
            return;
        if (expanded)
            setShowAccountMenu(false);
        emit isAudioPlayerExpandedChanged();
        emit isDarkChanged();
    });
    connect(&m_env, &AppEnvironment::sessionChanged, this, &MainWindowModel::hasSessionChanged);
    connect(&m_env, &AppEnvironment::sessionKickedChanged, this, &MainWindowModel::sessionKickedChanged);
    connect(&m_env, &AppEnvironment::membershipGuideChanged, this, &MainWindowModel::membershipGuideChanged);
    connect(&m_env, &AppEnvironment::showFilesShortcutHelpChanged, this,
            &MainWindowModel::showFilesShortcutHelpChanged);
    connect(&defaults(), &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == kAppearanceKey)
            emit isDarkChanged();
    });
    // A language change reloads the content of the screens one after another; see
    // reloadAllContent().
    if (m_deps.localization) {
        connect(m_deps.localization, &LocalizationManager::languageChanged, this,
                [this] { startTask([](MainWindowModel &self) { return self.reloadAllContent(); }); });
    }
    if (m_deps.lock) {
        // Only the opening of the lock matters here. Requests made while it is closed are caught
        // by the setters themselves, which test isLocked().
        connect(m_deps.lock, &AppLockManager::isLockedChanged, this, [this] {
            if (!isLocked())
                lockDidOpen();
        });
    }
    // Comes after the models are built, because the handlers use the players, the cloud download
    // model and the panes without testing them for null.
    observeNotifications();
    // With this switched off there is neither an activation handler nor a D-Bus connection, and
    // the owner has to call the event methods itself.
    if (m_deps.watchSystemEvents)
        observeSystem();
}

MainWindowModel::~MainWindowModel()
{
    // Ends the waits of the two repeating timers and of the running route load. Other coroutines
    // find out through their QPointer when they resume.
    m_lifetime.cancel();
    m_routeTask.cancel();
}

platform::UserDefaults &MainWindowModel::defaults() const
{
    return m_env.defaults();
}

bool MainWindowModel::defaultOn(const QString &key) const
{
    // The switches default to on: only a stored false turns them off.
    const QVariant value = defaults().object(key);
    return !value.isValid() || defaults().boolValue(key);
}

AppDelegate *MainWindowModel::delegate() const
{
    return m_deps.delegate();
}

// Starts a coroutine without waiting for it. The pointer and the body are parameters, not
// captures, because parameters live in the coroutine's frame while captures would vanish with the
// temporary lambda at the first suspension. The returned task is dropped, which does not stop a
// QCoro coroutine. Only the start is guarded here: a body that touches the window after a co_await
// has to check for itself that it still exists.
void MainWindowModel::startTask(std::function<QCoro::Task<void>(MainWindowModel &)> body)
{
    [](QPointer<MainWindowModel> self, std::function<QCoro::Task<void>(MainWindowModel &)> body) -> QCoro::Task<void> {
        if (self)
            co_await body(*self);
    }(this, std::move(body));
}

// ---- state

void MainWindowModel::setRoute(SidebarRoute route)
{
    // Choosing the route already shown does nothing, so it neither reloads the screen nor replaces
    // the settings model.
    if (setIfChanged(m_route, route))
        routeDidChange();
}

void MainWindowModel::selectRoute(const QString &raw)
{
    // A string that names no route is ignored and the current route stays.
    if (const auto route = sidebarRouteFromRaw(raw))
        setRoute(*route);
}

// Gives the model belonging to the current route. For the settings route this is the account
// model; the settings model is kept separately in m_settingsModel and is replaced with each visit.
QObject *MainWindowModel::currentScreen() const
{
    switch (m_route) {
    case SidebarRoute::listen:
        return m_listenModel;
    case SidebarRoute::watch:
        return m_watchModel;
    case SidebarRoute::allFiles:
        return m_filesModel;
    case SidebarRoute::starred:
    case SidebarRoute::recentUpload:
    case SidebarRoute::recentReceive:
        return currentPaneModel();
    case SidebarRoute::recentOperation:
        return m_recentOperationModel;
    case SidebarRoute::tags:
        return m_tagsModel;
    case SidebarRoute::recycleBin:
        return m_recycleModel;
    case SidebarRoute::transfer:
        return m_transferModel;
    case SidebarRoute::cloudDownload:
        return m_cloudModel;
    case SidebarRoute::share:
        return m_shareModel;
    case SidebarRoute::familyShare:
        return m_familyShareModel;
    case SidebarRoute::uploadTest:
        return m_uploadTestModel;
    case SidebarRoute::settings:
        return m_accountModel;
    }
    // Reached only if m_route holds a value outside the listed routes.
    return nullptr;
}

// Builds the sidebar as plain maps: sections with a header and rows, each row with route, title
// and icon. The order here is also the order sidebarRouteBeside() steps through. The uploadTest
// route has no row, so it cannot be reached by stepping.
QVariantList MainWindowModel::sidebarSections() const
{
    const auto rows = [](std::initializer_list<SidebarRoute> routes) {
        QVariantList list;
        for (SidebarRoute route : routes) {
            list << QVariantMap{{QStringLiteral("route"), toRaw(route)},
                                {QStringLiteral("title"), title(route)},
                                {QStringLiteral("icon"), iconAsset(route)}};
        }
        return list;
    };
    using R = SidebarRoute;
    return {
        QVariantMap{{QStringLiteral("header"), QStringLiteral("网盘")},
                    {QStringLiteral("rows"), rows({R::allFiles, R::recentUpload, R::recentReceive, R::recentOperation,
                                                   R::listen, R::watch, R::starred, R::tags, R::recycleBin})}},
        QVariantMap{{QStringLiteral("header"), QStringLiteral("传输")},
                    {QStringLiteral("rows"), rows({R::transfer, R::cloudDownload})}},
        QVariantMap{{QStringLiteral("header"), QStringLiteral("分享")},
                    {QStringLiteral("rows"), rows({R::share, R::familyShare})}},
        QVariantMap{{QStringLiteral("header"), QString()}, {QStringLiteral("rows"), rows({R::settings})}},
    };
}

// Finds the route a number of rows away, counting through the sections as one list and stopping at
// its ends. The list has 14 rows: transfer is at index 9, so -1 gives index 8, recycleBin, across
// the section border. Settings is at 13, and +1 is clamped back to 13.
QString MainWindowModel::sidebarRouteBeside(const QString &route, int steps) const
{
    QStringList routes;
    for (const QVariant &section : sidebarSections())
        for (const QVariant &row : section.toMap().value(QStringLiteral("rows")).toList())
            routes << row.toMap().value(QStringLiteral("route")).toString();
    if (routes.isEmpty())
        return {};
    // An unlisted route gives indexOf -1, raised to 0, so stepping starts from the first row: +1
    // from there gives index 1, recentUpload.
    const qsizetype at = std::max<qsizetype>(0, routes.indexOf(route));
    return routes.at(std::clamp<qsizetype>(at + steps, 0, routes.size() - 1));
}

void MainWindowModel::setShowAccountMenu(bool show)
{
    if (setIfChanged(m_showAccountMenu, show))
        emit showAccountMenuChanged();
}

bool MainWindowModel::isLocked() const
{
    // Without a lock manager the window counts as unlocked, so nothing is ever held back.
    return m_deps.lock && m_deps.lock->isLocked();
}

// Carries out what was held while the lock was closed. Each held value is cleared before it is
// used, so a setter that finds the lock closed again can store it anew. The share context comes
// before the clipboard check, since that check skips share links while a context is open: the held
// share is therefore not replaced by one on the clipboard.
void MainWindowModel::lockDidOpen()
{
    if (std::exchange(m_autoUpdateHeld, false))
        setShowAutoUpdate(true);
    if (std::optional<ShareReceiveContext> held = std::exchange(m_heldShareReceiveContext, std::nullopt))
        setShareReceiveContext(std::move(held));
    if (std::exchange(m_clipboardCheckHeld, false))
        checkClipboardForLinks();
}

void MainWindowModel::setShowAutoUpdate(bool show)
{
    // Under the lock the window would open unseen and take the keyboard from the lock field.
    m_autoUpdateHeld = show && isLocked();
    // Held for lockDidOpen(). A call with false is never held, and it also clears an earlier held
    // request, so closing under the lock leaves nothing to open later.
    if (m_autoUpdateHeld)
        return;
    if (!setIfChanged(m_showAutoUpdate, show))
        return;
    // The old model goes on opening and on closing alike, and the new one is in place before the
    // signal, so whoever reacts to the signal finds the state complete.
    m_updateCheck.reset();
    if (show) {
        // Each presentation checks again with a model of its own.
        UpdateCheckModel::Dependencies deps;
        deps.checker = &m_env.updateService();
        deps.currentVersion = czk::ClientInfo::applicationClientVersion();
        deps.defaults = &defaults();
        // A weak pointer, so that the update model does not keep the workspace alive; once the
        // workspace is gone, opening a package does nothing.
        std::weak_ptr<Workspace> workspace = m_env.workspace();
        deps.openPackage = [workspace](const QString &path) {
            if (const auto desktop = workspace.lock())
                desktop->open(path);
        };
        m_updateCheck.reset(new UpdateCheckModel(std::move(deps)));
    }
    emit showAutoUpdateChanged();
}

void MainWindowModel::setShareReceiveContext(std::optional<ShareReceiveContext> context)
{
    // Its access-code field would take the keys typed into the lock field.
    if (context && isLocked()) {
        // A newer context replaces the one already held, so the unlock opens just the last. A call
        // without a context is not held: it passes on, drops the held one and closes an open
        // sheet.
        m_heldShareReceiveContext = std::move(context);
        return;
    }
    m_heldShareReceiveContext.reset();
    // The same codes again leave the open sheet and its model alone, and no signal is sent.
    if (m_shareReceiveContext == context)
        return;
    m_shareReceiveContext = std::move(context);
    // The sheet of the old model goes with the change; the model itself one change later, so
    // that no binding of the leaving sheet reads a deleted object.
    if (m_retiredShareReceiveModel)
        m_retiredShareReceiveModel->deleteLater();
    // Three changes show the path. Opening A creates model A. Opening B retires A and creates B.
    // Closing B sends A to deletion and retires B, which then waits for the next change. At most
    // one retired model therefore exists, besides those already queued for deletion.
    m_retiredShareReceiveModel = m_shareReceiveModel;
    m_shareReceiveModel = nullptr;
    if (m_shareReceiveContext) {
        // The window is the parent, so a model still shown or retired when the window goes is
        // deleted with it.
        auto *model = new ShareReceiveViewModel(ShareReceiveServices{m_env.screenServices(), m_env.sessionStore()},
                                                m_shareReceiveContext->shareCode, m_shareReceiveContext->receiveCode, this);
        m_shareReceiveModel = model;
        // The first successful save schedules the close, once.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(model->saving(), &ShareReceiveSaving::transferChanged, this, [this, model, connection] {
            if (!model->saving()->transferSucceeded())
                return;
            // Disconnected before the wait starts, so further changes reported by the same model
            // cannot schedule a second close.
            disconnect(*connection);
            // The local task is dropped at the end of this block and the coroutine runs on. That
            // is why it gets guarded pointers and a shared clock instead of relying on this
            // object.
            auto task = closeShareReceiveLater(QPointer<MainWindowModel>(this), QPointer<ShareReceiveViewModel>(model),
                                               m_env.clock());
            Q_UNUSED(task);
        });
    }
    emit shareReceiveContextChanged();
}

QCoro::Task<void> MainWindowModel::closeShareReceiveLater(QPointer<MainWindowModel> self,
                                                          QPointer<ShareReceiveViewModel> model,
                                                          std::shared_ptr<platform::Clock> clock)
{
    try {
        // The delay leaves the finished save visible for a moment. Window and model may both
        // disappear during it, so both are tested afterwards; a wait that throws is logged and the
        // sheet stays open.
        co_await clock->sleep(kShareReceiveCloseDelay);
    } catch (...) {
        platform::logCaught("MainWindowModel：等待关闭分享接收");
        co_return;
    }
    // A context opened meanwhile (another link from the clipboard) is not the one that saved.
    if (self && model)
        self->closeShareReceive(model);
}

void MainWindowModel::closeShareReceive(ShareReceiveViewModel *model)
{
    // Closes only if the given model is the one on show. If B was opened while A waited for its
    // close, A no longer matches and B stays; a null model closes nothing either.
    if (model && model == m_shareReceiveModel)
        setShareReceiveContext(std::nullopt);
}

void MainWindowModel::setSidebarVisible(bool visible)
{
    if (setIfChanged(m_sidebarVisible, visible))
        emit sidebarVisibleChanged();
}

void MainWindowModel::setActiveFilesPane(int index)
{
    if (setIfChanged(m_activeFilesPane, index))
        emit activeFilesPaneChanged();
}

bool MainWindowModel::isAudioPlayerExpanded() const
{
    // Expanded means that the player has something loaded and is not minimised; a player without a
    // model never counts.
    return m_audioPlayer->hasModel() && !m_audioPlayer->minimized();
}

// An expanded audio player makes the window dark whatever the settings say. Otherwise the stored
// appearance decides together with the system's, and a missing setting is passed on as an empty
// string. Its three inputs are the player, the setting and the system value, and a change of any
// of them has to emit isDarkChanged.
bool MainWindowModel::isDark() const
{
    if (isAudioPlayerExpanded())
        return true;
    return appearanceColorScheme(defaults().string(kAppearanceKey).value_or(QString()), m_systemAppearanceDark) ==
           ColorScheme::dark;
}

void MainWindowModel::setSystemAppearanceDark(bool dark)
{
    if (setIfChanged(m_systemAppearanceDark, dark))
        emit isDarkChanged();
}

bool MainWindowModel::sessionKicked() const
{
    return m_env.sessionKicked();
}

QString MainWindowModel::sessionKickedMessage() const
{
    return m_env.sessionKickedMessage();
}

bool MainWindowModel::hasSession() const
{
    return m_env.hasSession();
}

QString MainWindowModel::accountNumber() const
{
    // Empty while no session exists, rather than the number zero.
    return m_env.session() ? QString::number(m_env.session()->userId) : QString();
}

// The four panes of the all-files screen, the main one at index 0 and the three secondary ones at
// 1 to 3. m_activeFilesPane counts in this order.
std::array<FilesViewModel *, 4> MainWindowModel::allFilesPanes() const
{
    const auto &secondary = m_secondaryFilesStore->models();
    return {m_filesModel, secondary[0], secondary[1], secondary[2]};
}

// Falls back to the main files pane for every route without a list of its own, so the result is
// usable from any screen. currentFileList() differs there: it answers null, for the all-files
// route too.
FilesViewModel *MainWindowModel::currentPaneModel() const
{
    switch (m_route) {
    case SidebarRoute::starred:
        return m_starredModel;
    case SidebarRoute::recentUpload:
        return m_recentUploadModel;
    case SidebarRoute::recentReceive:
        return m_recentReceiveModel;
    default:
        return m_filesModel;
    }
}

FilesViewModel *MainWindowModel::currentFileList() const
{
    switch (m_route) {
    case SidebarRoute::starred:
    case SidebarRoute::recentUpload:
    case SidebarRoute::recentReceive:
        return currentPaneModel();
    default:
        return nullptr;
    }
}

// ---- actions

void MainWindowModel::openFolderInAllFiles(const QString &folderId)
{
    // It is the main pane that navigates, not the active one. This happens apart from the route
    // change, so a folder also opens when the all-files screen is already showing and setRoute()
    // has nothing to do.
    if (m_deps.panes.navigate)
        m_deps.panes.navigate(*m_filesModel, folderId);
    setRoute(SidebarRoute::allFiles);
}

void MainWindowModel::openPurchaseCenter(const std::optional<QString> &anchor)
{
    // The anchor is turned into a purchase tab here, with nullopt passed on when the caller named
    // none. Without the injected function the request is ignored.
    if (m_deps.openPurchaseCenter)
        m_deps.openPurchaseCenter(czk::purchaseTabForAnchor(anchor));
}

void MainWindowModel::accountMenuOpenSettings()
{
    setShowAccountMenu(false);
    // Takes the same way as the application menu: the observer set up in observeNotifications()
    // changes the route.
    m_center.post(kMenuOpenSettings);
}

void MainWindowModel::accountMenuBuyVIP(const QString &anchor)
{
    setShowAccountMenu(false);
    QVariantMap info;
    // An empty anchor is left out of the notification, so the observer finds no string under the
    // key and asks for the purchase center without an anchor.
    if (!anchor.isEmpty())
        info.insert(kAnchorKey, anchor);
    m_center.post(AppNotification::openVIPPurchase, info);
}

void MainWindowModel::accountMenuLogout()
{
    setShowAccountMenu(false);
    m_env.logout(false);
}

void MainWindowModel::closeAudioPlayer()
{
    m_audioPlayer->close();
}

void MainWindowModel::minimizeAudioPlayer()
{
    m_audioPlayer->minimize();
}

void MainWindowModel::forcedLogoutRelogin()
{
    // The kicked state is cleared first in both answers to the message. This one then logs out;
    // forcedLogoutCancel() does not log out and only stops the session's services.
    m_env.setSessionKicked(false);
    m_env.logout(false);
}

void MainWindowModel::forcedLogoutCancel()
{
    m_env.setSessionKicked(false);
    m_env.stopSessionServices();
}

bool MainWindowModel::showMembershipGuide() const
{
    return m_env.membershipGuide().has_value();
}

QString MainWindowModel::membershipGuideTitle() const
{
    return m_env.membershipGuide() ? m_env.membershipGuide()->title : QString();
}

QString MainWindowModel::membershipGuideDesc() const
{
    return m_env.membershipGuide() ? m_env.membershipGuide()->desc : QString();
}

QString MainWindowModel::membershipGuideIcon() const
{
    // With no guide to show, the getters still return usable values: the diamond icon, a scrim and
    // empty texts.
    return toRaw(m_env.membershipGuide() ? m_env.membershipGuide()->icon : MembershipGuideIcon::diamond);
}

bool MainWindowModel::membershipGuideScrim() const
{
    return !m_env.membershipGuide() || m_env.membershipGuide()->showScrim;
}

QString MainWindowModel::membershipGuidePrimary() const
{
    return m_env.membershipGuide() ? m_env.membershipGuide()->primary.title : QString();
}

QString MainWindowModel::membershipGuideSecondary() const
{
    const auto &guide = m_env.membershipGuide();
    // The second button is optional. An empty title stands for its absence, as it does for a
    // missing guide.
    return guide && guide->secondary ? guide->secondary->title : QString();
}

void MainWindowModel::membershipGuideBuy(bool primary)
{
    // A copy, because setMembershipGuide() below clears the environment's guide while its anchor
    // is still needed.
    const auto guide = m_env.membershipGuide();
    if (!guide)
        return;
    // A press on the second button of a guide that has none counts as the primary one.
    const std::optional<QString> anchor =
        primary || !guide->secondary ? guide->primary.anchor : guide->secondary->anchor;
    m_env.setMembershipGuide(std::nullopt);
    openPurchaseCenter(anchor);
}

void MainWindowModel::membershipGuideClose()
{
    m_env.setMembershipGuide(std::nullopt);
}

bool MainWindowModel::showFilesShortcutHelp() const
{
    return m_env.showFilesShortcutHelp();
}

void MainWindowModel::setShowFilesShortcutHelp(bool show)
{
    m_env.setShowFilesShortcutHelp(show);
}

// ---- events

void MainWindowModel::observeNotifications()
{
    // Registers one handler. The observer holds the window through a QPointer and does not run the
    // handler once the window is gone; the registrations are collected in m_observations.
    const auto on = [this](const QString &name, std::function<void(MainWindowModel &, const platform::Notification &)> f) {
        QPointer<MainWindowModel> self = this;
        m_observations.push_back(m_center.addObserver(name, [self, f](const platform::Notification &n) {
            if (self)
                f(*self, n);
        }));
    };
    // Playback ends with the session, and the floating upload ball becomes unavailable.
    on(AppNotification::userDidLogout, [](MainWindowModel &self, const platform::Notification &) {
        self.m_audioPlayer->close();
        self.m_videoPlayer->close();
        self.setFloatingBallAvailable(false);
    });
    on(kFloatingUploadBallDidDropFiles, [](MainWindowModel &self, const platform::Notification &n) {
        const QVariant value = n.userInfo.value(kFloatingUploadDropRequestKey);
        // A notification without a request of this exact shared type is ignored, so the handler
        // never receives a converted default.
        if (value.canConvert<std::shared_ptr<FloatingUploadDropRequest>>())
            self.handleFloatingBallDrop(value.value<std::shared_ptr<FloatingUploadDropRequest>>());
    });
    on(kToggleAccountMenu, [](MainWindowModel &self, const platform::Notification &) { self.toggleAccountMenu(); });
    on(kMenuOpenSettings,
       [](MainWindowModel &self, const platform::Notification &) { self.setRoute(SidebarRoute::settings); });
    on(kMenuCheckForUpdate, [](MainWindowModel &self, const platform::Notification &) { self.setShowAutoUpdate(true); });
    on(kMenuOpenWeb, [](MainWindowModel &self, const platform::Notification &n) {
        const QVariant value = n.userInfo.value(kObjectKey);
        // Only a value that is exactly a MenuWebTarget is accepted; without the function that
        // opens web windows there is nothing to do. The session's cookies go along, or an empty
        // map when nobody is signed in.
        if (value.metaType() != QMetaType::fromType<MenuWebTarget>() || !self.m_deps.openWebWindow)
            return;
        const auto target = value.value<MenuWebTarget>();
        const auto &session = self.m_env.session();
        self.m_deps.openWebWindow(target.title, target.url,
                                  session ? session->cookies : std::map<QString, QString>{});
    });
    on(kNavigateToShareList,
       [](MainWindowModel &self, const platform::Notification &) { self.setRoute(SidebarRoute::share); });
    on(AppNotification::navigateToFolder, [](MainWindowModel &self, const platform::Notification &n) {
        const QVariant value = n.userInfo.value(AppNotification::kDirIdKey);
        // A missing, empty or non-string folder id is dropped, so the window does not jump to the
        // all-files screen without a folder.
        if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
            return;
        self.openFolderInAllFiles(value.toString());
    });
    on(AppNotification::openVIPPurchase, [](MainWindowModel &self, const platform::Notification &n) {
        const QVariant value = n.userInfo.value(kAnchorKey);
        self.openPurchaseCenter(value.typeId() == QMetaType::QString ? std::optional(value.toString()) : std::nullopt);
    });
    on(AppDelegate::kOpenTorrentFileNotification, [](MainWindowModel &self, const platform::Notification &n) {
        const QVariant value = n.userInfo.value(AppDelegate::kURLUserInfoKey);
        if (value.typeId() == QMetaType::QUrl)
            self.openTorrent(value.toUrl());
    });
    // Unlike the torrent notification, this one is only a signal: the links wait in the delegate's
    // list. Links that came before the window was listening are therefore still found at start-up.
    on(AppDelegate::kOpenDownloadLinkNotification,
       [](MainWindowModel &self, const platform::Notification &) { self.deliverPendingDownloadLinks(); });
}

void MainWindowModel::observeSystem()
{
    // Without a QGuiApplication instance the activation handler is left out and only the bus
    // connection is tried.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationDidBecomeActive();
        });
    }
    // logind announces the end of a sleep as PrepareForSleep(false); without a system bus or
    // logind there is simply no wake refresh.
    QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.login1"),
                                         QStringLiteral("/org/freedesktop/login1"),
                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                         QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

void MainWindowModel::prepareForSleep(bool sleeping)
{
    // The signal comes before the sleep with true and after it with false; only the second one
    // refreshes.
    if (!sleeping)
        systemDidWake();
}

TransferFlyCenter *MainWindowModel::transferFly() const
{
    return &m_env.transferFly();
}

void MainWindowModel::setFloatingBallAvailable(bool available)
{
    // Availability is set before the drag monitor and the visibility are brought up to date, since
    // both steps follow the change just made.
    FloatingUploadBallController &ball = m_env.floatingUploadBall();
    ball.setAvailable(available);
    ball.configureDragMonitor();
    ball.updateVisibility();
}

void MainWindowModel::windowShown()
{
    // The ball and the two timers start with the first showing only; repeated for a later one,
    // each timer would tick twice. The start-up task below does run each time.
    if (!m_shown) {
        m_shown = true;
        setFloatingBallAvailable(true);
        runTimer(this, m_deps.clock, kRefreshInterval, m_lifetime, &MainWindowModel::refreshTimerFired);
        runTimer(this, m_deps.clock, kClipboardInterval, m_lifetime, &MainWindowModel::checkClipboardForLinks);
    }
    startTask([](MainWindowModel &self) { return self.runStartupTask(); });
}

// Calls tick again and again, with the first call one interval after the start. The wait comes
// before the tick, and a tick that starts a coroutine is not waited for, so a slow refresh does
// not delay the next round.
QCoro::Task<void> MainWindowModel::runTimer(QPointer<MainWindowModel> self, std::shared_ptr<platform::Clock> clock,
                                            double interval, platform::CancelToken token,
                                            void (MainWindowModel::*tick)())
{
    while (true) {
        try {
            // An exception from the wait, as on cancellation, is logged and ends this timer for
            // good.
            co_await clock->sleep(interval, token);
        } catch (...) {
            platform::logCaught("MainWindowModel：等待下次计时");
            co_return;
        }
        // Tested again after the wait, since the window may have gone or the token been cancelled
        // in the meantime.
        if (!self || token.isCancelled())
            co_return;
        (self->*tick)();
    }
}

void MainWindowModel::sceneBecameActive()
{
    startTask([](MainWindowModel &self) { return self.refreshStaleContent(); });
}

void MainWindowModel::applicationDidBecomeActive()
{
    // The clipboard is read directly, so a link copied in another program is noticed on return
    // instead of at the next tick. The three tasks after it are independent, and none waits for
    // another's result.
    checkClipboardForLinks();
    startTask([](MainWindowModel &self) { return self.m_env.renewSession(); });
    startTask([](MainWindowModel &self) { return self.refreshStaleContent(); });
    startTask([](MainWindowModel &self) { return self.m_accountModel->refreshSpace(); });
}

void MainWindowModel::systemDidWake()
{
    startTask([](MainWindowModel &self) { return self.refreshStaleContent(); });
}

void MainWindowModel::refreshTimerFired()
{
    // In the background the round is skipped; applicationDidBecomeActive() starts the same two
    // refreshes on return. The clipboard timer has no such test and keeps looking.
    if (!m_deps.isApplicationActive())
        return;
    startTask([](MainWindowModel &self) { return self.refreshStaleContent(); });
    startTask([](MainWindowModel &self) { return self.m_accountModel->refreshSpace(); });
}

void MainWindowModel::routeDidChange()
{
    // The settings screen starts afresh with every visit and goes when another route is chosen.
    std::unique_ptr<SettingsViewModel> leftSettings = std::move(m_settingsModel);
    if (m_route == SidebarRoute::settings) {
        SettingsViewModel::Dependencies settings;
        settings.lock = m_deps.lock;
        // The shared manager steps in when none was injected, so the settings model always gets a
        // localization.
        settings.localization = m_deps.localization ? m_deps.localization : &LocalizationManager::shared();
        settings.account = m_accountModel;
        // The lambda owns the adapter through the shared pointer, so the raw pointer it returns
        // stays valid as long as the lambda does. Presence is asked at each call: null while there
        // is no delegate, the adapter otherwise.
        settings.associations = [associations = std::make_shared<DelegateFileAssociations>(m_deps.delegate)]()
            -> FileAssociations * { return associations->hasDelegate() ? associations.get() : nullptr; };
        settings.isReleaseBuild = AppDelegate::isDeveloperIDSigned();
        settings.center = &m_center;
        settings.openWebWindow = m_deps.openWebWindow;
        QPointer<MainWindowModel> self = this;
        settings.checkForUpdate = [self] {
            if (self)
                self->setShowAutoUpdate(true);
        };
        m_settingsModel = std::make_unique<SettingsViewModel>(settingsServices(m_env), std::move(settings));
    }
    // Sent after the settings model has been exchanged, so whoever reacts to the new route already
    // finds the matching model, or none.
    emit routeChanged();
    // The screen that showed the old model is gone after the change; the model goes next turn.
    if (leftSettings)
        leftSettings.release()->deleteLater();
    // Runs for every new route and refreshes only what has gone stale. The switch below adds the
    // loads that some routes need on each visit.
    startTask([](MainWindowModel &self) { return self.refreshStaleContent(); });
    // The route's own loads; a newer route change cancels the running one.
    m_routeTask.cancel();
    // Must be renewed before the loads start: QCoro coroutines begin running at once, and
    // reloadCurrentPane() copies this token as its first step. With the cancelled one it would
    // stop after its first wait.
    m_routeTask = m_lifetime.child();
    switch (m_route) {
    case SidebarRoute::starred:
    case SidebarRoute::recentUpload:
    case SidebarRoute::recentReceive:
        startTask([](MainWindowModel &self) { return self.reloadCurrentPane(); });
        break;
    case SidebarRoute::recentOperation:
        startTask([](MainWindowModel &self) { return self.m_recentOperationModel->loadInitial(); });
        break;
    // The shared-folders screen loads its list each time it is shown.
    case SidebarRoute::recycleBin:
        startTask([](MainWindowModel &self) { return self.m_recycleModel->reload(); });
        break;
    case SidebarRoute::cloudDownload: {
        QPointer<MainWindowModel> self = this;
        // Set on each visit to this route and guarded, because the model keeps the callback after
        // the route has changed.
        m_cloudModel->onViewFile = [self](const QString &folderId) {
            if (self)
                self->openFolderInAllFiles(folderId);
        };
        break;
    }
    default:
        break;
    }
}

void MainWindowModel::handleFloatingBallDrop(const std::shared_ptr<FloatingUploadDropRequest> &request)
{
    // The request is shared between everyone who hears the notification. The first to claim it
    // handles it, so dropped files are not uploaded twice; an empty drop is claimed as well and
    // then ends here.
    if (!request || request->isClaimed)
        return;
    request->isClaimed = true;
    if (request->urls.isEmpty())
        return;
    const auto panes = allFilesPanes();
    // An index outside 0 to 3 falls back to the main pane instead of reading past the array.
    FilesViewModel *pane = m_activeFilesPane >= 0 && m_activeFilesPane < int(panes.size()) ? panes[m_activeFilesPane]
                                                                                           : panes[0];
    // The folder id stays "0" unless the all-files screen is showing and the pane both accepts
    // uploads and can name its directory. A drop made while looking at the transfers, for example,
    // goes to "0", not to the folder last open in the pane.
    QString folder = QStringLiteral("0");
    const FilesPaneOperations &ops = m_deps.panes;
    if (m_route == SidebarRoute::allFiles && ops.canUploadHere && ops.canUploadHere(*pane) && ops.currentDirectoryId)
        folder = ops.currentDirectoryId(*pane);
    if (ops.uploadLocalItems)
        ops.uploadLocalItems(*pane, request->urls, folder);
}

// ---- refreshes

QCoro::Task<void> MainWindowModel::revalidatePane(FilesViewModel *pane)
{
    // The pane operations are injected; without this one the pane keeps its content and the
    // coroutine finishes at once.
    if (m_deps.panes.revalidateIfStale)
        co_await m_deps.panes.revalidateIfStale(*pane);
}

QCoro::Task<void> MainWindowModel::reloadPane(FilesViewModel *pane)
{
    if (m_deps.panes.reload)
        co_await m_deps.panes.reload(*pane, false);
}

// Refreshes only the current route's content; routes not listed have nothing to revalidate here.
// The route is read once at the start, so changing it during a wait does not redirect a refresh
// already running.
QCoro::Task<void> MainWindowModel::refreshStaleContent()
{
    QPointer<MainWindowModel> self = this;
    switch (m_route) {
    case SidebarRoute::listen:
        co_await m_listenModel->refreshStaleThumbnails();
        break;
    case SidebarRoute::watch:
        co_await m_watchModel->refreshStaleThumbnails();
        break;
    case SidebarRoute::allFiles:
        for (FilesViewModel *pane : allFilesPanes()) {
            // Each pane may suspend, and the window can be destroyed meanwhile. The members are
            // therefore reached through self, and only after this test.
            if (!self)
                co_return;
            co_await self->revalidatePane(pane);
        }
        break;
    case SidebarRoute::starred:
    case SidebarRoute::recentUpload:
    case SidebarRoute::recentReceive:
        co_await revalidatePane(currentPaneModel());
        break;
    case SidebarRoute::recentOperation:
        co_await m_recentOperationModel->refreshStaleThumbnails();
        break;
    case SidebarRoute::tags:
        // On the tags screen it is the list of tagged files that is revalidated, not the tags
        // themselves.
        co_await revalidatePane(m_tagFilesModel);
        break;
    default:
        break;
    }
}

// Reloads the content of all these screens, whichever is showing, one after another and not in
// parallel. Every step reads members of the window, so each co_await must be followed by the test
// of self; a step added here needs the same.
QCoro::Task<void> MainWindowModel::reloadAllContent()
{
    QPointer<MainWindowModel> self = this;
    std::vector<FilesViewModel *> panes;
    for (FilesViewModel *pane : allFilesPanes())
        panes.push_back(pane);
    panes.insert(panes.end(), {m_starredModel, m_recentUploadModel, m_recentReceiveModel});
    for (FilesViewModel *pane : panes) {
        co_await reloadPane(pane);
        if (!self)
            co_return;
    }
    co_await m_recentOperationModel->reload();
    if (!self)
        co_return;
    co_await m_tagsModel->reload();
    if (!self)
        co_return;
    co_await reloadPane(m_tagFilesModel);
    if (!self)
        co_return;
    co_await m_listenModel->load(true);
    if (!self)
        co_return;
    co_await m_watchModel->load(true);
    if (!self)
        co_return;
    co_await m_recycleModel->reload();
    if (!self)
        co_return;
    co_await m_shareModel->load();
    if (!self)
        co_return;
    co_await m_familyShareModel->load();
    if (!self)
        co_return;
    co_await m_cloudModel->load();
    if (!self)
        co_return;
    co_await m_accountModel->refresh();
}

// Reloads the list of a route that has just been chosen. The token is copied because m_routeTask
// is replaced by the next route change: the copy is then cancelled, and this run stops instead of
// going on to reload the list of the newer route, which has its own run.
QCoro::Task<void> MainWindowModel::reloadCurrentPane()
{
    QPointer<MainWindowModel> self = this;
    const platform::CancelToken token = m_routeTask;
    // The two conditions go together: the window still exists and no newer route has been chosen.
    const auto still = [&] { return self && !token.isCancelled(); };
    if (m_route == SidebarRoute::starred)
        co_await reloadPane(m_starredModel);
    if (!still())
        co_return;
    if (m_route == SidebarRoute::recentUpload)
        co_await reloadPane(m_recentUploadModel);
    if (!still())
        co_return;
    if (m_route == SidebarRoute::recentReceive)
        co_await reloadPane(m_recentReceiveModel);
}

// ---- start-up and hand-offs

QCoro::Task<void> MainWindowModel::runStartupTask()
{
    QPointer<MainWindowModel> self = this;
    AppEnvironment &env = m_env;
    // The order is deliberate: the saved session is validated before the services that rely on it
    // start, and the account and the first file list follow. Links, torrents and the update check
    // come only after that.
    co_await env.validateSessionAtLaunch();
    if (!self)
        co_return;
    env.startSessionServices();
    co_await self->m_accountModel->refresh();
    if (!self)
        co_return;
    co_await self->reloadPane(self->m_filesModel);
    if (!self)
        co_return;
    self->m_cloudModel->startCountTimer();
    self->checkClipboardForLinks();
    if (AppDelegate *delegate = self->delegate()) {
        // Taken out of the delegate in the same step, so a second showing of the window does not
        // import the same torrent again.
        if (const std::optional<QUrl> torrent = std::exchange(delegate->pendingTorrentURL, std::nullopt))
            self->openTorrent(*torrent);
    }
    self->deliverPendingDownloadLinks();
    // Comes last, so waiting for the update answer holds up nothing else at start-up.
    co_await self->runAutomaticUpdateCheck();
}

void MainWindowModel::openTorrent(const QUrl &url)
{
    m_deps.bringAppToFront();
    setRoute(SidebarRoute::cloudDownload);
    QPointer<CloudDownloadViewModel> cloud = m_cloudModel;
    // The import outlives this call, so the coroutine keeps its own copy of the URL and a guarded
    // pointer to the model. It does not need the window itself.
    [](QPointer<CloudDownloadViewModel> cloud, QUrl url) -> QCoro::Task<void> {
        if (cloud)
            co_await cloud->importTorrent(url);
    }(cloud, url);
}

void MainWindowModel::deliverPendingDownloadLinks()
{
    AppDelegate *delegate = this->delegate();
    // Reading and emptying are one step. Both the notification and the start-up task call this
    // method; whichever comes first gets the links, and the other finds an empty list and leaves
    // the route alone.
    const QStringList links = delegate ? std::exchange(delegate->pendingDownloadLinks, {}) : QStringList();
    if (links.isEmpty())
        return;
    // Only the number of links is logged, not the links.
    AppLog::urlScheme().info(QStringLiteral("云下载链接交付界面：%1 条").arg(links.size()));
    m_deps.bringAppToFront();
    setRoute(SidebarRoute::cloudDownload);
    // All links go in as one text, one per line: two waiting links become a single request of two
    // lines.
    m_cloudModel->enqueueAutoAdd(links.join(QLatin1Char('\n')));
}

QCoro::Task<void> MainWindowModel::runAutomaticUpdateCheck()
{
    const QVariant setting = defaults().object(kAutoCheckUpdateKey);
    // Only a stored boolean false turns the check off. A missing setting, or a value of another
    // type, leaves it on.
    if (setting.typeId() == QMetaType::Bool && !setting.toBool())
        co_return;
    if (!m_deps.checkForUpdate)
        co_return;
    QPointer<MainWindowModel> self = this;
    std::optional<QString> latest;
    try {
        // A failed check is logged and otherwise silent, as the user did not ask for it.
        latest = co_await m_deps.checkForUpdate();
    } catch (...) {
        platform::logCaught("MainWindowModel：检查更新");
        co_return;
    }
    // No version in the answer means there is nothing to offer.
    if (!self || !latest)
        co_return;
    // A version the user chose to skip stays quiet in this automatic check. The menu entry does
    // not ask this and opens the update window in any case.
    if (UpdateCheckModel::isSkipped(self->defaults(), *latest))
        co_return;
    // Goes through the setter, so an answer that arrives under the lock is held until the unlock.
    self->setShowAutoUpdate(true);
}

// ---- clipboard

void MainWindowModel::checkClipboardForLinks()
{
    // Under the lock the change stays unread: the unlock reads it.
    if (isLocked()) {
        // Owed only to a signed-in user; without a session the unlock has no reason to look.
        m_clipboardCheckHeld = m_env.hasSession();
        return;
    }
    if (!m_env.hasSession())
        return;
    const qint64 count = m_deps.pasteboardChangeCount();
    // The timer, the activation and the unlock all come through here. If the last count was 7 and
    // the clipboard now reports 8, the text is examined once; further calls with 8 end here until
    // something new is copied.
    if (count == m_lastClipboardCount)
        return;
    // Stored before the content is looked at: each change is examined once.
    m_lastClipboardCount = count;
    // Something this program copied itself, such as a link of the user's own, is not offered back.
    if (count == ownPasteboardChangeCount())
        return;
    const std::optional<QString> text = m_deps.pasteboardText();
    if (!text)
        return;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return;
    // Download links are tried first, and a match ends the check, so one text never opens both
    // screens. With this switch off the text can still be recognised as a share.
    if (defaultOn(kAutoDetectMagnetKey)) {
        if (const std::optional<QString> link = czk::DownloadLinkScheme::recognize(trimmed)) {
            m_deps.bringAppToFront();
            // Filled in before the route changes, so the link is already there when the download
            // screen appears.
            m_cloudModel->setAutoAddPrefill(*link);
            setRoute(SidebarRoute::cloudDownload);
            return;
        }
    }
    // An open share sheet is not replaced by whatever is copied next. The count is already stored
    // by now, so a link passed over here is not offered again when the sheet closes, unless it is
    // copied anew.
    if (defaultOn(kAutoDetectShareLinkKey) && !m_shareReceiveContext) {
        const std::optional<czk::ShareLinkParser::ParsedShare> share = czk::ShareLinkParser::parse(trimmed);
        if (!share)
            return;
        m_deps.bringAppToFront();
        setShareReceiveContext(ShareReceiveContext{share->shareCode, share->receiveCode});
    }
}

} // namespace quorvel

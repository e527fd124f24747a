/*
 * Runs the main window: it builds the window's parts, keeps the selected route and turns outside
 * events into route changes, loads and hand-offs. Requests arrive as AppEvents signals in
 * observeNotifications(); those that pick a page end in setRoute(), and routeDidChange() then
 * prepares that page's model and loads. Loads are coroutines started through startTask() and not
 * awaited, so the model may be gone when one resumes. windowShown() starts the timers and the
 * start-up task, which also delivers a torrent or links that came before the window was ready.
 * m_lifetime, a child of the environment's token, ends the timers.
 */
#include "Quorvel/shell/mainwindow/MainWindowModel.h"

#include "CoreZarnKit/api/ClientInfo.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/shell/app/AppSettingsServices.h"
#include "Quorvel/shell/app/LocalizationManager.h"
#include "Quorvel/shell/app/SessionServices.h"
#include "Quorvel/foundation/chrome/AppearanceMode.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/recycle/RecentOperationsViewModel.h"
#include "Quorvel/features/recycle/RecycleBinViewModel.h"
#include "Quorvel/features/security/AppLockManager.h"
#include "Quorvel/features/transfers/FloatingUploadBallController.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/Workspace.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"
#include "platform/log/Logger.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMimeData>
#include <QWindow>

namespace quorvel {

namespace {

std::optional<QString> pasteboardPlainText()
{
    // An image or an empty clipboard gives no value rather than an empty text; the data pointer
    // itself can be null.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

// Activates the program over the others and brings back every minimised window.
void bringWindowsToFront()
{
    // showNormal() is kept to minimised windows, since on a maximised one it would drop the
    // maximised state.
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
    // The four overrides below call through the delegate without a check, so this has to be asked
    // first; routeDidChange() hands the object out only while it answers true.
    bool hasDelegate() const { return m_delegate && m_delegate(); }
    void claimTorrentType() override { m_delegate()->claimTorrentType(); }
    void releaseTorrentType() override { m_delegate()->releaseTorrentType(); }
    void claimLinkSchemes() override { m_delegate()->claimLinkSchemes(); }
    void releaseLinkSchemes() override { m_delegate()->releaseLinkSchemes(); }

private:
    // Kept as a function and asked at each call, so a delegate that appears or goes later is
    // noticed.
    std::function<AppDelegate *()> m_delegate;
};

} // namespace

// The order of the steps matters. The empty callbacks are filled first, because the parts built
// below copy them. The toast comes before the lambdas that show one, as tellStoreProblem() is
// called at once. The signals that touch the parts are connected after the parts are made.
MainWindowModel::MainWindowModel(AppEnvironment &env, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_env(env), m_deps(std::move(dependencies)),
      m_events(env.events())
{
    // The environment's shutdown ends the window's timers and waits, before the program exits.
    m_lifetime = env.lifetime().child();
    // From here on these five callbacks (delegate, change count, text, active state, bring to
    // front) are called without a null check. openPurchaseCenter and openWebWindow get no default
    // and are tested where they are used.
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
    // Callbacks given to other objects hold this QPointer. It turns null when the model is
    // destroyed, so a late call does nothing instead of reaching a dead object.
    QPointer<MainWindowModel> self = this;
    const auto locked = [self] { return self && self->isLocked(); };
    m_toast = new FilesToast([clock] { return clock; }, m_lifetime, this);
    connect(m_toast, &FilesToast::changed, this, &MainWindowModel::toastChanged);
    const auto windowToast = [self](UiText text, bool isError) {
        if (self)
            self->m_toast->show(std::move(text), isError);
    };
    // The download list cannot be written (a full disk): told once for each run of failed
    // saves, also for one that began before the window was made.
    const auto tellStoreProblem = [self] {
        if (!self)
            return;
        if (const auto problem = self->m_env.downloadEngine().storeSaveProblem())
            self->m_toast->show(UiText::composed([problem = *problem] { return problem.worded(); }), true);
    };
    connect(&m_env.downloadEngine(), &czk::DownloadEngine::storeSaveFailed, this, tellStoreProblem);
    tellStoreProblem();
    {
        MainWindowScreens::Dependencies screens;
        screens.clock = clock;
        screens.delegate = m_deps.delegate;
        screens.bringAppToFront = m_deps.bringAppToFront;
        // The workspace gets a getter and a setter rather than a copy of the index:
        // m_activeFilesPane stays the one place that holds it, and a change made there also emits
        // activeFilesPaneChanged.
        screens.activePane = {[this] { return m_activeFilesPane; }, [this](int index) { setActiveFilesPane(index); }};
        screens.openFolder = [self](const QString &folderId) {
            if (self)
                self->openFolderInAllFiles(folderId);
        };
        screens.panes = m_deps.panes;
        screens.windowToast = windowToast;
        m_screens = new MainWindowScreens(m_env, std::move(screens), this);
        connect(this, &MainWindowModel::activeFilesPaneChanged, m_screens->filesWorkspace(),
                &FilesWorkspaceModel::activePaneChanged);
    }
    // The players' engines: the system clock and PulseAudio; the video coordinator over the audio one.
    m_audioPlayer = new AudioPlayerCoordinator(czk::FFmpegPlayerEngine::factory(), this);
    m_audioPlayer->showMainWindow = [] {
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->showMainWindow();
    };
    m_videoPlayer = new VideoPlayerCoordinator(*m_audioPlayer, czk::FFmpegPlayerEngine::factory(), this);
    m_env.setPlayers(m_videoPlayer, m_audioPlayer);
    {
        UpdateCheckModel::Dependencies update;
        update.checker = &m_env.updateService();
        update.currentVersion = czk::ClientInfo::applicationClientVersion();
        update.defaults = &defaults();
        // Held weakly, so the update presenter does not keep the workspace alive; opening a
        // package after the workspace has gone does nothing.
        std::weak_ptr<Workspace> workspace = m_env.workspace();
        update.openPackage = [workspace](const QString &path) {
            if (const auto desktop = workspace.lock())
                desktop->open(path);
        };
        m_autoUpdate = new AutoUpdatePresenter(std::move(update), m_deps.checkForUpdate, locked, this);
    }
    m_shareReceive = new ShareReceivePresenter(ShareReceiveServices{m_env.screenServices(), m_env.sessionStore()},
                                               m_env.clock(), locked, windowToast, this);
    m_membershipGuide = new MembershipGuidePrompt(
        m_env, [self](const std::optional<QString> &anchor) { if (self) self->openPurchaseCenter(anchor); }, this);
    {
        // The watch is owned by this model and runs its callbacks from inside check(), which is
        // why the ones below capture this directly instead of a QPointer.
        ClipboardLinkWatch::Dependencies clipboard;
        clipboard.changeCount = m_deps.pasteboardChangeCount;
        clipboard.text = m_deps.pasteboardText;
        clipboard.hasSession = [env = &m_env] { return env->hasSession(); };
        clipboard.isLocked = locked;
        clipboard.defaults = &defaults();
        clipboard.openDownloadLink = [this](const QString &link) {
            m_deps.bringAppToFront();
            // The prefill is set before the route changes, so it is in place when the page reacts
            // to routeChanged. It also arrives when the cloud download page is already shown and
            // setRoute() does nothing.
            m_screens->cloudModel()->setAutoAddPrefill(link);
            setRoute(SidebarRoute::cloudDownload);
        };
        clipboard.acceptsShareLink = [this] { return !m_shareReceive->context(); };
        clipboard.openShare = [this](const ShareReceiveContext &context) {
            m_deps.bringAppToFront();
            m_shareReceive->setContext(context);
        };
        m_clipboard = std::make_unique<ClipboardLinkWatch>(std::move(clipboard));
    }

    connect(m_audioPlayer, &AudioPlayerCoordinator::stateChanged, this, [this] {
        // stateChanged also comes for changes that leave the expanded state as it was; the
        // comparison with m_lastAudioExpanded drops those. isDark() depends on the expanded state
        // too, so both signals go out together.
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
    connect(&m_env, &AppEnvironment::showFilesShortcutHelpChanged, this,
            &MainWindowModel::showFilesShortcutHelpChanged);
    // valueChanged reports any key of the store, so the appearance key is picked out here.
    connect(&defaults(), &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == kAppearanceKey)
            emit isDarkChanged();
    });
    if (m_deps.localization) {
        connect(m_deps.localization, &LocalizationManager::languageChanged, this,
                [this] { startTask([](MainWindowModel &self) { return self.m_screens->reloadAllContent(); }); });
    }
    if (m_deps.lock) {
        connect(m_deps.lock, &AppLockManager::isLockedChanged, this, [this] {
            // The account menu does not wait under the lock for the unlock: it names the account.
            if (isLocked())
                setShowAccountMenu(false);
            else
                lockDidOpen();
        });
    }
    observeNotifications();
    if (m_deps.watchSystemEvents)
        observeSystem();
}

MainWindowModel::~MainWindowModel()
{
    // The timer loops hold this token. Without the cancel they would sleep on until their next
    // tick, up to 600 s, before finding the model gone.
    m_lifetime.cancel();
    m_routeTask.cancel();
}

platform::UserDefaults &MainWindowModel::defaults() const
{
    return m_env.defaults();
}

AppDelegate *MainWindowModel::delegate() const
{
    return m_deps.delegate();
}

// Starts a task without waiting for it; the body runs at once up to its first suspension. The
// pointer and the body are parameters, not captures: parameters live in the coroutine's frame,
// while captures would belong to a temporary lambda that is destroyed at the end of this
// statement. A body that goes on after its own co_await has to check that the model still exists.
void MainWindowModel::startTask(std::function<QCoro::Task<void>(MainWindowModel &)> body)
{
    [](QPointer<MainWindowModel> self, std::function<QCoro::Task<void>(MainWindowModel &)> body) -> QCoro::Task<void> {
        if (self)
            co_await body(*self);
    }(this, std::move(body));
}

void MainWindowModel::startRefresh()
{
    // The route is read when the refresh starts; a later route change does not redirect this
    // refresh but starts another.
    startTask([](MainWindowModel &self) { return self.m_screens->refreshStaleContent(self.m_route); });
}

// ---- state

void MainWindowModel::setRoute(SidebarRoute route)
{
    // Choosing the shown route again stops here: no reload, no new settings model, and the account
    // menu stays as it is.
    if (!setIfChanged(m_route, route))
        return;
    // The account menu is a popover of the page it opened over: leaving the page (by the keys, a
    // menu command, a hand-off) closes it as a click elsewhere would.
    setShowAccountMenu(false);
    routeDidChange();
}

void MainWindowModel::selectRoute(const QString &raw)
{
    if (const auto route = sidebarRouteFromRaw(raw))
        setRoute(*route);
}

QVariantList MainWindowModel::sidebarSections() const
{
    return quorvel::sidebarSections();
}

QString MainWindowModel::sidebarRouteBeside(const QString &route, int steps) const
{
    return quorvel::sidebarRouteBeside(route, steps);
}

void MainWindowModel::setShowAccountMenu(bool show)
{
    if (setIfChanged(m_showAccountMenu, show))
        emit showAccountMenuChanged();
}

bool MainWindowModel::isLocked() const
{
    // Without a lock manager the window counts as unlocked.
    return m_deps.lock && m_deps.lock->isLocked();
}

void MainWindowModel::lockDidOpen()
{
    // The clipboard comes last: its question whether a share link can be taken looks at the share
    // presenter, which has dealt with the unlock by then.
    m_autoUpdate->lockDidOpen();
    m_shareReceive->lockDidOpen();
    m_clipboard->lockDidOpen();
}

void MainWindowModel::setSidebarVisible(bool visible)
{
    if (setIfChanged(m_sidebarVisible, visible))
        emit sidebarVisibleChanged();
}

void MainWindowModel::setActiveFilesPane(int index)
{
    // The index is stored as given, without a range check; handleFloatingBallDrop() compares it
    // with the number of panes before using it.
    if (setIfChanged(m_activeFilesPane, index))
        emit activeFilesPaneChanged();
}

bool MainWindowModel::isAudioPlayerExpanded() const
{
    // A minimised player still has its model, so both conditions are needed.
    return m_audioPlayer->hasModel() && !m_audioPlayer->minimized();
}

bool MainWindowModel::isDark() const
{
    // The expanded player forces dark whatever the settings say. The result has three inputs
    // (player, stored appearance, desktop appearance), and the change of each emits isDarkChanged;
    // a new input would need the same.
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
    return m_env.session() ? QString::number(m_env.session()->userId) : QString();
}

FilesViewModel *MainWindowModel::currentFileList() const
{
    // Null tells the page that the route has no single file list, which includes all files.
    switch (m_route) {
    case SidebarRoute::starred:
    case SidebarRoute::recentUpload:
    case SidebarRoute::recentReceive:
        return m_screens->paneFor(m_route);
    default:
        return nullptr;
    }
}

// ---- actions

void MainWindowModel::openFolderInAllFiles(const QString &folderId)
{
    // The navigation comes before the route change, and it is the step that counts when all files
    // is already shown, because setRoute() then returns early.
    if (m_deps.panes.navigate)
        m_deps.panes.navigate(*m_screens->filesModel(), folderId);
    setRoute(SidebarRoute::allFiles);
}

void MainWindowModel::openPurchaseCenter(const std::optional<QString> &anchor)
{
    if (m_deps.openPurchaseCenter)
        m_deps.openPurchaseCenter(czk::purchaseTabForAnchor(anchor));
}

void MainWindowModel::accountMenuOpenSettings()
{
    setShowAccountMenu(false);
    // Goes out as an event instead of calling setRoute() directly: the handler in
    // observeNotifications() selects the page, the same way as for a request from elsewhere.
    emit m_events.settingsRequested();
}

void MainWindowModel::accountMenuBuyVIP(const QString &anchor)
{
    setShowAccountMenu(false);
    // Comes back through observeNotifications() to openPurchaseCenter(), which turns the anchor
    // into a tab.
    emit m_events.vipPurchaseRequested(anchor.isEmpty() ? std::nullopt : std::optional(anchor));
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
    m_env.setSessionKicked(false);
    m_env.logout(false);
}

void MainWindowModel::forcedLogoutCancel()
{
    m_env.setSessionKicked(false);
    m_env.sessionServices().stop();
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
    AppEvents &events = m_env.events();
    // Playback and the floating ball do not outlast the signed-in account.
    connect(&events, &AppEvents::userLoggedOut, this, [this] {
        m_audioPlayer->close();
        m_videoPlayer->close();
        setFloatingBallAvailable(false);
    });
    connect(&events, &AppEvents::floatingBallDroppedFiles, this, &MainWindowModel::handleFloatingBallDrop);
    connect(&events, &AppEvents::accountMenuToggleRequested, this, &MainWindowModel::toggleAccountMenu);
    connect(&events, &AppEvents::settingsRequested, this, [this] { setRoute(SidebarRoute::settings); });
    connect(&events, &AppEvents::updateCheckRequested, this, [this] { m_autoUpdate->setShown(true); });
    connect(&events, &AppEvents::webPageRequested, this, [this](const QString &title, const QUrl &url) {
        if (!m_deps.openWebWindow)
            return;
        // The account's cookies go along with the page; without a session the map is empty and the
        // page opens without them.
        const auto &session = m_env.session();
        m_deps.openWebWindow(title, url, session ? session->cookies : std::map<QString, QString>{});
    });
    connect(&events, &AppEvents::shareListRequested, this, [this] { setRoute(SidebarRoute::share); });
    connect(&events, &AppEvents::folderRequested, this, [this](const QString &folderId) {
        // An empty id is dropped, so it changes neither the folder nor the route.
        if (!folderId.isEmpty())
            openFolderInAllFiles(folderId);
    });
    connect(&events, &AppEvents::vipPurchaseRequested, this, &MainWindowModel::openPurchaseCenter);
    connect(&events, &AppEvents::torrentFileOpened, this, &MainWindowModel::openTorrent);
    connect(&events, &AppEvents::downloadLinksOpened, this, &MainWindowModel::deliverPendingDownloadLinks);
}

void MainWindowModel::observeSystem()
{
    // The cast gives null when the running application is not a QGuiApplication; activation is
    // then not followed, and the rest still works.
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

// The D-Bus connection finds this slot by its name and signature through SLOT(). Renaming it or
// changing its parameter still compiles, but the refresh after a wake would stop.
void MainWindowModel::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        systemDidWake();
}

TransferFlyCenter *MainWindowModel::transferFly() const
{
    return &m_env.transferFly();
}

void MainWindowModel::setFloatingBallAvailable(bool available)
{
    FloatingUploadBallController &ball = m_env.floatingUploadBall();
    ball.setAvailable(available);
    ball.configureDragMonitor();
    ball.updateVisibility();
}

void MainWindowModel::windowShown()
{
    // The guard keeps one pair of timers: a second showing would otherwise add two more loops, and
    // each tick would come twice. The start-up task below is outside it and runs at each showing.
    if (!m_shown) {
        m_shown = true;
        setFloatingBallAvailable(true);
        runTimer(this, m_deps.clock, kRefreshInterval, m_lifetime, &MainWindowModel::refreshTimerFired);
        runTimer(this, m_deps.clock, kClipboardInterval, m_lifetime, &MainWindowModel::checkClipboardForLinks);
    }
    startTask([](MainWindowModel &self) { return self.runStartupTask(); });
}

// A static coroutine whose arguments are copied into its frame, so the loop can outlive the model
// and find that out. It sleeps before it ticks: with an interval of 600 the first refresh comes
// after 600 s, not at once. The next sleep starts when the tick has returned.
QCoro::Task<void> MainWindowModel::runTimer(QPointer<MainWindowModel> self, std::shared_ptr<platform::Clock> clock,
                                            double interval, platform::CancelToken token,
                                            void (MainWindowModel::*tick)())
{
    while (true) {
        try {
            co_await clock->sleep(interval, token);
        } catch (...) {
            // An exception from the sleep ends the loop for good; it is not tried again.
            platform::logCaught("MainWindowModel：等待下次计时");
            co_return;
        }
        // Both are asked because they can differ: the environment's shutdown cancels the token
        // while the model still exists.
        if (!self || token.isCancelled())
            co_return;
        (self->*tick)();
    }
}

void MainWindowModel::sceneBecameActive()
{
    startRefresh();
}

void MainWindowModel::applicationDidBecomeActive()
{
    // The steps do not wait for one another: each task runs up to its first suspension, then the
    // next one starts.
    checkClipboardForLinks();
    startTask([](MainWindowModel &self) { return self.m_env.sessionServices().renew(); });
    startRefresh();
    startTask([](MainWindowModel &self) { return self.m_screens->accountModel()->refreshSpace(); });
}

void MainWindowModel::systemDidWake()
{
    startRefresh();
}

void MainWindowModel::refreshTimerFired()
{
    // A tick in the background is skipped and not made up later by the timer;
    // applicationDidBecomeActive() starts the same two loads when the program returns.
    if (!m_deps.isApplicationActive())
        return;
    startRefresh();
    startTask([](MainWindowModel &self) { return self.m_screens->accountModel()->refreshSpace(); });
}

void MainWindowModel::routeDidChange()
{
    // The settings screen starts afresh with every visit and goes when another route is chosen.
    std::unique_ptr<SettingsViewModel> leftSettings = std::move(m_settingsModel);
    // m_route already holds the new route here. On any other route m_settingsModel stays null, as
    // the move above emptied it.
    if (m_route == SidebarRoute::settings) {
        SettingsViewModel::Dependencies settings;
        settings.lock = m_deps.lock;
        settings.localization = m_deps.localization ? m_deps.localization : &LocalizationManager::shared();
        settings.account = m_screens->accountModel();
        // The shared pointer in the closure keeps the object alive for as long as the settings
        // hold the function. The delegate is asked at each call, so the answer can become null
        // later, and the settings then have nothing to act on.
        settings.associations = [associations = std::make_shared<DelegateFileAssociations>(m_deps.delegate)]()
            -> FileAssociations * { return associations->hasDelegate() ? associations.get() : nullptr; };
        settings.isReleaseBuild = AppDelegate::isDeveloperIDSigned();
        settings.openWebWindow = m_deps.openWebWindow;
        QPointer<MainWindowModel> self = this;
        settings.checkForUpdate = [self] {
            if (self)
                self->m_autoUpdate->setShown(true);
        };
        m_settingsModel = std::make_unique<SettingsViewModel>(settingsServices(m_env), std::move(settings));
    }
    // Emitted after m_settingsModel has been replaced, because settingsModel is announced by this
    // signal too: a binding that reads it now gets the new model or null.
    emit routeChanged();
    // The screen that showed the old model is gone after the change; the model goes next turn.
    if (leftSettings)
        leftSettings.release()->deleteLater();
    startRefresh();
    // The route's own loads; a newer route change cancels the running one.
    m_routeTask.cancel();
    // A fresh token for each route: the cancel above reaches the load of the route just left and
    // not the one started next. Being a child of m_lifetime, it ends with the window as well.
    m_routeTask = m_lifetime.child();
    switch (m_route) {
    case SidebarRoute::starred:
    case SidebarRoute::recentUpload:
    case SidebarRoute::recentReceive:
        // The three list routes share one function, which looks at m_route itself to choose the
        // pane.
        startTask([](MainWindowModel &self) { return self.reloadCurrentPane(); });
        break;
    case SidebarRoute::recentOperation:
        startTask([](MainWindowModel &self) { return self.m_screens->recentOperationModel()->loadInitial(); });
        break;
    // The shared-folders screen loads its list each time it is shown.
    case SidebarRoute::recycleBin:
        startTask([](MainWindowModel &self) { return self.m_screens->recycleModel()->reload(); });
        break;
    case SidebarRoute::cloudDownload: {
        QPointer<MainWindowModel> self = this;
        // Set again at each visit, replacing the callback of the visit before. It holds a QPointer
        // because the cloud model keeps it after this function has returned.
        m_screens->cloudModel()->onViewFile = [self](const QString &folderId) {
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
    // The request is shared between its receivers, and the claim marks it as taken, so a second
    // receiver leaves it alone and the files are not uploaded twice. An empty drop is claimed as
    // well.
    if (!request || request->isClaimed)
        return;
    request->isClaimed = true;
    if (request->urls.isEmpty())
        return;
    const auto panes = m_screens->allFilesPanes();
    // An index outside the list falls back to the first pane: with one pane and index 1, 1 < 1
    // fails and panes[0] is used. The list must hold at least one pane.
    FilesViewModel *pane = m_activeFilesPane >= 0 && m_activeFilesPane < int(panes.size()) ? panes[m_activeFilesPane]
                                                                                           : panes[0];
    // This folder id stands unless all files is shown and the pane accepts uploads; then the files
    // go into the folder open there. A drop made on another page therefore does not land in a
    // folder the user cannot see.
    QString folder = QStringLiteral("0");
    const FilesPaneOperations &ops = m_deps.panes;
    if (m_route == SidebarRoute::allFiles && ops.canUploadHere && ops.canUploadHere(*pane) && ops.currentDirectoryId)
        folder = ops.currentDirectoryId(*pane);
    if (ops.uploadLocalItems)
        ops.uploadLocalItems(*pane, request->urls, folder);
}

QCoro::Task<void> MainWindowModel::reloadCurrentPane()
{
    // The token is copied because routeDidChange() puts a new one into m_routeTask; reading the
    // member after a wait would ask about the newer route.
    QPointer<MainWindowModel> self = this;
    const platform::CancelToken token = m_routeTask;
    const auto still = [&] { return self && !token.isCancelled(); };
    if (m_route == SidebarRoute::starred)
        co_await m_screens->reloadPane(m_screens->starredModel());
    // Needed after each wait, since m_route is read again below. If the user goes from starred to
    // recent uploads during the first load, this run would otherwise go on and load recent uploads
    // a second time, beside the run the route change started.
    if (!still())
        co_return;
    if (m_route == SidebarRoute::recentUpload)
        co_await m_screens->reloadPane(m_screens->recentUploadModel());
    if (!still())
        co_return;
    if (m_route == SidebarRoute::recentReceive)
        co_await m_screens->reloadPane(m_screens->recentReceiveModel());
}

// ---- start-up and hand-offs

QCoro::Task<void> MainWindowModel::runStartupTask()
{
    // Every wait below is followed by a check of this pointer before the model is used again,
    // because the window can close while a request is running.
    QPointer<MainWindowModel> self = this;
    AppEnvironment &env = m_env;
    co_await env.validateSessionAtLaunch();
    if (!self)
        co_return;
    // The services start after the session has been validated, and the account and the file list
    // are loaded after that, one after the other.
    env.sessionServices().start();
    co_await self->m_screens->accountModel()->refresh();
    if (!self)
        co_return;
    co_await self->m_screens->reloadPane(self->m_screens->filesModel());
    if (!self)
        co_return;
    // What follows may leave the file page: a link or a torrent can switch to cloud downloads, so
    // the first file list has been loaded by then.
    self->m_screens->cloudModel()->startCountTimer();
    self->checkClipboardForLinks();
    if (AppDelegate *delegate = self->delegate()) {
        // The exchange empties the delegate's slot while reading it, so a second run of the
        // start-up task does not import the same torrent again.
        if (const std::optional<QUrl> torrent = std::exchange(delegate->pendingTorrentURL, std::nullopt))
            self->openTorrent(*torrent);
    }
    self->deliverPendingDownloadLinks();
    // Last, so the update check holds up none of the steps above.
    co_await self->m_autoUpdate->runAutomaticCheck();
}

void MainWindowModel::openTorrent(const QUrl &url)
{
    m_deps.bringAppToFront();
    setRoute(SidebarRoute::cloudDownload);
    QPointer<CloudDownloadViewModel> cloud = m_screens->cloudModel();
    // The URL is taken by value because the caller's one may be gone once the import suspends:
    // runStartupTask() passes a local. The model pointer is checked in the coroutine for the same
    // reason.
    [](QPointer<CloudDownloadViewModel> cloud, QUrl url) -> QCoro::Task<void> {
        if (cloud)
            co_await cloud->importTorrent(url);
    }(cloud, url);
}

void MainWindowModel::deliverPendingDownloadLinks()
{
    AppDelegate *delegate = this->delegate();
    // The list is taken out of the delegate in one step. The event and the start-up task both come
    // here, and whichever is second finds it empty and returns without raising the window. No
    // delegate counts as no links.
    const QStringList links = delegate ? std::exchange(delegate->pendingDownloadLinks, {}) : QStringList();
    if (links.isEmpty())
        return;
    // The log gets the number of links, not the links themselves.
    AppLog::urlScheme().info(QStringLiteral("云下载链接交付界面：%1 条").arg(links.size()));
    m_deps.bringAppToFront();
    setRoute(SidebarRoute::cloudDownload);
    // The links go over as one text with one link on each line: two links a and b become "a", a
    // line break, "b".
    m_screens->cloudModel()->enqueueAutoAdd(links.join(QLatin1Char('\n')));
}


void MainWindowModel::checkClipboardForLinks()
{
    m_clipboard->check();
}

} // namespace quorvel

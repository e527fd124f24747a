#include "Quorvel/shell/app/QuorvelApp.h"

#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseCenterWindowController.h"

#include "Quorvel/features/files/model/FilesViewModel.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfercontrol/TransferPreferences.h"
#include "CoreZarnKit/update/UpdateService.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/shell/app/AppLoginServices.h"
#include "Quorvel/shell/mainwindow/AppMenuCommands.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "Quorvel/shell/app/LocalizationManager.h"
#include "Quorvel/shell/app/StartupMigrations.h"
#include "Quorvel/shell/mainwindow/MainWindowModel.h"
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/features/security/AppLockManager.h"
#include "Quorvel/features/transfers/FloatingUploadBallController.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>

#include "platform/keychain/KeychainQueue.h"

namespace quorvel {

namespace {

// The root window's object name (Main.qml): the window the lock screen covers.
const QString kQuorvelAppMainWindowName = QStringLiteral("mainWindow");
// The lock's screen in the root window's overlay (Main.qml).
const QString kQuorvelAppLockLayerName = QStringLiteral("appLockLayer");

// The version the service offers (its own text), none when this one is current.
QCoro::Task<std::optional<QString>> offeredVersion(czk::UpdateService &updates)
{
    const std::optional<czk::UpdateInfo> info = co_await updates.checkForUpdate();
    co_return info ? std::optional<QString>(info->latestString) : std::nullopt;
}

// The login window of the running program: a release build shows the environment panel without
// its environment rows.
LoginWindowModel::Dependencies standardLoginWindowDependencies()
{
    LoginWindowModel::Dependencies dependencies;
    dependencies.releaseBuild = AppDelegate::isDeveloperIDSigned();
    return dependencies;
}

} // namespace


QuorvelApp::Dependencies QuorvelApp::Dependencies::standard()
{
    Dependencies dependencies;
    dependencies.defaults = &platform::UserDefaults::standard();
    dependencies.environmentDependencies = [] { return AppEnvironment::Dependencies::standard(); };
    dependencies.delegate = AppDelegate::Dependencies::standard();
    return dependencies;
}

QuorvelApp::QuorvelApp(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_defaults(*dependencies.defaults),
      m_environmentDependencies(std::move(dependencies.environmentDependencies)),
      m_localization(dependencies.localization),
      m_mainWindowDependencies(std::move(dependencies.mainWindowDependencies)),
      m_loginWindowDependencies(std::move(dependencies.loginWindowDependencies)),
      m_sleepBus(std::move(dependencies.sleepBus)), m_lockedWindows(kQuorvelAppMainWindowName, kQuorvelAppLockLayerName)
{
    if (!dependencies.delegate.defaults)
        dependencies.delegate.defaults = &m_defaults;
    if (!dependencies.delegate.events)
        dependencies.delegate.events = m_events.get();
    m_delegate = std::make_unique<AppDelegate>(std::move(dependencies.delegate));
    // Both conversions take any value, a registered default included, as present: they run
    // before the registrations.
    migrateSandboxContainer(dependencies.sandboxContainer, dependencies.homeDirectory, m_defaults);
    FloatingUploadBallController::migrateLegacyPreference(m_defaults);
    m_defaults.registerDefaults(czk::TransferPreferences::registerDefaults());
    m_defaults.registerDefaults(applicationDefaults());

    if (m_localization)
        connect(m_localization, &LocalizationManager::languageChanged, this, &QuorvelApp::languageChanged);
    connect(&m_defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (kOnboarding.isKey(key))
            emit rootScreenChanged();
    });
    connect(m_events.get(), &AppEvents::uploadFilesRequested, this, &QuorvelApp::handleUploadFiles);
    WebProfile::clearCookiesAtLogout(*m_events);
}

QuorvelApp::~QuorvelApp()
{
    // The windows' states go before the environment they refer to.
    m_mainWindow.reset();
    m_loginWindow.reset();
}

void QuorvelApp::shutdown()
{
    m_shutDown = true;
    m_delegate->shutdown();
    // The sheets still open end with no answer: the coroutines that opened them (a batch rename's,
    // for one) resume in the settling below as their frames are deleted, instead of waiting to
    // the end of the process on a window that is never destroyed before it.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (auto *host = quick ? quick->findChild<SheetHost *>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
            host->finishAll();
    }
    // The windows' states go while the loop still turns: the waits they cancel as they go (a
    // list's refresh, the window's timers) resume in the settling below instead of staying
    // suspended to the end of the process.
    releaseWindowStates();
    // The lock's idle ticks end here too: cancelled when the lock goes, after the settling, their
    // wait would stay suspended to the end of the process.
    if (m_lock)
        m_lock->stopIdleMonitor();
    if (m_environment)
        m_environment->shutdown();
    // Cancelled waits and requests resume at later turns of the loop (a request's abort one
    // turn after its cancellation): the turns run until none is left, within a limit.
    QCoreApplication::processEvents(QEventLoop::AllEvents, kShutdownSettleMs);
    // A keychain call still on its worker (a session saved at the last moment, before or in the
    // settling) ends, and its answer resumes its caller in one more settling: the turns above
    // end once none is waiting, and an answer that came after them never resumed its caller,
    // whose frame stayed suspended to the end of the process. A keyring that stops to ask the
    // user holds the quit no longer than the settling's limit.
    if (m_environment && m_environment->keychainQueue().flush(std::chrono::milliseconds(kShutdownSettleMs)))
        QCoreApplication::processEvents(QEventLoop::AllEvents, kShutdownSettleMs);
}

AppEnvironment &QuorvelApp::environment()
{
    if (!m_environment) {
        AppEnvironment::Dependencies dependencies =
            m_preparedEnvironment ? *std::exchange(m_preparedEnvironment, std::nullopt) : m_environmentDependencies();
        if (!dependencies.events)
            dependencies.events = m_events.get();
        m_environment = std::make_unique<AppEnvironment>(std::move(dependencies));
        connect(m_environment.get(), &AppEnvironment::sessionChanged, this, &QuorvelApp::rootScreenChanged);
        connect(this, &QuorvelApp::rootScreenChanged, this, &QuorvelApp::updateMainWindow);
        connect(this, &QuorvelApp::rootScreenChanged, this, &QuorvelApp::updateLoginWindow);
    }
    return *m_environment;
}

QCoro::Task<void> QuorvelApp::prepareEnvironment()
{
    if (m_environment || m_preparedEnvironment)
        co_return;
    QPointer<QuorvelApp> self = this;
    AppEnvironment::Dependencies dependencies = m_environmentDependencies();
    if (!dependencies.keychainQueue)
        dependencies.keychainQueue = std::make_shared<platform::KeychainQueue>(dependencies.keychain);
    auto queue = dependencies.keychainQueue;
    co_await queue->prefetch({{AppEnvironment::kKeychainService, AppEnvironment::kSessionAccount},
                              {AppEnvironment::kKeychainService, AppEnvironment::kSavedLoginAccount},
                              {AppEnvironment::kKeychainService, AppLockManager::kKeychainAccount}});
    if (self && !self->m_environment)
        self->m_preparedEnvironment = std::move(dependencies);
}

AppLockManager &QuorvelApp::lockManager()
{
    if (!m_lock) {
        AppEnvironment &env = environment();
        m_lock = std::make_unique<AppLockManager>(
            m_defaults, AppLockManager::Dependencies{env.clock(), &env.keychainQueue(), m_sleepBus});
        connect(m_lock.get(), &AppLockManager::isLockedChanged, this, &QuorvelApp::isLockedChanged);
        connect(m_lock.get(), &AppLockManager::isLockedChanged, this,
                [this] { m_lockedWindows.setLocked(m_lock->isLocked()); });
    }
    return *m_lock;
}

ForgotLockPasswordModel *QuorvelApp::makeForgotModel(bool disable)
{
    AppEnvironment &env = environment();
    return new ForgotLockPasswordModel({env.screenServices(), env.savedLoginStore(), env.authService()}, lockManager(),
                                       disable ? ForgotLockPasswordModel::Purpose::disable
                                               : ForgotLockPasswordModel::Purpose::reset);
}

LocalizationManager &QuorvelApp::localization()
{
    if (!m_localization) {
        m_localization = &LocalizationManager::shared();
        connect(m_localization, &LocalizationManager::languageChanged, this, &QuorvelApp::languageChanged);
    }
    return *m_localization;
}

bool QuorvelApp::hasCompletedOnboarding() const
{
    return kOnboarding.read(m_defaults);
}

QuorvelApp::RootScreen QuorvelApp::rootScreen()
{
    if (!hasCompletedOnboarding())
        return RootScreen::onboarding;
    return environment().hasSession() ? RootScreen::main : RootScreen::login;
}

QString QuorvelApp::screenName()
{
    switch (rootScreen()) {
    case RootScreen::onboarding:
        return QStringLiteral("onboarding");
    case RootScreen::login:
        updateLoginWindow();
        return QStringLiteral("login");
    case RootScreen::main:
        updateMainWindow();
        return QStringLiteral("main");
    }
    return {};
}

void QuorvelApp::releaseWindowStates()
{
    std::unique_ptr<MainWindowModel> main = std::move(m_mainWindow);
    std::unique_ptr<LoginWindowModel> login = std::move(m_loginWindow);
    if (main)
        emit mainWindowModelChanged();
    if (login)
        emit loginWindowModelChanged();
    // The views that let go are deleted before the states they show.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QuorvelApp::updateMainWindow()
{
    if (m_shutDown)
        return;
    const bool shown = rootScreen() == RootScreen::main;
    if (shown == bool(m_mainWindow))
        return;
    if (shown) {
        MainWindowModel::Dependencies dependencies =
            m_mainWindowDependencies ? m_mainWindowDependencies() : MainWindowModel::Dependencies{};
        if (!dependencies.localization)
            dependencies.localization = &localization();
        if (!dependencies.openWebWindow) {
            dependencies.openWebWindow = [env = &environment()](const QString &title, const QUrl &url,
                                                                const std::map<QString, QString> &cookies) {
                env->screenServices().destinations.openWebPage(title, url, cookies);
            };
        }
        if (!dependencies.lock)
            dependencies.lock = &lockManager();
        if (!dependencies.openPurchaseCenter) {
            dependencies.openPurchaseCenter = [this, env = &environment()](czk::PurchaseTab tab) {
                PurchaseCenterWindowController::show(m_purchaseCenter, tab, {env->screenServices(), env->notifications()});
            };
        }
        if (!dependencies.checkForUpdate) {
            dependencies.checkForUpdate = [env = &environment()] { return offeredVersion(env->updateService()); };
        }
        // The panes answer with their own listing; files dropped on the floating ball go to the
        // shown pane's upload intake.
        FilesPaneOperations &panes = dependencies.panes;
        if (!panes.navigate)
            panes.navigate = [](FilesViewModel &pane, const QString &folderId) { pane.navigate(folderId); };
        if (!panes.reload)
            panes.reload = [](FilesViewModel &pane, bool recordOpenTime) { return pane.reload(recordOpenTime); };
        if (!panes.revalidateIfStale)
            panes.revalidateIfStale = [](FilesViewModel &pane) { return pane.revalidateIfStale(); };
        if (!panes.canUploadHere)
            panes.canUploadHere = [](const FilesViewModel &pane) { return pane.canUploadHere(); };
        if (!panes.currentDirectoryId)
            panes.currentDirectoryId = [](const FilesViewModel &pane) { return pane.currentDirectoryId(); };
        if (!panes.uploadLocalItems) {
            panes.uploadLocalItems = [](FilesViewModel &pane, const QList<QUrl> &urls, const QString &folderId) {
                pane.uploadLocalItems(urls, folderId);
            };
        }
        m_mainWindow = std::make_unique<MainWindowModel>(environment(), std::move(dependencies));
        emit mainWindowModelChanged();
    } else {
        // The views let go first; the state goes at the next turn.
        MainWindowModel *old = m_mainWindow.release();
        emit mainWindowModelChanged();
        old->deleteLater();
    }
}

AppMenuCommands *QuorvelApp::menuCommands()
{
    if (!m_menuCommands) {
        m_menuCommands = std::make_unique<AppMenuCommands>(environment());
        m_menuCommands->setLockedCheck([this] { return isLocked(); });
    }
    return m_menuCommands.get();
}

void QuorvelApp::updateLoginWindow()
{
    if (m_shutDown)
        return;
    const bool shown = rootScreen() == RootScreen::login;
    if (shown == bool(m_loginWindow))
        return;
    if (shown) {
        m_loginWindow = std::make_unique<LoginWindowModel>(
            environment().environmentSwitchServices(), loginServices(environment()),
            m_loginWindowDependencies ? m_loginWindowDependencies() : standardLoginWindowDependencies());
        emit loginWindowModelChanged();
    } else {
        // The views let go first; the state goes at the next turn.
        LoginWindowModel *old = m_loginWindow.release();
        emit loginWindowModelChanged();
        old->deleteLater();
    }
}

bool QuorvelApp::isLocked()
{
    return lockManager().isLocked();
}

QString QuorvelApp::windowTitle() const
{
    return czk::AppLanguageBundle::localized(QStringLiteral("Quorvel"));
}

QString QuorvelApp::language()
{
    return localization().language();
}

void QuorvelApp::completeOnboarding()
{
    if (!hasCompletedOnboarding())
        kOnboarding.write(m_defaults, true);
}

void QuorvelApp::rootDidAppear()
{
    lockManager().start();
    QPointer<QuorvelApp> self = this;
    m_delegate->transferTerminationFlush = [self]() -> QCoro::Task<void> {
        if (self)
            co_await self->flushTransfersForTermination();
    };
    // The players the main window of this moment has open report where they are at the quit.
    m_delegate->setOpenPlayers([self] {
        AppTermination::OpenPlayers players;
        if (self && self->m_mainWindow) {
            players.video = self->m_mainWindow->videoPlayer()->model();
            players.audio = self->m_mainWindow->audioPlayer()->model();
        }
        return players;
    });
    const QList<QUrl> pending = std::exchange(m_delegate->pendingUploadURLs, {});
    if (!pending.isEmpty())
        environment().enqueueExternalUploads(pending);
}

QCoro::Task<void> QuorvelApp::flushTransfersForTermination()
{
    AppEnvironment &env = environment();
    // Both start now, the download engine first, and interleave at their waits.
    auto downloads = env.downloadEngine().prepareForTermination();
    auto uploads = env.uploadEngine().prepareForTermination();
    co_await downloads;
    co_await uploads;
}

void QuorvelApp::handleUploadFiles(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return;
    environment().enqueueExternalUploads(urls);
    for (const QUrl &url : urls)
        m_delegate->pendingUploadURLs.removeOne(url);
}

} // namespace quorvel

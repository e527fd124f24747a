/*
 * Builds the program's services in a fixed order, wires them together and takes them down again.
 * The constructor goes from stored login and session through the API client, the engines and the
 * hand-offs to the publishing of the restored session, and starts the network monitor and the web
 * login last. Screens then receive bundles of references to these services, so the environment has
 * to outlive them. Callbacks that may run late hold guarded pointers and check them before use.
 * Files handed over from outside pass a session check, a name filter, a size limit and a space
 * check before they reach the upload engine. The shutdown stops the engines first and the API
 * client last.
 */
#include "Quorvel/shell/app/AppEnvironment.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ClientInfo.h"
#include "CoreZarnKit/api/DeviceIdentity.h"
#include "CoreZarnKit/api/RequestThrottle.h"
#include "CoreZarnKit/api/SessionPersistence.h"
#include "CoreZarnKit/api/SessionStorage.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/QRLoginService.h"
#include "CoreZarnKit/auth/SavedLoginStore.h"
#include "CoreZarnKit/auth/WebAuthService.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/download/RealMZarn.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/net/NetworkInformationPathSource.h"
#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"
#include "CoreZarnKit/push/PushConnection.h"
#include "CoreZarnKit/push/PushService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "CoreZarnKit/transfercontrol/TransferPreferences.h"
#include "CoreZarnKit/update/UpdateService.h"
#include "CoreZarnKit/upload/FolderUploadCoordinator.h"
#include "CoreZarnKit/upload/RealECZarn.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "Quorvel/shell/app/APIClientHooks.h"
#include "Quorvel/shell/app/AppDestinations.h"
#include "Quorvel/shell/app/SessionServices.h"
#include "Quorvel/features/familyshare/FamilyShareServices.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/membership/InsufficientSpaceError.h"
#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/shell/app/ApplicationActivation.h"
#include "Quorvel/foundation/ui/DownloadAutoOpen.h"
#include "Quorvel/shell/app/FolderChoicePrompt.h"
#include "Quorvel/shell/app/QuickUploadHandOff.h"
#include "Quorvel/shell/app/TransferNotifier.h"
#include "Quorvel/foundation/chrome/AppLogs.h"
#include "Quorvel/foundation/components/UploadFilterPatterns.h"
#include "Quorvel/features/security/SecurityVerificationPanel.h"
#include "Quorvel/features/player/video/PlayerServices.h"
#include "Quorvel/features/transfers/FloatingUploadBallController.h"
#include "Quorvel/features/transfers/ShutdownScheduler.h"
#include "Quorvel/features/transfers/TransferFlyCenter.h"
#include "Quorvel/features/transfers/TransferViewModel.h"
#include "Quorvel/features/transfers/X11DragEventSource.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/Workspace.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/notify/FreedesktopNotifications.h"
#include "platform/numeric/SaturatingCast.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace quorvel {

namespace {

const QString kApplicationFolder = QStringLiteral("Quorvel");
const QString kUpdateAppOS = QStringLiteral("Quorvel_macOS_Intel");
const QString kUpdatePlatformSegment = QStringLiteral("pc");
constexpr qint64 kUploadAppId = 100;
// Two mebibytes, 2 * 1024 * 1024, the size limit given to the failure logger.
constexpr qint64 kFailureLogMaxBytes = 2'097'152;
constexpr qint64 kFailureLogRolledFiles = 3;

// "major.minor" of the running system.
QString systemMajorMinorVersion()
{
    // A version "14.2.1" gives "14.2", and a bare "22" gives "22.0", because a part that is not
    // there counts as "0".
    const QStringList parts = czk::ClientInfo::systemVersion().split(QLatin1Char('.'));
    return parts.value(0, QStringLiteral("0")) + QLatin1Char('.') + parts.value(1, QStringLiteral("0"));
}

// A stored Boolean; the fallback when absent or of another kind.
bool storedBool(const platform::UserDefaults &defaults, const platform::Preference<bool> &preference, bool fallback)
{
    // The type is checked before the value is used, since QVariant would otherwise convert: a
    // stored text "false" or a number gives the fallback and is not read as a Boolean.
    const QVariant value = preference.object(defaults);
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

// The process's application delegate as the features see it, asked each time (the environment
// may outlive it, and tests make none).
ApplicationHost *applicationHost()
{
    // Null when the process has no delegate, so each caller has to test the result.
    return AppDelegate::shared();
}

} // namespace

// Fills in the real system services. Events, keychain queue and network path source are not set
// here; the constructor makes its own for those that are null.
AppEnvironment::Dependencies AppEnvironment::Dependencies::standard()
{
    Dependencies dependencies;
    dependencies.keychain = std::make_shared<platform::SecretServiceKeychain>();
    dependencies.defaults = &platform::UserDefaults::standard();
    // The signature decides what counts as a release build, and with it whether the stored
    // environment switches are obeyed or ignored.
    dependencies.isReleaseBuild = AppDelegate::isDeveloperIDSigned();
    dependencies.applicationSupportDirectory = quorvel::applicationSupportDirectory();
    dependencies.downloadsDirectory = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    dependencies.temporaryDirectory = QDir::tempPath();
    dependencies.version = czk::ClientInfo::applicationClientVersion();
    dependencies.notifications =
        std::make_shared<platform::FreedesktopNotifications>(QStringLiteral("Quorvel"));
    dependencies.folderChooser = std::make_shared<FolderChoicePrompt>();
    dependencies.workspace = std::make_shared<DesktopWorkspace>();
    return dependencies;
}

// The keychain queue falls back to one made from the m_keychain member, because the parameter has
// been moved from by then; the member has to be declared before the queue. The notifications are
// copied and not moved, since the body needs them from the parameter again.
AppEnvironment::AppEnvironment(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_defaults(dependencies.defaults), m_clock(std::move(dependencies.clock)),
      m_notifications(dependencies.notifications),
      m_keychain(std::move(dependencies.keychain)),
      m_keychainQueue(dependencies.keychainQueue ? std::move(dependencies.keychainQueue)
                                                 : std::make_shared<platform::KeychainQueue>(m_keychain)),
      m_folderChooser(std::move(dependencies.folderChooser)),
      m_workspace(std::move(dependencies.workspace)),
      m_applicationSupportDirectory(std::move(dependencies.applicationSupportDirectory)),
      m_downloadsDirectory(std::move(dependencies.downloadsDirectory)),
      m_authLog(AppLog::auth())
{
    // Given events stay with their owner. Otherwise the environment makes and owns a set, and
    // m_events points to it. The rest of the code uses m_events and need not know which case
    // applies.
    if (dependencies.events) {
        m_events = dependencies.events;
    } else {
        m_ownEvents = std::make_unique<AppEvents>();
        m_events = m_ownEvents.get();
    }
    // The defaults are required: a null pointer in the dependencies is not caught here.
    platform::UserDefaults &defaults = *m_defaults;
    // 1 to 4: the clipboard is empty; the saved login; provisional auto-login state; the
    // resumer, the folder-upload coordinator and the (not yet started) network monitor.
    m_savedLoginStore = std::make_unique<czk::SavedLoginStore>(
        std::make_unique<czk::KeychainSessionStorage>(m_keychainQueue, kKeychainService, kSavedLoginAccount));
    m_folderUploadCoordinator = std::make_unique<czk::FolderUploadCoordinator>();
    auto pathSource = dependencies.networkPathSource ? std::move(dependencies.networkPathSource)
                                                     : std::make_unique<czk::NetworkInformationPathSource>();
    m_networkMonitor = std::make_unique<czk::NetworkReachabilityMonitor>(std::move(pathSource), m_clock);
    // 5, 6: the notifier (registers its two defaults), the fly centre, the verification panel.
    m_transferNotifier = std::make_unique<TransferNotifier>(defaults, dependencies.notifications, m_clock);
    // The window is asked for when the centre calls this function, not now, as no main window
    // needs to exist during start-up. Null is a possible answer.
    m_transferFly = std::make_unique<TransferFlyCenter>(m_clock, m_lifetime, []() -> QWindow * {
        ApplicationHost *host = applicationHost();
        return host ? host->mainWindow() : nullptr;
    });
    m_securityVerificationPanel = std::make_unique<SecurityVerificationPanel>();
    // 11, 12: the session store; with auto-login off the stored session is forgotten.
    m_sessionStore = std::make_shared<czk::SessionStore>(
        std::make_unique<czk::KeychainSessionStorage>(m_keychainQueue, kKeychainService, kSessionAccount));
    const bool autoLogin = czk::SessionPersistence::autoLoginEnabled(defaults);
    // Has to come before the session is read below. With auto-login off there is then nothing to
    // restore, and the stores further down are opened without a user.
    if (!autoLogin)
        m_sessionStore->clear();
    m_sessionStore->setPersistent(autoLogin);
    m_autoLoginEnabled = autoLogin;
    // 13: the language cookie of the interface language, written into a restored session
    // before any request goes out.
    const QString languageCode = czk::AppLanguageBundle::kLanguage.read(defaults);
    const auto languageCookie = languageCodeCookie(languageCode);
    // This is a copy. The cookie is changed in it and takes effect in the store through
    // setSession; the same copy is published at the end of the constructor.
    std::optional<czk::Session> restored = m_sessionStore->session();
    if (restored) {
        const QString value = czk::APIClient::toRaw(languageCookie);
        auto it = restored->cookies.find(czk::SessionStore::kLanguageCookieName);
        // Writes back only when the cookie is absent or different, so an unchanged session is not
        // stored again at each start.
        if (it == restored->cookies.end() || it->second != value) {
            restored->cookies[czk::SessionStore::kLanguageCookieName] = value;
            m_sessionStore->setSession(*restored);
        }
    }
    // 14 to 17: the client's identity, throttle and API client.
    const QString version = dependencies.version.isEmpty() ? czk::ClientInfo::kDefaultClientVersion : dependencies.version;
    czk::ClientInfo clientInfo;
    // The same version, with its fallback for an empty one, also goes to the failure logger, the
    // upload service, the update service and the cipher self-test, so they agree on it.
    clientInfo.clientVersion = version;
    clientInfo.deviceId = czk::DeviceIdentity::deviceID(defaults);
    clientInfo.deviceName = czk::DeviceIdentity::deviceName();
    m_apiClient = std::make_unique<czk::APIClient>(m_sessionStore, clientInfo,
                                                   czk::RequestThrottle::makeDefault(m_clock), dependencies.hosts);
    m_apiClient->setLanguageCookie(languageCookie);
    // The account's published state and the membership prompt, whose changes are the
    // environment's too.
    m_account = std::make_unique<AccountState>(*m_apiClient, m_lifetime);
    // Made after the account state, to which it holds a reference. The extraction below in turn
    // needs this object.
    m_membership = std::make_unique<MembershipPrompts>(*m_account, *m_apiClient, m_clock, m_lifetime);
    // The environment repeats the signals of its parts as its own, so observers connect to one
    // object. The web login relies on this too: it follows the environment's sessionChanged, not
    // the account's.
    connect(m_account.get(), &AccountState::sessionChanged, this, &AppEnvironment::sessionChanged);
    connect(m_account.get(), &AccountState::userInfoChanged, this, &AppEnvironment::userInfoChanged);
    connect(m_account.get(), &AccountState::spaceInfoChanged, this, &AppEnvironment::spaceInfoChanged);
    connect(m_membership.get(), &MembershipPrompts::membershipGuideChanged, this,
            &AppEnvironment::membershipGuideChanged);
    m_extraction = std::make_unique<BackgroundExtraction>(*m_apiClient, *m_membership, *m_events, m_clock, m_lifetime);
    connect(m_extraction.get(), &BackgroundExtraction::shownChanged, this, &AppEnvironment::backgroundExtractChanged);
    connect(m_extraction.get(), &BackgroundExtraction::completedToastChanged, this,
            &AppEnvironment::extractCompletedToastChanged);
    connect(m_extraction.get(), &BackgroundExtraction::pendingArchiveReopenChanged, this,
            &AppEnvironment::pendingArchiveReopenChanged);
    m_filesState = std::make_unique<FilesSharedState>();
    connect(m_filesState.get(), &FilesSharedState::clipboardChanged, this, &AppEnvironment::filesClipboardChanged);
    connect(m_filesState.get(), &FilesSharedState::showShortcutHelpChanged, this,
            &AppEnvironment::showFilesShortcutHelpChanged);
    // 18: a release build always talks to production.
    if (dependencies.isReleaseBuild) {
        // Stored switches are passed over here but not erased, so a development build that uses
        // the same defaults still finds them.
        m_apiClient->setGrayEnvironment(false);
        m_apiClient->setIntranetEnvironment(false);
        m_apiClient->setEczarnEnabled(true);
    } else {
        m_apiClient->setGrayEnvironment(defaults.boolValue(kGrayEnvironmentKey));
        m_apiClient->setIntranetEnvironment(kIntranetEnvironment.read(defaults));
        // On unless a real Boolean false is stored; a missing value or one of another kind leaves
        // it on.
        m_apiClient->setEczarnEnabled(storedBool(defaults, kEczarnEnabled, true));
    }
    // 19: the account services; the web-login part with its loopback bridge, placeholder
    // handlers, no listener and nothing pending.
    m_authService = std::make_unique<czk::AuthService>(*m_apiClient, m_clock);
    m_qrLoginService = std::make_unique<czk::QRLoginService>(*m_apiClient);
    m_webAuthService = std::make_unique<czk::WebAuthService>(*m_apiClient);
    // The function at the end brings the program to the front and restores minimised windows, so
    // that a login request from the browser can be seen.
    m_webLogin = std::make_unique<WebLoginAuthorization>(WebLoginAuthorization::Dependencies{
        *m_account, *m_apiClient, *m_webAuthService, m_clock, m_lifetime, dependencies.webLoginPorts,
        dependencies.hosts, [] {
            AppDelegate::activateApplication();
            ApplicationActivation::deminiaturizeAll();
        }});
    connect(m_webLogin.get(), &WebLoginAuthorization::requestChanged, this, &AppEnvironment::webLoginAuthRequestChanged);
    // 20 to 22: the per-user stores of the restored user, or the anonymous ones.
    const std::optional<qint64> userId = restored ? std::optional<qint64>(restored->userId) : std::nullopt;
    const QString stateRoot = QDir(m_applicationSupportDirectory).filePath(kApplicationFolder);
    m_fileListCache = std::make_unique<czk::FileListCache>(QDir(stateRoot).filePath(QStringLiteral("FileListCache")));
    // Without a restored session the user ID is empty, and the cache is loaded for no user.
    m_fileListCache->load(userId);
    // Both engines below receive this one directory, so their stored transfers belong to the same
    // user or both to none.
    const QString storeDirectory = SessionServices::storeDirectory(stateRoot, userId);
    // 23: logs.
    migrateLegacyLogFiles(m_applicationSupportDirectory, dependencies.temporaryDirectory);
    // Made even when the failure log is off, so that switching it on later just has to hand this
    // object to the engines.
    m_failureLogger = std::make_shared<czk::TransferFailureLogger>(appLogsDirectory(m_applicationSupportDirectory),
                                                                   version, std::nullopt, std::nullopt,
                                                                   kFailureLogMaxBytes, kFailureLogRolledFiles);
    // Read before the engines are made, because the download engine is given the logger or null at
    // construction.
    m_transferFailureLogEnabled = kTransferFailureLogEnabled.read(defaults);
    // 24 to 26: both cipher wrappers, the download address service and both engines. The
    // download engine takes the address service with its own work.
    m_ecZarn = std::make_shared<czk::RealECZarn>();
    m_mZarn = std::make_shared<czk::RealMZarn>(true);
    m_downloadService = std::make_unique<czk::DownloadService>(*m_apiClient, m_mZarn, m_ecZarn);
    // Keeps a reference to the address service, which therefore has to be made first. Both engines
    // run on the transfer clock when one is given, and on the common clock otherwise.
    m_downloadEngine = std::make_unique<czk::DownloadEngine>(
        *m_downloadService, storeDirectory, m_transferFailureLogEnabled ? m_failureLogger : nullptr,
        dependencies.transferClock ? dependencies.transferClock : m_clock);
    // The download folder, the destination question and the folder enumerations.
    m_downloads = std::make_unique<DriveDownloads>(DriveDownloads::Dependencies{
        *m_apiClient, *m_downloadEngine, defaults, m_folderChooser, *m_transferFly, m_downloadsDirectory, m_lifetime});
    connect(m_downloads.get(), &DriveDownloads::directoryChanged, this, &AppEnvironment::downloadDirectoryChanged);
    // One cipher object fills three separate parameters, so the service can be given different
    // ones without a change to its interface.
    m_uploadService = std::make_unique<czk::UploadService>(*m_apiClient, m_ecZarn, m_ecZarn, m_ecZarn);
    m_uploadService->appId = kUploadAppId;
    m_uploadService->appKey = QString();
    m_uploadService->appVersion = version;
    m_uploadEngine = std::make_unique<czk::UploadEngine>(*m_uploadService, storeDirectory,
                                                         dependencies.transferClock ? dependencies.transferClock : m_clock);
    // 27, 28: transfer preferences, the ball and the shutdown scheduler, the engines' hooks.
    czk::TransferPreferences::load(defaults).apply(*m_downloadEngine, *m_uploadEngine);
    m_floatingUploadBall = std::make_unique<FloatingUploadBallController>(
        *m_uploadEngine, *m_downloadEngine, defaults, *m_events, m_clock,
        []() -> std::unique_ptr<DragEventSource> { return X11DragEventSource::connect(); }, m_lifetime);
    // With a delegate the quit goes through its terminate. Without one, the Qt application is
    // asked to quit directly, so the ball's menu works in both cases.
    m_floatingUploadBall->onQuit = [] {
        if (ApplicationHost *host = applicationHost())
            host->terminate();
        else
            QCoreApplication::quit();
    };
    // The host is passed as a function, so the scheduler looks the delegate up when it needs it
    // and does not keep a pointer that could go stale.
    m_shutdownScheduler = std::make_unique<ShutdownScheduler>(*m_uploadEngine, *m_downloadEngine, defaults, m_clock,
                                                              std::move(dependencies.systemPower), m_lifetime,
                                                              &applicationHost);
    // The upload engine takes a plain pointer, while the download engine shares ownership. The
    // m_failureLogger member has to be kept for as long as the upload engine may use it.
    if (m_transferFailureLogEnabled)
        m_uploadEngine->failureLogger = m_failureLogger.get();
    // Needs the monitor, notifier, panel, API client and both engines, all made by now. It runs
    // before the session is published, so no early completion goes unheard.
    installEventHandlers();
    // 29: push and update services; then the restored session is published.
    m_pushService = std::make_unique<czk::PushService>(*m_apiClient);
    // A copy of the shared pointer for the function below. Capturing the copy keeps the clock
    // alive without tying the function to this object.
    auto clock = m_clock;
    m_updateService = std::make_unique<czk::UpdateService>(*m_apiClient, czk::AppVersion(version), kUpdateAppOS,
                                                           systemMajorMinorVersion(), kUpdatePlatformSegment,
                                                           [clock] { return clock->now(); });
    // The hand-offs, once every service they act with is made.
    {
        // The three service functions capture this directly, as the environment owns the
        // destinations that call them. Logout and expiry use the guarded pointer and do nothing
        // once the environment is gone. The service functions must not run during this
        // construction, because screenServices dereferences m_destinations, which is still null
        // here.
        QPointer<AppEnvironment> self = this;
        m_destinations = std::make_unique<AppDestinations>(AppDestinationServices{
            [this] { return screenServices(); },
            [this] { return playerServices(); },
            [this] { return familyShareServices(); },
            [self](bool deleteSavedLogin) {
                if (self)
                    self->logout(deleteSavedLogin);
            },
            [self] {
                if (self)
                    self->endExpiredSession();
            },
            *m_downloads, *m_apiClient, *m_downloadService, *m_uploadService, *m_keychainQueue,
            *m_savedLoginStore, *m_authService, *m_extraction, *m_transferFly, defaults, m_clock, m_lifetime,
            *m_events});
    }
    {
        QPointer<AppEnvironment> self = this;
        // Held separately from the environment, so that a changed profile can still be announced
        // when the events outlive it.
        QPointer<AppEvents> events = m_events;
        m_sessionServices = std::make_unique<SessionServices>(SessionServices::Dependencies{
            *m_account, *m_apiClient, *m_authService, *m_pushService, *m_fileListCache, *m_downloadEngine,
            *m_uploadEngine, defaults, m_clock, m_lifetime, stateRoot,
            [self] {
                // The pointer is a parameter of the inner coroutine and not a capture. Parameters
                // are copied into the coroutine's frame, while captures stay in the lambda object,
                // which is gone after this statement although the coroutine may still be
                // suspended.
                [](QPointer<AppEnvironment> self) -> QCoro::Task<void> {
                    if (self)
                        co_await self->recheckLogin();
                }(self);
            },
            [self, events] {
                // With the environment there, it handles the change; without it, the bare signal
                // goes out, so listeners are told in both cases.
                [](QPointer<AppEnvironment> self, QPointer<AppEvents> events) -> QCoro::Task<void> {
                    if (self)
                        co_await self->handleUserProfileChanged();
                    else if (events)
                        emit events->userProfileChanged();
                }(self, events);
            },
            [self](const QString &event, const QString &productId) {
                if (self)
                    self->forwardPaymentPush(event, productId);
            }});
    }
    // Published when the services that react to a session exist. The web login is not connected
    // yet and catches up through its own call at the end of the constructor.
    m_account->setSession(restored);
    // 30: the login screen signs in by itself only with auto-login on, no session and a saved
    // login.
    m_sessionServices->setPendingAutoLogin(m_autoLoginEnabled && !m_account->session() &&
                                           m_savedLoginStore->load().has_value());
    // What start-up read ahead and nobody took (a saved login not needed) is not kept.
    m_keychainQueue->dropPrefetched();
    // 31 to 33: cipher self-test, network, shutdown switches; last the web-login bridge's
    // handlers, whose session subscription starts the listener for a restored session.
    runCipherSelfTest(version);
    // Starts the monitor, so it waits until both engines exist that its callback wakes.
    installNetworkHandlers();
    // The reset comes first, so that reevaluate does not act on a one-shot switch left over from
    // an earlier run.
    m_shutdownScheduler->resetOneShotSwitch();
    m_shutdownScheduler->reevaluate();
    installWebLoginHandlers();
}

// Runs the shutdown even when the owner has called it already, so each of its steps has to bear a
// second call.
AppEnvironment::~AppEnvironment()
{
    shutdown();
}

// Usable once m_destinations has been made, which happens late in the constructor. The bundle
// holds references, so it is cheap to make but must not outlive the environment.
ScreenServices AppEnvironment::screenServices() const
{
    return ScreenServices{*m_apiClient,  *m_defaults,     m_clock,        m_lifetime,
                          *m_account,    *m_membership,   *m_destinations, *m_events,
                          m_apiClient->hosts()};
}

PlayerServices AppEnvironment::playerServices() const
{
    return PlayerServices{screenServices(), *m_downloadService, *m_downloadEngine};
}

// The size-limit function is guarded, unlike the references around it. The final argument is the
// environment itself, as a plain pointer.
FilesServices AppEnvironment::filesServices()
{
    QPointer<AppEnvironment> self = this;
    return FilesServices{screenServices(),
                         *m_downloadService,
                         *m_uploadEngine,
                         *m_folderUploadCoordinator,
                         *m_fileListCache,
                         *m_extraction,
                         *m_filesState,
                         m_suspendedUploadFolders,
                         [self](const QList<czk::UploadEngine::UploadItem> &items,
                                std::optional<MembershipGuideConfig> &prompt, qint64 &totalBytes) {
                             // With the environment gone no item is accepted, and prompt and
                             // totalBytes stay as the caller set them.
                             return self ? self->m_membership->applyUploadSizeLimit(items, prompt, totalBytes)
                                         : QList<czk::UploadEngine::UploadItem>();
                         },
                         this};
}

// The suspended upload folders are the same member that filesServices passes, so the transfer and
// the files screens deal with one record.
TransferServices AppEnvironment::transferServices()
{
    return TransferServices{screenServices(), *m_uploadEngine,          *m_downloadEngine,
                            *m_downloads,     m_suspendedUploadFolders, m_workspace};
}

FamilyShareServices AppEnvironment::familyShareServices() const
{
    return FamilyShareServices{screenServices(), *m_uploadEngine, *m_sessionStore};
}

// A pair of functions connects the switches' screens: announceChange emits environmentChanged, and
// onChange subscribes to it. Neither screen needs to know the environment for that.
EnvironmentSwitchServices AppEnvironment::environmentSwitchServices()
{
    QPointer<AppEnvironment> self = this;
    return EnvironmentSwitchServices{
        .api = *m_apiClient,
        .defaults = *m_defaults,
        .failureLogger = *m_failureLogger,
        .setFailureLogEnabled =
            [self](bool enabled) {
                if (self)
                    self->setTransferFailureLogEnabled(enabled);
            },
        .announceChange =
            [self] {
                if (self)
                    emit self->environmentChanged();
            },
        .onChange = [self](QObject *context, std::function<void()> changed) -> QMetaObject::Connection {
            if (!self)
                return {};
            // Tied to the context object, so the connection ends when that object is destroyed.
            // When the environment is gone, the caller gets an empty connection instead.
            return connect(self.data(), &AppEnvironment::environmentChanged, context, std::move(changed));
        },
    };
}

ViewerWindows &AppEnvironment::viewerWindows() const
{
    return m_destinations->viewerWindows();
}

AppWebWindows &AppEnvironment::webWindows() const
{
    return m_destinations->webWindows();
}

void AppEnvironment::setPlayers(VideoPlayerCoordinator *video, AudioPlayerCoordinator *audio)
{
    m_destinations->setPlayers(video, audio);
}

// The order matters. The engines stop before the common token is cancelled, so the cancellation
// finds them already shut down. The services built on them follow, and the API client closes last
// because the steps before it may still touch requests.
void AppEnvironment::shutdown()
{
    m_downloadEngine->shutdown();
    m_uploadEngine->shutdown();
    // Ends the waiting work of every service that was given this token, among them the hand-offs,
    // the ball and the web login.
    m_lifetime.cancel();
    m_extraction->shutdown();
    m_downloads->shutdown();
    if (m_sessionServices)
        m_sessionServices->shutdown();
    // Its wait for the end of an upload burst resumes in the quit's settling, not never.
    if (m_transferNotifier)
        m_transferNotifier->shutdown();
    // Last, so that nothing cancelled above sends again: every request still in flight ends,
    // whatever token its caller gave it.
    m_apiClient->shutdown();
}

// Exact matches for "en" and "zh-Hant"; any other code, an unknown "fr" or an empty one included,
// gives simplified Chinese.
czk::APIClient::LanguageCookie AppEnvironment::languageCodeCookie(const QString &languageCode)
{
    if (languageCode == QStringLiteral("en"))
        return czk::APIClient::LanguageCookie::english;
    if (languageCode == QStringLiteral("zh-Hant"))
        return czk::APIClient::LanguageCookie::traditionalChinese;
    return czk::APIClient::LanguageCookie::simplifiedChinese;
}

void AppEnvironment::installWebLoginHandlers()
{
    // 12 to 15: the bridge's handlers; the listener follows whether a session exists, from its
    // current state on.
    m_webLogin->installHandlers();
    // The connection reports later changes only. The restored session was published before it
    // existed, so the direct call that follows is needed to bring the listener into the current
    // state.
    connect(this, &AppEnvironment::sessionChanged, m_webLogin.get(), &WebLoginAuthorization::followSession);
    m_webLogin->followSession();
}

// A failure is logged and start-up goes on, so a cipher that cannot be loaded does not keep the
// program from opening.
void AppEnvironment::runCipherSelfTest(const QString &version)
{
    const platform::Logger &log = AppLog::eczarn();
    try {
        // The arguments are just sample values. What matters is that the call returns; the log
        // gets the token's length and not the token.
        const QString token = m_ecZarn->uploadToken(1, 1, 1, QStringLiteral("A"), QString(), version);
        log.info(QStringLiteral("eczarn 自检 OK：dylib 已加载，token 长度=%{public}ld"), qint64(token.size()));
    } catch (const std::exception &error) {
        log.error(QStringLiteral("eczarn 自检失败：%{public}s"), QString::fromUtf8(error.what()));
    }
}

// ---- published state

void AppEnvironment::setSessionKicked(bool kicked)
{
    // The signal goes out for a real change only, so setting the same value twice tells listeners
    // once.
    if (setIfChanged(m_sessionKicked, kicked))
        emit sessionKickedChanged();
}

// ---- event wiring

void AppEnvironment::installEventHandlers()
{
    // 1, 2: the engines ask the monitor (reachable once it is gone).
    QPointer<czk::NetworkReachabilityMonitor> monitor = m_networkMonitor.get();
    // The pointer is guarded because the engine may ask after the monitor has been destroyed; a
    // plain pointer would dangle then.
    m_downloadEngine->setNetworkReachable([monitor] { return !monitor || monitor->isConnected(); });
    m_uploadEngine->networkReachable = [monitor] { return !monitor || monitor->isConnected(); };
    // 3, 4: space-usage announcements and the verification panel.
    installAPIClientHooks(*m_apiClient, *m_events, m_securityVerificationPanel.get());
    // 5 to 9: completion notices, the settled-folder announcement, auto-open.
    QPointer<TransferNotifier> notifier = m_transferNotifier.get();
    // A finished upload's source is deleted when it is a quick-upload hand-off copy.
    std::optional<QString> downloads;
    // An empty directory is passed on as no directory, not as an empty path that could be taken
    // for a real place.
    if (!m_downloadsDirectory.isEmpty())
        downloads = m_downloadsDirectory;
    m_uploadEngine->onCompleted = [notifier, downloads](const czk::UploadTaskState &task) {
        // A file that belongs to a group raises no notice of its own, since the group reports as a
        // whole. A folder of 200 files gives one notice, not 200.
        if (notifier && !task.groupId)
            notifier->recordUploadCompletion(task.fileName);
        // Outside the check above, so it also runs for grouped files and when the notifier is
        // gone.
        QuickUploadHandOff::removeCopyLater(downloads, task.sourcePath);
    };
    m_uploadEngine->onGroupFinished = [notifier](const czk::UploadGroupCompletion &group) {
        // A group with 5 finished and 1 failed file gives no completion notice, and neither does
        // one in which nothing finished.
        if (notifier && group.completedCount > 0 && group.failedCount == 0)
            notifier->recordUploadCompletion(group.groupName);
    };
    QPointer<AppEvents> events = m_events;
    m_uploadEngine->onDirectorySettled = [events](const QString &directoryId) {
        if (events)
            emit events->uploadDirectorySettled(directoryId);
    };
    platform::UserDefaults *defaults = m_defaults;
    // Held weakly, so the engine's callbacks do not keep the workspace alive after the environment
    // has let go of it.
    std::weak_ptr<Workspace> workspace = m_workspace;
    m_downloadEngine->setOnCompleted([notifier, defaults, workspace](const czk::DownloadTaskState &task) {
        // Files of a group are left to the group callback below. Without this, each file would
        // raise a notice and open by itself.
        if (task.groupId || !notifier)
            return;
        notifier->post(czk::AppLanguageBundle::localized(QStringLiteral("下载完成")), task.fileName);
        // Read at the moment of completion, so a switch changed during the download already
        // counts. The defaults are captured as a plain pointer and have to outlive the engine.
        if (kAutoOpenAfterDownload.read(*defaults))
            openFinishedDownload(workspace.lock(), task.destinationPath);
    });
    m_downloadEngine->setOnGroupFinished([notifier, defaults, workspace](const czk::DownloadGroupCompletion &group) {
        if (!notifier)
            return;
        notifier->post(czk::AppLanguageBundle::localized(QStringLiteral("下载完成")), group.groupName);
        // The folder can be found through the sample path alone, so without one the notice is all
        // that happens.
        if (!kAutoOpenAfterDownload.read(*defaults) || group.sampleDestinationPath.isEmpty())
            return;
        // The sample file lies relativeDepth levels below the group's top folder.
        QString folder = QDir::cleanPath(group.sampleDestinationPath);
        // Each turn goes up one level. For /d/Album/CD1/01.flac with depth 2 the first turn gives
        // /d/Album/CD1 and the second /d/Album. The minimum of one turn makes sure that a depth of
        // 0 still yields a folder and not the file itself.
        for (qint64 i = 0; i < std::max<qint64>(1, group.relativeDepth); ++i)
            folder = QFileInfo(folder).path();
        if (auto opener = workspace.lock())
            opener->open(folder);
    });
}

void AppEnvironment::installNetworkHandlers()
{
    // 10: resume after the network came back, each engine only while it exists.
    QPointer<AppEnvironment> self = this;
    // Set before start, so that a recovery reported right after the start finds its handler.
    m_networkMonitor->setOnBecameReachable([self] {
        if (!self)
            return;
        if (self->m_downloadEngine)
            self->m_downloadEngine->resumeAfterNetworkRecovery();
        if (self->m_uploadEngine)
            self->m_uploadEngine->resumeAfterNetworkRecovery();
    });
    m_networkMonitor->start();
    // 11: an upload refused for lack of space raises the (throttled) space prompt.
    m_uploadEngine->onFailed = [self](const czk::UploadTaskState &, const std::exception_ptr &error) {
        if (!self || !error)
            return;
        // An exception_ptr does not show what it holds, so it is thrown again here and sorted by
        // type. The empty last handler takes whatever is not a std::exception, so nothing escapes
        // into the engine that made the call.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            if (isInsufficientSpaceError(e))
                self->m_membership->presentInsufficientSpaceGuide();
        } catch (...) {
        }
    };
}

// Stores the choice and applies it to the running engines at once, without a restart. The signal
// comes last, so a listener that reads the state finds the new one everywhere.
void AppEnvironment::setTransferFailureLogEnabled(bool enabled)
{
    kTransferFailureLogEnabled.write(*m_defaults, enabled);
    m_transferFailureLogEnabled = enabled;
    m_downloadEngine->setFailureLogger(enabled ? m_failureLogger : nullptr);
    // Again a plain pointer, which m_failureLogger keeps valid; null turns the logging off.
    m_uploadEngine->failureLogger = enabled ? m_failureLogger.get() : nullptr;
    emit environmentChanged();
}

// ---- external uploads

void AppEnvironment::enqueueExternalUploads(const QList<QUrl> &urls)
{
    // Web addresses and other URLs without a local file are dropped here, before files can be held
    // back for a later session.
    QList<QUrl> files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files << url;
    }
    if (files.isEmpty())
        return;
    if (!m_account->session()) {
        // Held unfiltered. The name filter runs when they are flushed after a login, with the
        // patterns that apply then.
        m_sessionServices->holdExternalUploads(files);
        return;
    }
    enqueueFilteredExternalUploads(files);
}

// Compares the file name alone, not the folder path. The patterns are read once per batch, and a
// batch that is filtered out entirely starts nothing.
void AppEnvironment::enqueueFilteredExternalUploads(const QList<QUrl> &urls)
{
    const QStringList patterns = uploadFilterPatterns(*m_defaults);
    QList<QUrl> kept;
    for (const QUrl &url : urls) {
        if (!matchesUploadFilter(url.fileName(), patterns))
            kept << url;
    }
    if (!kept.isEmpty())
        runExternalUploads(this, kept);
}

// Takes a guarded pointer in place of using this, because the environment may be destroyed while
// the coroutine waits. After each co_await the pointer has to be tested again before anything is
// reached through it. The URLs are a copy for the same reason.
QCoro::Task<void> AppEnvironment::runExternalUploads(QPointer<AppEnvironment> self, QList<QUrl> urls)
{
    if (!self)
        co_return;
    const auto items = co_await czk::UploadEngine::makeItems(urls, QStringLiteral("0"), std::nullopt);
    if (!self)
        co_return;
    std::optional<MembershipGuideConfig> prompt;
    qint64 totalBytes = 0;
    // Returns the items that may go on and fills in both other arguments: the prompt, if one is
    // due, and the total size that the space check below needs.
    const auto accepted = self->m_membership->applyUploadSizeLimit(items, prompt, totalBytes);
    // A prompt does not end the batch by itself: files within the limit go on while the prompt is
    // shown. The batch ends here when no item was accepted.
    if (prompt)
        self->setMembershipGuide(prompt);
    if (accepted.isEmpty())
        co_return;
    // The space check may ask the service; its prompt replaces the size prompt and holds the
    // whole batch back.
    auto spacePrompt = co_await self->m_membership->spaceGuide(totalBytes);
    if (!self)
        co_return;
    // Unlike the size limit, which can let a part through, this stops everything: not a single
    // file of the batch is queued when the space prompt is due.
    if (spacePrompt) {
        self->setMembershipGuide(std::move(spacePrompt));
        co_return;
    }
    // Queued as single files, so each one raises its own completion notice and not a common one
    // for a group.
    self->m_uploadEngine->enqueueUngrouped(accepted);
}

// Does nothing until there is a session, so a call that comes too early leaves the held files
// where they are.
void AppEnvironment::flushPendingExternalUploads()
{
    if (!m_account->session() || m_sessionServices->pendingExternalUploads().isEmpty())
        return;
    // Taken out before they are queued, so a second flush does not send them twice. They go
    // straight to the filter, since the local-file and session checks are already behind them.
    const QList<QUrl> pending = m_sessionServices->takePendingExternalUploads();
    enqueueFilteredExternalUploads(pending);
}

// ---- fly animation

} // namespace quorvel

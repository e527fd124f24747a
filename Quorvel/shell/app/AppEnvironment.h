#pragma once

#include "CoreZarnKit/account/SpaceInfo.h"
#include "CoreZarnKit/account/UserInfo.h"
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/api/Session.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/net/NetworkPathSource.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/features/transfers/DriveDownloads.h"
#include "Quorvel/foundation/ui/BackgroundExtraction.h"
#include "Quorvel/features/files/model/FilesClipboardContent.h"
#include "Quorvel/features/files/model/FilesServices.h"
#include "Quorvel/features/files/model/FilesSharedState.h"
#include "Quorvel/foundation/components/EnvironmentSwitchPanelModel.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/AppKeychain.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/ScreenServicesSource.h"
#include "Quorvel/features/webbridge/WebLoginAuthorization.h"
#include "CoreZarnKit/webbridge/WebDownloadScheme.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/log/Logger.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class DesktopNotifications;
class Keychain;
class KeychainQueue;
class UserDefaults;
} // namespace platform

namespace czk {
class AuthService;
class DownloadEngine;
class DownloadService;
class FileListCache;
class FolderUploadCoordinator;
class NetworkReachabilityMonitor;
class PushService;
class QRLoginService;
class RealECZarn;
class RealMZarn;
class SavedLoginStore;
class SessionStore;
class TransferFailureLogger;
class UpdateService;
class UploadEngine;
class UploadService;
class WebAuthService;
struct DownloadRequest;
} // namespace czk

namespace quorvel {

class AppDestinations;
struct ViewerWindows;
class AppWebWindows;
class AudioPlayerCoordinator;
struct FamilyShareServices;
class FloatingUploadBallController;
class FolderChooser;
class SecurityVerificationPanel;
class SessionServices;
class ShutdownScheduler;
class SystemPower;
class TransferFlyCenter;
class TransferNotifier;
class VideoPlayerCoordinator;
class Workspace;
struct PlayerServices;
struct TransferServices;

// The composition root: builds, owns and wires every long-lived service of the client, keeps the
// signed-in user's state and the per-user stores, and offers the operations the screens call
// (membership questions, login and logout, downloads, background extraction). One per process,
// made when the root view first needs it, after the start-up registrations. Main thread only;
// services that call back hold it weakly.
class AppEnvironment : public QObject, public ScreenServicesSource {
    Q_OBJECT
    Q_INTERFACES(quorvel::ScreenServicesSource)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY sessionChanged)
    Q_PROPERTY(bool autoLoginEnabled READ autoLoginEnabled WRITE setAutoLoginEnabled NOTIFY autoLoginEnabledChanged)
    Q_PROPERTY(QString downloadDirectory READ downloadDirectory NOTIFY downloadDirectoryChanged)
    Q_PROPERTY(bool sessionKicked READ sessionKicked WRITE setSessionKicked NOTIFY sessionKickedChanged)
    Q_PROPERTY(QString sessionKickedMessage READ sessionKickedMessage NOTIFY sessionKickedChanged)
    Q_PROPERTY(bool showFilesShortcutHelp READ showFilesShortcutHelp WRITE setShowFilesShortcutHelp NOTIFY
                   showFilesShortcutHelpChanged)
public:
    static inline const QString kKeychainService = kAppKeychainService;
    static inline const QString kSessionAccount = QStringLiteral("session");
    static inline const QString kSavedLoginAccount = QStringLiteral("savedLogin");
    static inline const platform::Preference<bool> &kAskDownloadPath = DriveDownloads::kAskPath;
    static inline const platform::Preference<bool> &kAutoOpenAfterDownload = TransferDesktopKeys::autoOpenAfterDownload;
    static inline const platform::Preference<bool> &kTransferFailureLogEnabled = EnvironmentSwitchKeys::transferFailureLog;
    static inline const QString kGrayEnvironmentKey = EnvironmentSwitchKeys::gray;
    static inline const platform::Preference<bool> &kIntranetEnvironment = EnvironmentSwitchKeys::intranet;
    static inline const platform::Preference<bool> &kEczarnEnabled = EnvironmentSwitchKeys::eczarn;

    // Everything the environment takes from outside: the system's services in the program,
    // doubles in tests.
    struct Dependencies {
        std::shared_ptr<platform::Keychain> keychain;
        // The worker every keychain call runs on; one over `keychain` when null. Start-up
        // gives one that has prefetched the session and the saved login.
        std::shared_ptr<platform::KeychainQueue> keychainQueue;
        platform::UserDefaults *defaults = nullptr;
        std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
        // The transfer engines' clock (their speed timers tick for as long as they live);
        // `clock` when null.
        std::shared_ptr<platform::Clock> transferClock;
        // A signed release build pins the service environment to production.
        bool isReleaseBuild = false;
        // The user's application data folder (Application Support); "Quorvel" lives in it.
        QString applicationSupportDirectory;
        // The user's Downloads folder.
        QString downloadsDirectory;
        QString temporaryDirectory;
        // The application's short version; "1.0" when empty.
        QString version;
        czk::ServiceHosts hosts = czk::ServiceHosts::current();
        std::shared_ptr<platform::DesktopNotifications> notifications;
        // None: the system's network path.
        std::unique_ptr<czk::NetworkPathSource> networkPathSource;
        std::shared_ptr<FolderChooser> folderChooser;
        std::shared_ptr<Workspace> workspace;
        // How the shutdown after transfers reaches the system; none: logind on the system bus.
        std::shared_ptr<SystemPower> systemPower;
        // The ports the loopback web-login bridge tries; empty: the service's three.
        std::vector<quint16> webLoginPorts;
        // The program's one events object (the application's); the environment makes its own
        // when null.
        AppEvents *events = nullptr;

        // The program's: the Secret Service, the standard defaults, the system clock and
        // folders, the desktop's notifications and file handling.
        static Dependencies standard();
    };

    // The extraction shown to the user.
    using BackgroundExtract = BackgroundExtraction::Shown;

    // One folder download started in this process.
    using FolderEnumeration = DriveDownloads::FolderEnumeration;

    explicit AppEnvironment(Dependencies dependencies, QObject *parent = nullptr);
    ~AppEnvironment() override;
    // At exit: cancels what the environment and both engines keep running (requests, timers,
    // enumerations, the push connection); each ends at the next turns of the event loop.
    void shutdown();
    // Cancelled by shutdown(): the screens' models make their own lifetimes children of it, so
    // that their timers and waits end with the program's last turns of the event loop.
    const platform::CancelToken &lifetime() const { return m_lifetime; }
    // What the screens' models are given in place of the environment (ui/ScreenServices.h).
    ScreenServices screenServices() const;
    AppEvents &events() const { return *m_events; }
    std::optional<ScreenServices> servicesForScreens() const override { return screenServices(); }
    // What the file lists and their screens are given.
    FilesServices filesServices();

    // What the shared folders' models are given.
    FamilyShareServices familyShareServices() const;
    // What the environment panel (of the login window and the settings) is given.
    EnvironmentSwitchServices environmentSwitchServices();
    // What the video player's models are given (player/video/PlayerServices.h).
    PlayerServices playerServices() const;
    // What the transfer manager's model is given; its suspended upload groups are the ones the
    // file lists read.
    TransferServices transferServices();
    // The main window gives its players to the hand-offs, which open media in them (none
    // before it exists).
    void setPlayers(VideoPlayerCoordinator *video, AudioPlayerCoordinator *audio);

    // ---- services (owned; alive as long as the environment)
    czk::SessionStore &sessionStore() const { return *m_sessionStore; }
    czk::SavedLoginStore &savedLoginStore() const { return *m_savedLoginStore; }
    platform::KeychainQueue &keychainQueue() const { return *m_keychainQueue; }
    czk::APIClient &apiClient() const { return *m_apiClient; }
    czk::AuthService &authService() const { return *m_authService; }
    czk::QRLoginService &qrLoginService() const { return *m_qrLoginService; }
    czk::DownloadService &downloadService() const { return *m_downloadService; }
    czk::DownloadEngine &downloadEngine() const { return *m_downloadEngine; }
    czk::UploadService &uploadService() const { return *m_uploadService; }
    czk::UploadEngine &uploadEngine() const { return *m_uploadEngine; }
    czk::UpdateService &updateService() const { return *m_updateService; }
    // The signed-in session's renewal and push, the per-user stores and what waits for the
    // next sign-in.
    SessionServices &sessionServices() const { return *m_sessionServices; }
    TransferFlyCenter &transferFly() const { return *m_transferFly; }
    SecurityVerificationPanel &securityVerificationPanel() const { return *m_securityVerificationPanel; }
    FloatingUploadBallController &floatingUploadBall() const { return *m_floatingUploadBall; }
    ShutdownScheduler &shutdownScheduler() const { return *m_shutdownScheduler; }
    // The viewer windows the hand-offs open (the preview, the reader, the photo viewer, the document editor).
    ViewerWindows &viewerWindows() const;
    // The in-app web windows the hand-offs open.
    AppWebWindows &webWindows() const;
    platform::UserDefaults &defaults() const { return *m_defaults; }
    // The desktop's handling of local files (none in tests that give none).
    const std::shared_ptr<Workspace> &workspace() const { return m_workspace; }
    // The desktop's notifications (none in tests that give none).
    const std::shared_ptr<platform::DesktopNotifications> &notifications() const { return m_notifications; }
    // The time source of the environment and of the screens' models it serves.
    const std::shared_ptr<platform::Clock> &clock() const { return m_clock; }
    // The user's application data folder the logs folder is in.
    const QString &applicationSupportDirectory() const { return m_applicationSupportDirectory; }

    // ---- published state
    const std::optional<czk::Session> &session() const { return m_account->session(); }
    bool hasSession() const { return m_account->hasSession(); }
    // The account view model publishes every space value it fetches here.
    void setSpaceInfo(std::optional<czk::SpaceInfo> info) { m_account->setSpaceInfo(std::move(info)); }
    const std::optional<MembershipGuideConfig> &membershipGuide() const { return m_membership->membershipGuide(); }
    // Screens set it to show a prompt and clear it when the prompt closes.
    void setMembershipGuide(std::optional<MembershipGuideConfig> guide)
    {
        m_membership->setMembershipGuide(std::move(guide));
    }
    bool autoLoginEnabled() const { return m_autoLoginEnabled; }
    void setAutoLoginEnabled(bool enabled);
    QString downloadDirectory() const { return m_downloads->directory(); }
    const std::optional<QString> &downloadDirAccess() const { return m_downloads->directoryAccess(); }
    bool sessionKicked() const { return m_sessionKicked; }
    // The forced-logout overlay clears it before it logs out.
    void setSessionKicked(bool kicked);
    QString sessionKickedMessage() const { return m_sessionKickedMessage; }
    bool showFilesShortcutHelp() const { return m_filesState->showShortcutHelp(); }
    void setShowFilesShortcutHelp(bool show) { m_filesState->setShowShortcutHelp(show); }

    // ---- login completion, the check at launch and logout
    void completeLogin(std::map<QString, QString> cookies, qint64 userId);
    QCoro::Task<void> validateSessionAtLaunch();
    // Forgets the user's state; with deleteSavedLogin the remembered login goes too.
    Q_INVOKABLE void logout(bool deleteSavedLogin = false);
    // The service no longer accepts the session (a call met an expired login, or the check at
    // launch did): logout keeping the saved login, with the reason the login screen shows
    // ("登录已过期，请重新登录", a key of the string tables). Nothing when signed out or once the
    // session is already ending.
    void endExpiredSession();
    // The reason the last session ended, once (the login screen takes it as it appears).
    std::optional<QString> takeSignOutNotice();
    // A saved login of the signed-in user (or of no user id) is stored; false without session.
    QCoro::Task<bool> hasSavedLoginForSession();
    void applyLanguageCookie(const QString &languageCode);
    // The push connection asks whether the service signed this client out.
    QCoro::Task<void> recheckLogin();

    // ---- external uploads
    // Takes the file URLs among the given ones; while nobody is signed in they wait for the
    // next login, otherwise they are queued as single uploads into the root folder.
    void enqueueExternalUploads(const QList<QUrl> &urls);

    // ---- web-login authorisation (the part that keeps it; webbridge/WebLoginAuthorization.h)
    WebLoginAuthorization &webLogin() const { return *m_webLogin; }

    // ---- download directory
    Q_INVOKABLE void setDownloadDirectory(const QString &path) { m_downloads->setDirectory(path); }
    Q_INVOKABLE void resetDownloadDirectory() { m_downloads->resetDirectory(); }

    // ---- event wiring
    Q_INVOKABLE void setTransferFailureLogEnabled(bool enabled);

    // ---- background extraction (the part that keeps it)
    BackgroundExtraction &extraction() const { return *m_extraction; }

    // ---- downloads (the hand-offs start them here)
    void download(const czk::FileItem &item) { m_downloads->download(item); }
    void downloadItems(const QList<czk::FileItem> &items) { m_downloads->downloadItems(items); }
    void startWebDownload(const czk::WebDownloadScheme::Request &request) { m_downloads->startWebDownload(request); }
    void enqueueDownload(const czk::FileItem &item, const QString &destination)
    {
        m_downloads->enqueueDownload(item, destination);
    }

signals:
    void sessionChanged();
    void userInfoChanged();
    void spaceInfoChanged();
    void membershipGuideChanged();
    void filesClipboardChanged();
    void autoLoginEnabledChanged();
    void downloadDirectoryChanged();
    void sessionKickedChanged();
    void showFilesShortcutHelpChanged();
    void backgroundExtractChanged();
    void extractCompletedToastChanged();
    void pendingArchiveReopenChanged();
    // Something the views read changed (the failure-log switch).
    void environmentChanged();
    void webLoginAuthRequestChanged();

private:
    // The push connection's other events: the user's profile changed, a payment was made.
    QCoro::Task<void> handleUserProfileChanged();
    void forwardPaymentPush(const QString &event, const QString &orderId);
    // Drops the files the upload filter names and queues the rest.
    void enqueueFilteredExternalUploads(const QList<QUrl> &urls);
    // After a login: the files that waited are filtered and queued.
    void flushPendingExternalUploads();
    void installEventHandlers();
    void installNetworkHandlers();
    void installWebLoginHandlers();
    void runCipherSelfTest(const QString &version);
    void clearUserState();
    static QCoro::Task<void> clearCredentialsAfterLogout(QPointer<AppEnvironment> self, bool deleteSavedLogin);
    static czk::APIClient::LanguageCookie languageCodeCookie(const QString &languageCode);
    static QCoro::Task<void> runExternalUploads(QPointer<AppEnvironment> self, QList<QUrl> urls);

    platform::UserDefaults *m_defaults;
    std::shared_ptr<platform::Clock> m_clock;
    std::shared_ptr<platform::DesktopNotifications> m_notifications;
    std::shared_ptr<platform::Keychain> m_keychain;
    std::shared_ptr<platform::KeychainQueue> m_keychainQueue;
    std::shared_ptr<FolderChooser> m_folderChooser;
    std::shared_ptr<Workspace> m_workspace;
    QString m_applicationSupportDirectory;
    QString m_downloadsDirectory;
    std::optional<QString> m_signOutNotice;
    platform::Logger m_authLog;

    // Declared so that what a service uses outlives it.
    std::shared_ptr<czk::SessionStore> m_sessionStore;
    std::unique_ptr<czk::SavedLoginStore> m_savedLoginStore;
    std::unique_ptr<czk::APIClient> m_apiClient;
    std::unique_ptr<AppEvents> m_ownEvents;
    AppEvents *m_events = nullptr;
    std::unique_ptr<AccountState> m_account;
    std::unique_ptr<MembershipPrompts> m_membership;
    std::unique_ptr<AppDestinations> m_destinations;
    std::unique_ptr<BackgroundExtraction> m_extraction;
    std::unique_ptr<FilesSharedState> m_filesState;
    std::unique_ptr<czk::AuthService> m_authService;
    std::unique_ptr<czk::QRLoginService> m_qrLoginService;
    std::unique_ptr<czk::WebAuthService> m_webAuthService;
    std::unique_ptr<czk::PushService> m_pushService;
    std::unique_ptr<czk::FileListCache> m_fileListCache;
    std::shared_ptr<czk::TransferFailureLogger> m_failureLogger;
    std::shared_ptr<czk::RealECZarn> m_ecZarn;
    std::shared_ptr<czk::RealMZarn> m_mZarn;
    std::unique_ptr<czk::DownloadService> m_downloadService;
    std::unique_ptr<czk::DownloadEngine> m_downloadEngine;
    std::unique_ptr<DriveDownloads> m_downloads;
    std::unique_ptr<czk::UploadService> m_uploadService;
    std::unique_ptr<czk::UploadEngine> m_uploadEngine;
    std::unique_ptr<czk::FolderUploadCoordinator> m_folderUploadCoordinator;
    std::unique_ptr<czk::UpdateService> m_updateService;
    std::unique_ptr<czk::NetworkReachabilityMonitor> m_networkMonitor;
    std::unique_ptr<TransferNotifier> m_transferNotifier;
    std::unique_ptr<TransferFlyCenter> m_transferFly;
    std::unique_ptr<SecurityVerificationPanel> m_securityVerificationPanel;
    std::unique_ptr<FloatingUploadBallController> m_floatingUploadBall;
    std::unique_ptr<ShutdownScheduler> m_shutdownScheduler;
    std::unique_ptr<SessionServices> m_sessionServices;
    std::unique_ptr<WebLoginAuthorization> m_webLogin;

    bool m_autoLoginEnabled = true;
    QSet<QString> m_suspendedUploadFolders;
    bool m_sessionKicked = false;
    QString m_sessionKickedMessage;
    bool m_transferFailureLogEnabled = false;
    // Cancelled by shutdown(): every wait of the environment's tasks ends.
    platform::CancelToken m_lifetime;
};

} // namespace quorvel

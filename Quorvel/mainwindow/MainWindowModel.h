#pragma once

#include "Quorvel/chrome/AppearanceMode.h"
#include "Quorvel/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/files/model/FilesViewModel.h"
#include "Quorvel/files/workspace/FilesWorkspaceModel.h"
#include "Quorvel/listen/ListenShelfViewModel.h"
#include "Quorvel/watch/WatchShelfViewModel.h"
#include "Quorvel/mainwindow/AccountViewModel.h"
#include "Quorvel/mainwindow/FilesPaneOperations.h"
#include "Quorvel/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/transfers/TransferFlyCenter.h"
#include "Quorvel/transfers/TransferViewModel.h"
#include "Quorvel/transfers/UploadTestViewModel.h"
#include "Quorvel/update/UpdateCheckModel.h"
#include "Quorvel/mainwindow/SidebarRoute.h"
#include "Quorvel/recycle/RecentOperationsPageModel.h"
#include "Quorvel/familyshare/FamilyShareViewModel.h"
#include "Quorvel/settings/SettingsViewModel.h"
#include "Quorvel/webbridge/WebDownloadReceiver.h"
#include "Quorvel/webbridge/WebLoginAuthReceiver.h"
#include "Quorvel/recycle/RecycleBinPageModel.h"
#include "Quorvel/tags/TagsPageModel.h"
#include "Quorvel/ui/MainWindowRequests.h"
#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "Quorvel/ui/ShareReceiveContext.h"
#include "Quorvel/share/ShareReceiveViewModel.h"
#include "Quorvel/sharelist/ShareViewModel.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/notify/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace quorvel {

class AccountViewModel;
class AppDelegate;
class AppEnvironment;
class AudioPlayerCoordinator;
class CloudDownloadViewModel;
class FamilyShareViewModel;
class FilesViewModel;
class ListenShelfViewModel;
class LocalizationManager;
class PlaceholderScreenModel;
class RecentOperationsViewModel;
class RecycleBinViewModel;
class SecondaryFilesPaneStore;
class SettingsViewModel;
class AppLockManager;
class ShareViewModel;
class TagsViewModel;
class TransferViewModel;
class UploadTestViewModel;
class VideoPlayerCoordinator;
class WatchShelfViewModel;
struct FloatingUploadDropRequest;

// The main window's state and logic while a session exists: the selected destination, one state
// object per screen kept for the window's whole life, the two player coordinators, the account
// menu, the update and share-receive sheets, the colour scheme, and the reactions to the
// application's events (notifications, activation, wake, language, the 600 s and 1.5 s timers,
// stale content, clipboard links, hand-offs from the application delegate). MainWindow.qml
// lays it out. Main thread.
class MainWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root view")
    Q_PROPERTY(QString route READ routeRaw WRITE selectRoute NOTIFY routeChanged FINAL)
    Q_PROPERTY(QString routeTitle READ routeTitle NOTIFY routeChanged FINAL)
    // The page that shows the current route (pageName): the window shows that one alone.
    Q_PROPERTY(QString routePage READ routePage NOTIFY routeChanged FINAL)
    // The screen state of the current route: its screen's model, or a FilesViewModel for the
    // file routes.
    Q_PROPERTY(QObject *currentScreen READ currentScreen NOTIFY routeChanged FINAL)
    // The pane the detail area shows as one file list (starred, the two histories); none for
    // the other routes (all files shows the workspace).
    Q_PROPERTY(quorvel::FilesViewModel *currentFileList READ currentFileList NOTIFY routeChanged FINAL)
    // [{header, rows: [{route, title, icon}]}] in the sidebar's order; titles are keys.
    Q_PROPERTY(QVariantList sidebarSections READ sidebarSections CONSTANT FINAL)
    Q_PROPERTY(bool showAccountMenu READ showAccountMenu WRITE setShowAccountMenu NOTIFY showAccountMenuChanged FINAL)
    Q_PROPERTY(bool showAutoUpdate READ showAutoUpdate WRITE setShowAutoUpdate NOTIFY showAutoUpdateChanged FINAL)
    // The update window's model while the window shows (a new one per presentation).
    Q_PROPERTY(quorvel::UpdateCheckModel *updateCheck READ updateCheck NOTIFY showAutoUpdateChanged FINAL)
    Q_PROPERTY(bool showShareReceive READ showShareReceive NOTIFY shareReceiveContextChanged FINAL)
    Q_PROPERTY(QString shareReceiveCode READ shareReceiveCode NOTIFY shareReceiveContextChanged FINAL)
    // The open context's model, made anew for each context identity; null while none is open.
    Q_PROPERTY(quorvel::ShareReceiveViewModel *shareReceiveModel READ shareReceiveModel NOTIFY shareReceiveContextChanged FINAL)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible WRITE setSidebarVisible NOTIFY sidebarVisibleChanged FINAL)
    Q_PROPERTY(int activeFilesPane READ activeFilesPane WRITE setActiveFilesPane NOTIFY activeFilesPaneChanged FINAL)
    // The all-files page's panes over filesModel and the three secondary panes.
    Q_PROPERTY(quorvel::FilesWorkspaceModel *filesWorkspace READ filesWorkspace CONSTANT FINAL)
    // The all-files pane, through which the share-receive sheet's picker lists folders.
    Q_PROPERTY(quorvel::FilesViewModel *filesModel READ filesModel CONSTANT FINAL)
    Q_PROPERTY(bool isAudioPlayerExpanded READ isAudioPlayerExpanded NOTIFY isAudioPlayerExpandedChanged FINAL)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged FINAL)
    Q_PROPERTY(bool sessionKicked READ sessionKicked NOTIFY sessionKickedChanged FINAL)
    Q_PROPERTY(QString sessionKickedMessage READ sessionKickedMessage NOTIFY sessionKickedChanged FINAL)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY hasSessionChanged FINAL)
    // The signed-in account's number as text; empty without session.
    Q_PROPERTY(QString accountNumber READ accountNumber NOTIFY hasSessionChanged FINAL)
    // The members-only prompt the environment publishes: its texts (keys) and buttons.
    Q_PROPERTY(bool showMembershipGuide READ showMembershipGuide NOTIFY membershipGuideChanged FINAL)
    Q_PROPERTY(QString membershipGuideTitle READ membershipGuideTitle NOTIFY membershipGuideChanged FINAL)
    Q_PROPERTY(QString membershipGuideDesc READ membershipGuideDesc NOTIFY membershipGuideChanged FINAL)
    Q_PROPERTY(QString membershipGuidePrimary READ membershipGuidePrimary NOTIFY membershipGuideChanged FINAL)
    // Empty when the prompt has one action.
    Q_PROPERTY(QString membershipGuideSecondary READ membershipGuideSecondary NOTIFY membershipGuideChanged FINAL)
    // "diamond", "space" or "download".
    Q_PROPERTY(QString membershipGuideIcon READ membershipGuideIcon NOTIFY membershipGuideChanged FINAL)
    Q_PROPERTY(bool membershipGuideScrim READ membershipGuideScrim NOTIFY membershipGuideChanged FINAL)
    Q_PROPERTY(bool showFilesShortcutHelp READ showFilesShortcutHelp WRITE setShowFilesShortcutHelp NOTIFY
                   showFilesShortcutHelpChanged FINAL)
    Q_PROPERTY(quorvel::AccountViewModel *accountModel READ accountModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::TransferViewModel *transferModel READ transferModel CONSTANT FINAL)
    // The flights to the transfers entry, drawn over the window.
    Q_PROPERTY(quorvel::TransferFlyCenter *transferFly READ transferFly CONSTANT FINAL)
    Q_PROPERTY(quorvel::UploadTestViewModel *uploadTestModel READ uploadTestModel CONSTANT FINAL)
    // The web bridge's two confirmations over the window: web logins and web downloads.
    Q_PROPERTY(quorvel::WebLoginAuthReceiver *webLoginReceiver READ webLoginReceiver CONSTANT FINAL)
    Q_PROPERTY(quorvel::WebDownloadReceiver *webDownloadReceiver READ webDownloadReceiver CONSTANT FINAL)
    // The settings screen's state while the settings route is shown: a new one for each visit.
    Q_PROPERTY(quorvel::SettingsViewModel *settingsModel READ settingsModel NOTIFY routeChanged FINAL)
    Q_PROPERTY(quorvel::CloudDownloadViewModel *cloudModel READ cloudModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::ListenShelfViewModel *listenModel READ listenModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::WatchShelfViewModel *watchModel READ watchModel CONSTANT FINAL)
    // The recycle-bin page's state over recycleModel.
    Q_PROPERTY(quorvel::RecycleBinPageModel *recyclePage READ recyclePage CONSTANT FINAL)
    Q_PROPERTY(quorvel::FamilyShareViewModel *familyShareModel READ familyShareModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::ShareViewModel *shareModel READ shareModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::TagsPageModel *tagsPage READ tagsPage CONSTANT FINAL)
    Q_PROPERTY(quorvel::RecentOperationsPageModel *recentPage READ recentPage CONSTANT FINAL)
    Q_PROPERTY(quorvel::AudioPlayerCoordinator *audioPlayer READ audioPlayer CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoPlayerCoordinator *videoPlayer READ videoPlayer CONSTANT FINAL)
public:
    static constexpr double kRefreshInterval = 600;
    static constexpr double kClipboardInterval = 1.5;
    static inline const QString kAutoDetectMagnetKey = QStringLiteral("autoDetectMagnet");
    static inline const QString kAutoDetectShareLinkKey = QStringLiteral("autoDetectShareLink");
    static inline const QString &kAppearanceKey = kAppearanceDefaultsKey;
    static inline const QString kAutoCheckUpdateKey = QStringLiteral("autoCheckUpdate");
    static inline const QString kSkippedUpdateVersionKey = UpdateCheckModel::kSkippedVersionKey;

    // Notification names the main window posts or observes (ui/MainWindowRequests.h).
    static inline const QString &kToggleAccountMenu = MainWindowRequests::kToggleAccountMenu;
    static inline const QString &kMenuOpenSettings = MainWindowRequests::kMenuOpenSettings;
    static inline const QString &kMenuCheckForUpdate = MainWindowRequests::kMenuCheckForUpdate;
    static inline const QString &kMenuOpenWeb = MainWindowRequests::kMenuOpenWeb;
    static inline const QString &kNavigateToShareList = MainWindowRequests::kNavigateToShareList;
    static inline const QString &kObjectKey = MainWindowRequests::kObjectKey;
    static inline const QString &kAnchorKey = MainWindowRequests::kAnchorKey;

    // What the window takes from the program (defaults: the real desktop) and the seams of the
    // screens that join it later.
    struct Dependencies {
        std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
        platform::NotificationCenter *center = nullptr; // the default centre when null
        LocalizationManager *localization = nullptr;     // none: no language reloads
        std::function<AppDelegate *()> delegate;          // AppDelegate::shared when empty
        // The clipboard: its change count and its plain text (none without text).
        std::function<qint64()> pasteboardChangeCount;
        std::function<std::optional<QString>()> pasteboardText;
        std::function<bool()> isApplicationActive;
        std::function<void()> bringAppToFront;
        // Whether the desktop's appearance is dark now (followed through setSystemAppearanceDark).
        bool systemAppearanceDark = false;
        // Follows the application's activation and the computer's wake (logind).
        bool watchSystemEvents = true;
        // PurchaseCenterWindowController::show.
        std::function<void(czk::PurchaseTab)> openPurchaseCenter;
        // AppWebWindowController::show(title, url, cookies).
        std::function<void(const QString &, const QUrl &, const std::map<QString, QString> &)> openWebWindow;
        // UpdateService::checkForUpdate: the offered version's text, none when current; throws
        // on failure. Empty: no automatic check.
        std::function<QCoro::Task<std::optional<QString>>()> checkForUpdate;
        FilesPaneOperations panes;
        // The settings screen's lock sheets act on it (none: no lock switch). While it holds,
        // the window opens nothing by itself: the update window and the share-receive sheet
        // wait for the unlock, and the clipboard is read after it.
        AppLockManager *lock = nullptr;
    };

    MainWindowModel(AppEnvironment &env, Dependencies dependencies, QObject *parent = nullptr);
    ~MainWindowModel() override;

    // ---- state
    SidebarRoute route() const { return m_route; }
    void setRoute(SidebarRoute route);
    QString routeRaw() const { return toRaw(m_route); }
    // A row of the sidebar was chosen (an unknown raw value is ignored).
    void selectRoute(const QString &raw);
    QString routeTitle() const { return title(m_route); }
    QString routePage() const { return pageName(m_route); }
    QObject *currentScreen() const;
    QVariantList sidebarSections() const;
    // The sidebar row `steps` rows after the one of `route` (before it when negative), stopping
    // at the first and the last row; a route with no row of its own counts as the first row.
    Q_INVOKABLE QString sidebarRouteBeside(const QString &route, int steps) const;
    bool showAccountMenu() const { return m_showAccountMenu; }
    void setShowAccountMenu(bool show);
    bool showAutoUpdate() const { return m_showAutoUpdate; }
    UpdateCheckModel *updateCheck() const { return m_updateCheck.get(); }
    void setShowAutoUpdate(bool show);
    const std::optional<ShareReceiveContext> &shareReceiveContext() const { return m_shareReceiveContext; }
    void setShareReceiveContext(std::optional<ShareReceiveContext> context);
    bool showShareReceive() const { return m_shareReceiveContext.has_value(); }
    QString shareReceiveCode() const { return m_shareReceiveContext ? m_shareReceiveContext->shareCode : QString(); }
    ShareReceiveViewModel *shareReceiveModel() const { return m_shareReceiveModel; }
    bool sidebarVisible() const { return m_sidebarVisible; }
    void setSidebarVisible(bool visible);
    Q_INVOKABLE void toggleSidebar() { setSidebarVisible(!m_sidebarVisible); }
    int activeFilesPane() const { return m_activeFilesPane; }
    void setActiveFilesPane(int index);
    bool isAudioPlayerExpanded() const;
    bool isDark() const;
    // The desktop's appearance changed.
    Q_INVOKABLE void setSystemAppearanceDark(bool dark);
    bool sessionKicked() const;
    QString sessionKickedMessage() const;
    bool hasSession() const;
    QString accountNumber() const;
    qint64 lastClipboardCount() const { return m_lastClipboardCount; }

    AppEnvironment &environment() const { return m_env; }
    AccountViewModel *accountModel() const { return m_accountModel; }
    TransferViewModel *transferModel() const { return m_transferModel; }
    TransferFlyCenter *transferFly() const;
    CloudDownloadViewModel *cloudModel() const { return m_cloudModel; }
    AudioPlayerCoordinator *audioPlayer() const { return m_audioPlayer; }
    VideoPlayerCoordinator *videoPlayer() const { return m_videoPlayer; }
    ListenShelfViewModel *listenModel() const { return m_listenModel; }
    WatchShelfViewModel *watchModel() const { return m_watchModel; }
    FilesViewModel *filesModel() const { return m_filesModel; }
    SecondaryFilesPaneStore *secondaryFilesStore() const { return m_secondaryFilesStore; }
    FilesWorkspaceModel *filesWorkspace() const { return m_filesWorkspace; }
    FilesViewModel *starredModel() const { return m_starredModel; }
    FilesViewModel *recentUploadModel() const { return m_recentUploadModel; }
    FilesViewModel *recentReceiveModel() const { return m_recentReceiveModel; }
    RecentOperationsViewModel *recentOperationModel() const { return m_recentOperationModel; }
    TagsViewModel *tagsModel() const { return m_tagsModel; }
    FilesViewModel *tagFilesModel() const { return m_tagFilesModel; }
    RecycleBinViewModel *recycleModel() const { return m_recycleModel; }
    RecycleBinPageModel *recyclePage() const { return m_recyclePage; }
    TagsPageModel *tagsPage() const { return m_tagsPage; }
    RecentOperationsPageModel *recentPage() const { return m_recentPage; }
    ShareViewModel *shareModel() const { return m_shareModel; }
    FamilyShareViewModel *familyShareModel() const { return m_familyShareModel; }
    UploadTestViewModel *uploadTestModel() const { return m_uploadTestModel; }
    SettingsViewModel *settingsModel() const { return m_settingsModel.get(); }
    WebLoginAuthReceiver *webLoginReceiver() const { return m_webLoginReceiver; }
    WebDownloadReceiver *webDownloadReceiver() const { return m_webDownloadReceiver; }
    // filesModel then the three secondary panes.
    std::array<FilesViewModel *, 4> allFilesPanes() const;
    // The pane of the starred and recent routes; filesModel for every other route.
    FilesViewModel *currentPaneModel() const;
    FilesViewModel *currentFileList() const;

    // ---- actions the screens call back
    Q_INVOKABLE void openFolderInAllFiles(const QString &folderId);
    Q_INVOKABLE void openCloudDownload() { setRoute(SidebarRoute::cloudDownload); }
    void openPurchaseCenter(const std::optional<QString> &anchor);
    Q_INVOKABLE void openPurchaseCenterForSpace() { openPurchaseCenter(QStringLiteral("space")); }
    Q_INVOKABLE void toggleAccountMenu() { setShowAccountMenu(!m_showAccountMenu); }
    // The account button: asks whoever listens (this window) to toggle the menu.
    Q_INVOKABLE void postToggleAccountMenu() { m_center.post(kToggleAccountMenu); }
    // The account menu's commands: each hides the menu first.
    Q_INVOKABLE void accountMenuOpenSettings();
    // An empty anchor is none.
    Q_INVOKABLE void accountMenuBuyVIP(const QString &anchor);
    Q_INVOKABLE void accountMenuLogout();
    Q_INVOKABLE void closeAudioPlayer();
    Q_INVOKABLE void minimizeAudioPlayer();
    Q_INVOKABLE void dismissShareReceive() { setShareReceiveContext(std::nullopt); }
    // The sheet of that model asks to close: only the sheet still shown closes.
    Q_INVOKABLE void closeShareReceive(quorvel::ShareReceiveViewModel *model);
    // The forced-logout card: sign in again (the saved login stays), or stay signed in
    // without renewal and push.
    Q_INVOKABLE void forcedLogoutRelogin();
    // The members-only prompt: buy clears it and opens the purchase centre on the chosen
    // action's tab; close clears it.
    bool showMembershipGuide() const;
    QString membershipGuideTitle() const;
    QString membershipGuideDesc() const;
    QString membershipGuidePrimary() const;
    QString membershipGuideSecondary() const;
    QString membershipGuideIcon() const;
    bool membershipGuideScrim() const;
    Q_INVOKABLE void membershipGuideBuy(bool primary);
    Q_INVOKABLE void membershipGuideClose();
    bool showFilesShortcutHelp() const;
    void setShowFilesShortcutHelp(bool show);
    Q_INVOKABLE void forcedLogoutCancel();

    // ---- events
    // The window's content came on screen: the ball becomes available, the timers start and
    // the start-up task runs.
    Q_INVOKABLE void windowShown();
    // The window's scene became active.
    Q_INVOKABLE void sceneBecameActive();
    void applicationDidBecomeActive();
    void systemDidWake();
    void handleFloatingBallDrop(const std::shared_ptr<FloatingUploadDropRequest> &request);

    // ---- refreshes
    QCoro::Task<void> refreshStaleContent();
    QCoro::Task<void> reloadAllContent();
    // The 600 s timer's tick.
    void refreshTimerFired();

    // ---- start-up and hand-offs
    QCoro::Task<void> runStartupTask();
    void openTorrent(const QUrl &url);
    void deliverPendingDownloadLinks();
    QCoro::Task<void> runAutomaticUpdateCheck();
    static QCoro::Task<void> closeShareReceiveLater(QPointer<MainWindowModel> self, QPointer<ShareReceiveViewModel> model,
                                                    std::shared_ptr<platform::Clock> clock);

    // ---- clipboard
    void checkClipboardForLinks();

signals:
    void routeChanged();
    void showAccountMenuChanged();
    void showAutoUpdateChanged();
    void shareReceiveContextChanged();
    void sidebarVisibleChanged();
    void activeFilesPaneChanged();
    void isAudioPlayerExpandedChanged();
    void isDarkChanged();
    void sessionKickedChanged();
    void hasSessionChanged();
    void membershipGuideChanged();
    void showFilesShortcutHelpChanged();

private Q_SLOTS:
    // logind's PrepareForSleep: false when the computer woke.
    void prepareForSleep(bool sleeping);

private:
    // The floating ball may show once the window has appeared, and not after a sign-out.
    void setFloatingBallAvailable(bool available);
    void observeNotifications();
    void observeSystem();
    void routeDidChange();
    void startTask(std::function<QCoro::Task<void>(MainWindowModel &)> body);
    static QCoro::Task<void> runTimer(QPointer<MainWindowModel> self, std::shared_ptr<platform::Clock> clock,
                                      double interval, platform::CancelToken token, void (MainWindowModel::*tick)());
    QCoro::Task<void> reloadCurrentPane();
    QCoro::Task<void> reloadPane(FilesViewModel *pane);
    QCoro::Task<void> revalidatePane(FilesViewModel *pane);
    AppDelegate *delegate() const;
    platform::UserDefaults &defaults() const;
    bool defaultOn(const QString &key) const;
    bool isLocked() const;
    // The lock opened: what waited for it shows, and the clipboard is read.
    void lockDidOpen();

    AppEnvironment &m_env;
    Dependencies m_deps;
    platform::NotificationCenter &m_center;

    SidebarRoute m_route = SidebarRoute::allFiles;
    bool m_showAccountMenu = false;
    bool m_showAutoUpdate = false;
    std::unique_ptr<UpdateCheckModel, QScopedPointerDeleteLater> m_updateCheck;
    std::optional<ShareReceiveContext> m_shareReceiveContext;
    QPointer<ShareReceiveViewModel> m_shareReceiveModel;
    QPointer<ShareReceiveViewModel> m_retiredShareReceiveModel;
    // Asked for under the lock, shown at the unlock.
    bool m_autoUpdateHeld = false;
    // A clipboard check came while locked: the unlock makes it.
    bool m_clipboardCheckHeld = false;
    std::optional<ShareReceiveContext> m_heldShareReceiveContext;
    // Seconds the receive sheet stays after a successful save.
    static constexpr double kShareReceiveCloseDelay = 1.1;
    bool m_sidebarVisible = true;
    int m_activeFilesPane = 0;
    bool m_systemAppearanceDark = false;
    bool m_lastAudioExpanded = false;
    qint64 m_lastClipboardCount = -1;
    bool m_shown = false;

    // State objects, children of this model, made once.
    TransferViewModel *m_transferModel = nullptr;
    AudioPlayerCoordinator *m_audioPlayer = nullptr;
    VideoPlayerCoordinator *m_videoPlayer = nullptr;
    ListenShelfViewModel *m_listenModel = nullptr;
    WatchShelfViewModel *m_watchModel = nullptr;
    FilesViewModel *m_filesModel = nullptr;
    SecondaryFilesPaneStore *m_secondaryFilesStore = nullptr;
    FilesWorkspaceModel *m_filesWorkspace = nullptr;
    FilesViewModel *m_starredModel = nullptr;
    FilesViewModel *m_recentUploadModel = nullptr;
    FilesViewModel *m_recentReceiveModel = nullptr;
    RecentOperationsViewModel *m_recentOperationModel = nullptr;
    TagsViewModel *m_tagsModel = nullptr;
    FilesViewModel *m_tagFilesModel = nullptr;
    AccountViewModel *m_accountModel = nullptr;
    RecycleBinViewModel *m_recycleModel = nullptr;
    RecycleBinPageModel *m_recyclePage = nullptr;
    TagsPageModel *m_tagsPage = nullptr;
    RecentOperationsPageModel *m_recentPage = nullptr;
    ShareViewModel *m_shareModel = nullptr;
    FamilyShareViewModel *m_familyShareModel = nullptr;
    CloudDownloadViewModel *m_cloudModel = nullptr;
    UploadTestViewModel *m_uploadTestModel = nullptr;
    std::unique_ptr<SettingsViewModel> m_settingsModel;
    WebLoginAuthReceiver *m_webLoginReceiver = nullptr;
    WebDownloadReceiver *m_webDownloadReceiver = nullptr;

    std::vector<platform::NotificationCenter::Observation> m_observations;
    // Ends the timers and every task of the window.
    platform::CancelToken m_lifetime;
    // The running per-route reload (a newer route change cancels it).
    platform::CancelToken m_routeTask;
};

} // namespace quorvel

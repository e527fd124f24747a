#pragma once

#include "Quorvel/foundation/chrome/AppearanceMode.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/shell/mainwindow/AutoUpdatePresenter.h"
#include "Quorvel/shell/mainwindow/ClipboardLinkWatch.h"
#include "Quorvel/shell/mainwindow/FilesPaneOperations.h"
#include "Quorvel/shell/mainwindow/MainWindowScreens.h"
#include "Quorvel/shell/mainwindow/MembershipGuidePrompt.h"
#include "Quorvel/shell/mainwindow/ShareReceivePresenter.h"
#include "Quorvel/shell/mainwindow/SidebarRoute.h"
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/features/settings/SettingsViewModel.h"
#include "Quorvel/features/transfers/TransferFlyCenter.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace quorvel {

class AppDelegate;
class AppEnvironment;
class AppLockManager;
class LocalizationManager;
struct FloatingUploadDropRequest;

// The main window while a session exists: the selected destination and the sidebar, the two
// player coordinators, the account menu, the colour scheme, and the reactions to the
// application's events (AppEvents, activation, wake, language, the 600 s and 1.5 s timers,
// hand-offs from the application delegate). It coordinates the parts that keep their own state:
// the screens' models (MainWindowScreens), the update window, the share-receive sheet, the
// members-only prompt and the clipboard's links. MainWindow.qml lays it out. Main thread.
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
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible WRITE setSidebarVisible NOTIFY sidebarVisibleChanged FINAL)
    Q_PROPERTY(int activeFilesPane READ activeFilesPane WRITE setActiveFilesPane NOTIFY activeFilesPaneChanged FINAL)
    Q_PROPERTY(bool isAudioPlayerExpanded READ isAudioPlayerExpanded NOTIFY isAudioPlayerExpandedChanged FINAL)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged FINAL)
    Q_PROPERTY(bool sessionKicked READ sessionKicked NOTIFY sessionKickedChanged FINAL)
    Q_PROPERTY(QString sessionKickedMessage READ sessionKickedMessage NOTIFY sessionKickedChanged FINAL)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY hasSessionChanged FINAL)
    // The signed-in account's number as text; empty without session.
    Q_PROPERTY(QString accountNumber READ accountNumber NOTIFY hasSessionChanged FINAL)
    Q_PROPERTY(bool showFilesShortcutHelp READ showFilesShortcutHelp WRITE setShowFilesShortcutHelp NOTIFY
                   showFilesShortcutHelpChanged FINAL)
    // The flights to the transfers entry, drawn over the window.
    Q_PROPERTY(quorvel::TransferFlyCenter *transferFly READ transferFly CONSTANT FINAL)
    // The settings screen's state while the settings route is shown: a new one for each visit.
    Q_PROPERTY(quorvel::SettingsViewModel *settingsModel READ settingsModel NOTIFY routeChanged FINAL)
    Q_PROPERTY(quorvel::AudioPlayerCoordinator *audioPlayer READ audioPlayer CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoPlayerCoordinator *videoPlayer READ videoPlayer CONSTANT FINAL)
    Q_PROPERTY(quorvel::MainWindowScreens *screens READ screensObject CONSTANT FINAL)
    Q_PROPERTY(quorvel::AutoUpdatePresenter *autoUpdate READ autoUpdateObject CONSTANT FINAL)
    Q_PROPERTY(quorvel::ShareReceivePresenter *shareReceive READ shareReceiveObject CONSTANT FINAL)
    Q_PROPERTY(quorvel::MembershipGuidePrompt *membershipGuide READ membershipGuideObject CONSTANT FINAL)
    // What a sheet of the window says once it has closed (a web download refused before any byte,
    // a received share saved), over the window; empty while nothing shows.
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)
public:
    static constexpr double kRefreshInterval = 600;
    static constexpr double kClipboardInterval = 1.5;
    static inline const QString &kAppearanceKey = kAppearanceDefaultsKey;
    static inline const platform::Preference<QString> &kSkippedUpdateVersion = UpdateCheckModel::kSkippedVersion;

    // What the window takes from the program (defaults: the real desktop) and the seams of the
    // screens that join it later.
    struct Dependencies {
        std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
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
        // Destinations::openWebPage(title, url, cookies): the in-app web window.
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

    // ---- the parts
    MainWindowScreens &screens() const { return *m_screens; }
    AutoUpdatePresenter &autoUpdate() const { return *m_autoUpdate; }
    ShareReceivePresenter &shareReceive() const { return *m_shareReceive; }
    MembershipGuidePrompt &membershipGuide() const { return *m_membershipGuide; }
    const ClipboardLinkWatch &clipboard() const { return *m_clipboard; }

    // ---- state
    SidebarRoute route() const { return m_route; }
    void setRoute(SidebarRoute route);
    QString routeRaw() const { return toRaw(m_route); }
    // A row of the sidebar was chosen (an unknown raw value is ignored).
    void selectRoute(const QString &raw);
    QString routeTitle() const { return title(m_route); }
    QString routePage() const { return pageName(m_route); }
    QObject *currentScreen() const { return m_screens->screenFor(m_route); }
    QVariantList sidebarSections() const;
    // The sidebar row `steps` rows after the one of `route` (before it when negative), stopping
    // at the first and the last row; a route with no row of its own counts as the first row.
    Q_INVOKABLE QString sidebarRouteBeside(const QString &route, int steps) const;
    bool showAccountMenu() const { return m_showAccountMenu; }
    void setShowAccountMenu(bool show);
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

    AppEnvironment &environment() const { return m_env; }
    TransferFlyCenter *transferFly() const;
    AudioPlayerCoordinator *audioPlayer() const { return m_audioPlayer; }
    VideoPlayerCoordinator *videoPlayer() const { return m_videoPlayer; }
    SettingsViewModel *settingsModel() const { return m_settingsModel.get(); }
    // The pane the detail area shows as one file list on the starred and recent routes.
    FilesViewModel *currentFileList() const;

    // ---- actions the screens call back
    Q_INVOKABLE void openFolderInAllFiles(const QString &folderId);
    Q_INVOKABLE void openCloudDownload() { setRoute(SidebarRoute::cloudDownload); }
    void openPurchaseCenter(const std::optional<QString> &anchor);
    Q_INVOKABLE void openPurchaseCenterForSpace() { openPurchaseCenter(QStringLiteral("space")); }
    Q_INVOKABLE void toggleAccountMenu() { setShowAccountMenu(!m_showAccountMenu); }
    // The account button: asks whoever listens (this window) to toggle the menu.
    Q_INVOKABLE void postToggleAccountMenu() { emit m_events.accountMenuToggleRequested(); }
    // The account menu's commands: each hides the menu first.
    Q_INVOKABLE void accountMenuOpenSettings();
    // An empty anchor is none.
    Q_INVOKABLE void accountMenuBuyVIP(const QString &anchor);
    Q_INVOKABLE void accountMenuLogout();
    Q_INVOKABLE void closeAudioPlayer();
    Q_INVOKABLE void minimizeAudioPlayer();
    // The forced-logout card: sign in again (the saved login stays), or stay signed in
    // without renewal and push.
    Q_INVOKABLE void forcedLogoutRelogin();
    Q_INVOKABLE void forcedLogoutCancel();
    bool showFilesShortcutHelp() const;
    void setShowFilesShortcutHelp(bool show);

    // ---- events
    // The window's content came on screen: the ball becomes available, the timers start and
    // the start-up task runs.
    Q_INVOKABLE void windowShown();
    // The window's scene became active.
    Q_INVOKABLE void sceneBecameActive();
    void applicationDidBecomeActive();
    void systemDidWake();
    void handleFloatingBallDrop(const std::shared_ptr<FloatingUploadDropRequest> &request);
    // The 600 s timer's tick.
    void refreshTimerFired();
    // The 1.5 s timer's tick, and a look at the clipboard on activation and at start-up.
    void checkClipboardForLinks();

    // ---- start-up and hand-offs
    QCoro::Task<void> runStartupTask();
    void openTorrent(const QUrl &url);
    void deliverPendingDownloadLinks();

    QString toastText() const { return m_toast->current() ? m_toast->current()->text() : QString(); }
    bool toastIsError() const { return m_toast->current() && m_toast->current()->isError; }

signals:
    void toastChanged();
    void routeChanged();
    void showAccountMenuChanged();
    void sidebarVisibleChanged();
    void activeFilesPaneChanged();
    void isAudioPlayerExpandedChanged();
    void isDarkChanged();
    void sessionKickedChanged();
    void hasSessionChanged();
    void showFilesShortcutHelpChanged();

private Q_SLOTS:
    // logind's PrepareForSleep: false when the computer woke.
    void prepareForSleep(bool sleeping);

private:
    MainWindowScreens *screensObject() const { return m_screens; }
    AutoUpdatePresenter *autoUpdateObject() const { return m_autoUpdate; }
    ShareReceivePresenter *shareReceiveObject() const { return m_shareReceive; }
    MembershipGuidePrompt *membershipGuideObject() const { return m_membershipGuide; }
    // The floating ball may show once the window has appeared, and not after a sign-out.
    void setFloatingBallAvailable(bool available);
    void observeNotifications();
    void observeSystem();
    void routeDidChange();
    void startTask(std::function<QCoro::Task<void>(MainWindowModel &)> body);
    void startRefresh();
    static QCoro::Task<void> runTimer(QPointer<MainWindowModel> self, std::shared_ptr<platform::Clock> clock,
                                      double interval, platform::CancelToken token, void (MainWindowModel::*tick)());
    QCoro::Task<void> reloadCurrentPane();
    AppDelegate *delegate() const;
    platform::UserDefaults &defaults() const;
    bool isLocked() const;
    // The lock opened: what waited for it shows, and the clipboard is read.
    void lockDidOpen();

    AppEnvironment &m_env;
    Dependencies m_deps;
    AppEvents &m_events;

    SidebarRoute m_route = SidebarRoute::allFiles;
    bool m_showAccountMenu = false;
    bool m_sidebarVisible = true;
    int m_activeFilesPane = 0;
    bool m_systemAppearanceDark = false;
    bool m_lastAudioExpanded = false;
    bool m_shown = false;

    // The parts, children of this model, made once.
    MainWindowScreens *m_screens = nullptr;
    AudioPlayerCoordinator *m_audioPlayer = nullptr;
    VideoPlayerCoordinator *m_videoPlayer = nullptr;
    AutoUpdatePresenter *m_autoUpdate = nullptr;
    ShareReceivePresenter *m_shareReceive = nullptr;
    FilesToast *m_toast = nullptr;
    MembershipGuidePrompt *m_membershipGuide = nullptr;
    std::unique_ptr<ClipboardLinkWatch> m_clipboard;
    std::unique_ptr<SettingsViewModel> m_settingsModel;

    // Ends the timers and every task of the window.
    platform::CancelToken m_lifetime;
    // The running per-route reload (a newer route change cancels it).
    platform::CancelToken m_routeTask;
};

} // namespace quorvel

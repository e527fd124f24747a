#pragma once

#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/shell/app/LockedWindows.h"
#include "Quorvel/features/login/LoginWindowModel.h"
#include "Quorvel/shell/mainwindow/AppMenuCommands.h"
#include "Quorvel/shell/mainwindow/MainWindowModel.h"
#include "Quorvel/features/security/AppLockManager.h"
#include "Quorvel/features/security/ForgotLockPasswordModel.h"
#include "Quorvel/features/security/SecurityVerificationPanel.h"
#include "Quorvel/foundation/ui/WindowSlot.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

class LocalizationManager;
class PurchaseCenterWindowController;

// The application object: does the one-time start-up work (migrations, registered defaults)
// and holds the four long-lived objects of the process: the delegate, the composition root,
// the lock manager and the language manager, the last three made on first use, after the
// start-up work. It is also the logic of the root view: which screen the window shows
// (onboarding, login, main), whether the lock screen covers it, and the hand-over of files
// that arrive for upload. The QML root binds to it. Main thread.
class QuorvelApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the program makes it")
    // "onboarding", "login" or "main": the root window's screen.
    Q_PROPERTY(QString screen READ screenName NOTIFY rootScreenChanged)
    // The main window's state while the main window is shown; none otherwise.
    Q_PROPERTY(quorvel::MainWindowModel *mainWindowModel READ mainWindowModel NOTIFY mainWindowModelChanged)
    Q_PROPERTY(quorvel::AppMenuCommands *menuCommands READ menuCommands CONSTANT)
    // The login window's state while the login screen is shown; none otherwise.
    Q_PROPERTY(quorvel::LoginWindowModel *loginWindowModel READ loginWindowModel NOTIFY loginWindowModelChanged)
    Q_PROPERTY(RootScreen rootScreen READ rootScreen NOTIFY rootScreenChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding NOTIFY rootScreenChanged)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    Q_PROPERTY(quorvel::AppLockManager *lock READ lockPointer CONSTANT)
    Q_PROPERTY(quorvel::SecurityVerificationPanel *securityPanel READ securityPanel CONSTANT)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY languageChanged)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
public:
    enum class RootScreen { onboarding, login, main };
    Q_ENUM(RootScreen)

    static inline const platform::Preference<bool> kOnboarding{QStringLiteral("hasCompletedOnboarding")};
    // The window's default size, in logical pixels.
    static constexpr int kDefaultWindowWidth = 1280;
    static constexpr int kDefaultWindowHeight = 720;
    // The lock screen fades in and out over this many seconds.
    static constexpr double kLockTransitionSeconds = 0.2;
    // The longest time shutdown() lets cancelled work end.
    static constexpr int kShutdownSettleMs = 2000;

    struct Dependencies {
        platform::UserDefaults *defaults = nullptr;
        // The creator of the environment's dependencies, run when the environment is made.
        std::function<AppEnvironment::Dependencies()> environmentDependencies;
        // The language manager; none: the process's shared one.
        LocalizationManager *localization = nullptr;
        // The old sandbox container and the home folder the start-up migration looks at
        // (none: the defaults under the user's home).
        std::optional<QString> sandboxContainer;
        std::optional<QString> homeDirectory;
        // The delegate's (its defaults, when none, are the ones above).
        AppDelegate::Dependencies delegate;
        // What each new main window takes (its screens' seams); the default desktop when empty.
        std::function<MainWindowModel::Dependencies()> mainWindowDependencies;
        // What each new login window takes; the standard ones when empty.
        std::function<LoginWindowModel::Dependencies()> loginWindowDependencies;
        // The bus the lock hears logind's sleep and wake on; the system bus when none.
        std::optional<QDBusConnection> sleepBus;

        static Dependencies standard();
    };

    // Runs the start-up work in order: the container migration, the ball preference
    // conversion, the transfer preferences' defaults, the application's seven defaults.
    explicit QuorvelApp(Dependencies dependencies, QObject *parent = nullptr);
    ~QuorvelApp() override;
    // At exit, once the event loop has returned: drops the windows' states (the views let go
    // first) and stops the environment's work (when it was made), then lets what they cancelled
    // end, before anything is destroyed. No window state is made after it.
    void shutdown();

    AppDelegate &delegate() const { return *m_delegate; }
    AppEnvironment &environment();
    // Reads what the environment needs from the keychain at start (the session and the saved
    // login) on the keychain's worker while the loop turns; environment() then finds it without
    // waiting. Before the first window.
    QCoro::Task<void> prepareEnvironment();
    AppLockManager &lockManager();
    AppLockManager *lockPointer() { return &lockManager(); }
    SecurityVerificationPanel *securityPanel() { return &environment().securityVerificationPanel(); }
    // A new forgotten-lock-password model (the caller's, or the engine's from QML): to reset the
    // password (the lock screen) or to remove it (the disable sheet).
    Q_INVOKABLE quorvel::ForgotLockPasswordModel *makeForgotModel(bool disable);
    LocalizationManager &localization();

    bool hasCompletedOnboarding() const;
    // Onboarding until it is completed; then the main window with a session, else login.
    RootScreen rootScreen();
    bool isLocked();
    QString windowTitle() const;
    QString language();
    QString screenName();
    // Made when the main window is shown and dropped when it goes (after logout).
    MainWindowModel *mainWindowModel() const { return m_mainWindow.get(); }
    AppMenuCommands *menuCommands();
    // Made when the login screen is shown and dropped when it goes (after signing in), so each
    // login screen starts afresh.
    LoginWindowModel *loginWindowModel() const { return m_loginWindow.get(); }

    // The onboarding pages were completed (stored; never undone).
    Q_INVOKABLE void completeOnboarding();
    // The root view appeared: the lock starts, the quit sequence gets the transfer flush, and
    // files handed over before the window existed go to the upload intake.
    Q_INVOKABLE void rootDidAppear();
    // Both engines save their task lists (downloads first); the quit sequence waits for it at
    // most AppDelegate::kTransferFlushTimeout.
    QCoro::Task<void> flushTransfersForTermination();
    // "uploadFilesToQuorvel": its list of file URLs (user info "urls") goes to the upload
    // intake and leaves the delegate's pending list, so a root view shown again does not
    // queue them twice; anything else is ignored.
    void handleUploadFiles(const QList<QUrl> &urls);

signals:
    void rootScreenChanged();
    void isLockedChanged();

    void languageChanged();
    void mainWindowModelChanged();
    void loginWindowModelChanged();

private:
    // Makes or drops the main window's state to follow the root screen.
    void updateMainWindow();
    // Makes or drops the login window's state to follow the root screen.
    void updateLoginWindow();
    // Drops both windows' states at once, after their views let go of them.
    void releaseWindowStates();

    platform::UserDefaults &m_defaults;
    std::function<AppEnvironment::Dependencies()> m_environmentDependencies;
    // Made and prefetched by prepareEnvironment(); used by the first environment().
    std::optional<AppEnvironment::Dependencies> m_preparedEnvironment;
    LocalizationManager *m_localization = nullptr;
    // The program's one events object, which the delegate and the environment share.
    std::unique_ptr<AppEvents> m_events = std::make_unique<AppEvents>();
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<AppEnvironment> m_environment;
    std::unique_ptr<AppLockManager> m_lock;
    std::function<MainWindowModel::Dependencies()> m_mainWindowDependencies;
    std::unique_ptr<MainWindowModel> m_mainWindow;
    std::unique_ptr<AppMenuCommands> m_menuCommands;
    std::function<LoginWindowModel::Dependencies()> m_loginWindowDependencies;
    std::unique_ptr<LoginWindowModel> m_loginWindow;
    std::optional<QDBusConnection> m_sleepBus;
    // While the lock holds, the program's other windows (players, reader, viewers, web windows,
    // the floating ball, child sheets) are hidden and emptied, and the main window opens no sheet.
    LockedWindows m_lockedWindows;
    // The purchase centre's window, one at a time.
    WindowSlot<PurchaseCenterWindowController> m_purchaseCenter;
    bool m_shutDown = false;
};

} // namespace quorvel

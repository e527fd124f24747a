#pragma once

#include "Quorvel/app/AppDelegate.h"
#include "Quorvel/app/AppEnvironment.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
struct Notification;
class UserDefaults;
} // namespace platform

namespace quorvel {

class AppLockManager;
class LocalizationManager;

// The application object: does the one-time start-up work (migrations, registered defaults)
// and holds the four long-lived objects of the process: the delegate, the composition root,
// the lock manager and the language manager, the last three made on first use, after the
// start-up work. It is also the logic of the root view: which screen the window shows
// (onboarding, login, main), whether the lock screen covers it, and the hand-over of files
// that arrive for upload. The QML root binds to it. Main thread.
class QuorvelApp : public QObject {
    Q_OBJECT
    Q_PROPERTY(RootScreen rootScreen READ rootScreen NOTIFY rootScreenChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding NOTIFY rootScreenChanged)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY languageChanged)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
public:
    enum class RootScreen { onboarding, login, main };
    Q_ENUM(RootScreen)

    static inline const QString kOnboardingKey = QStringLiteral("hasCompletedOnboarding");
    // The window's default size, in logical pixels.
    static constexpr int kDefaultWindowWidth = 1280;
    static constexpr int kDefaultWindowHeight = 720;
    // The lock screen fades in and out over this many seconds.
    static constexpr double kLockTransitionSeconds = 0.2;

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

        static Dependencies standard();
    };

    // Runs the start-up work in order: the container migration, the ball preference
    // conversion, the transfer preferences' defaults, the application's seven defaults.
    explicit QuorvelApp(Dependencies dependencies, QObject *parent = nullptr);
    ~QuorvelApp() override;

    AppDelegate &delegate() const { return *m_delegate; }
    AppEnvironment &environment();
    AppLockManager &lockManager();
    LocalizationManager &localization();

    bool hasCompletedOnboarding() const;
    // Onboarding until it is completed; then the main window with a session, else login.
    RootScreen rootScreen();
    bool isLocked();
    QString windowTitle() const;
    QString language();

    // The onboarding pages were completed (stored; never undone).
    Q_INVOKABLE void completeOnboarding();
    // The root view appeared: the lock starts, the quit sequence gets the transfer flush, and
    // files handed over before the window existed go to the upload intake.
    Q_INVOKABLE void rootDidAppear();
    // Both engines save their task lists (downloads first); no time limit.
    QCoro::Task<void> flushTransfersForTermination();
    // "uploadFilesToQuorvel": its list of file URLs (user info "urls") goes to the upload
    // intake and leaves the delegate's pending list, so a root view shown again does not
    // queue them twice; anything else is ignored.
    void handleUploadFilesNotification(const platform::Notification &notification);

signals:
    void rootScreenChanged();
    void isLockedChanged();
    void languageChanged();

private:
    platform::UserDefaults &m_defaults;
    std::function<AppEnvironment::Dependencies()> m_environmentDependencies;
    LocalizationManager *m_localization = nullptr;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<AppEnvironment> m_environment;
    std::unique_ptr<AppLockManager> m_lock;
};

} // namespace quorvel

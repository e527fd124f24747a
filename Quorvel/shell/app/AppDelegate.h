#pragma once

#include "CoreZarnKit/webbridge/WebDownloadScheme.h"
#include "Quorvel/shell/app/AppTermination.h"
#include "Quorvel/shell/app/LaunchMessage.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/ApplicationHost.h"
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWindow>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QIcon;
class QMenu;

namespace platform {
class DesktopNotifications;
class UserDefaults;
} // namespace platform

namespace quorvel {

class DefaultHandlers;
class StatusItem;

// The application delegate: starts the process's desktop side, takes in what the desktop and
// other programs hand over (links, web download requests, torrent files, the file manager's
// quick uploads), keeps the main window's close button and the tray icon, and brings the
// process down in order. One per process, made by the application object. Main thread.
class AppDelegate : public QObject, public ApplicationHost {
    Q_OBJECT
public:
    // The desktop's MIME type of torrent files ("org.bittorrent.torrent").
    static inline const QString kTorrentMimeType = QStringLiteral("application/x-bittorrent");
    static inline const QString kTorrentExtension = QStringLiteral("torrent");

    // The newest that many links and web download requests wait; older ones are dropped.
    static constexpr qsizetype kMaxPendingDownloadLinks = 100;
    static constexpr qsizetype kMaxPendingWebDownloads = 20;
    // The search for the main window at launch is repeated this often until one exists.
    static constexpr double kAttachRetryInterval = 0.3;
    // A link's notice waits that many such intervals for a window to show it in.
    static constexpr int kLinkNoticeAttempts = 100;
    // Open players may report their play position for at most this long after the flush.
    static constexpr double kPlayHistoryTimeout = AppTermination::kPlayHistoryTimeout;
    // Quitting waits at most this long for the transfer lists to be saved.
    static constexpr double kTransferFlushTimeout = AppTermination::kTransferFlushTimeout;

    struct Dependencies {
        // None: the application object's.
        platform::UserDefaults *defaults = nullptr;
        std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
        // The user's Downloads folder, where the quick-upload hand-off folder lies; none when
        // the desktop names none.
        std::optional<QString> downloadsDirectory;
        // The desktop's default programs; none: link schemes and torrent files are left alone.
        std::shared_ptr<DefaultHandlers> defaultHandlers;
        // Where the desktop entry is kept current and the executable it starts; empty: it is
        // not written.
        QString applicationsDirectory;
        QString executable;
        std::shared_ptr<platform::DesktopNotifications> notifications;
        // Whether the desktop shows tray icons; none: Qt is asked.
        std::function<bool()> isSystemTrayAvailable;
        // Ends the process's event loop; none: nothing ends (a process that was not started
        // by the program's main).
        std::function<void()> quit;
        // Where the hand-offs are announced (files to upload, a torrent file, download links,
        // web download requests): the program's one events object; the delegate makes its own
        // when null.
        AppEvents *events = nullptr;

        // The program's: the user's folders, mimeapps.list, the desktop's notifications and the
        // application's quit.
        static Dependencies standard();
    };

    using TerminateReply = AppTermination::Reply;

    explicit AppDelegate(Dependencies dependencies, QObject *parent = nullptr);
    ~AppDelegate() override;
    // At exit: wakes every delayed step still waiting (a window search, the quit sequence's
    // waits) so that it ends at the next turns of the event loop.
    void shutdown();

    // The process's delegate, or none.
    static AppDelegate *shared();

    // Whether this is a signed release build (CMake option QUORVEL_RELEASE_BUILD), which pins
    // the service environment to production. Computed once.
    static bool isDeveloperIDSigned();

    // ---- what was handed over and waits for the screens
    // The last torrent file accepted.
    std::optional<QUrl> pendingTorrentURL;
    // Files of the hand-off folder, taken by the root view when it appears.
    QList<QUrl> pendingUploadURLs;
    QStringList pendingDownloadLinks;
    QList<czk::WebDownloadScheme::Request> pendingWebDownloads;
    QList<czk::WebDownloadScheme::Request> takePendingWebDownloads() override
    {
        return std::exchange(pendingWebDownloads, {});
    }
    // What the quit sequence awaits (for at most kTransferFlushTimeout) before the process ends
    // (installed by the root view).
    std::function<QCoro::Task<void>()> transferTerminationFlush;
    // Makes a new main window when none is left; answers whether it could.
    std::function<bool()> createMainWindow;

    platform::UserDefaults &defaults() const { return *m_defaults; }
    QWindow *mainWindow() const override { return m_mainWindow; }
    WindowCloseInterceptor *interceptor() const { return m_interceptor; }
    bool launchFinished() const { return m_launchFinished; }
    bool wantsMainWindowAfterLaunch() const { return m_wantsMainWindowAfterLaunch; }
    bool didReplyTerminate() const { return m_termination->didReply(); }

    // ---- launch
    void applicationWillFinishLaunching();
    // The launch sequence: hand-offs waiting in the folder, cache upkeep, the desktop entry,
    // file and link associations, notification permission, watching for the main window.
    void applicationDidFinishLaunching();
    // A start without arguments while running: true leaves it to the visible windows; without
    // one the main window comes back (false).
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // What a start asked for: URLs go to handleIncomingURL, paths and file URLs (relative ones
    // against its folder) to handleOpenedFiles; a forwarded start without arguments reopens.
    void handleLaunch(const quorvel::LaunchMessage &message, bool forwarded = true);
    // Brings an eligible window to the front, or makes a new main window (after the launch
    // sequence, when asked before it ended).
    void ensureMainWindow();
    // Installs the close interceptor on the first eligible window, looking again every 0.3 s
    // until one exists.
    void attachToMainWindow();
    void claimLinkSchemes();
    void releaseLinkSchemes();
    void claimTorrentType();
    void releaseTorrentType();

    // ---- incoming URLs, links and files
    void handleIncomingURL(const std::optional<QString> &text);
    // Takes the first torrent file among the URLs (when torrent files are associated).
    void handleOpenedFiles(const QList<QUrl> &urls);
    void enqueueWebDownloadRequest(const czk::WebDownloadScheme::Request &request);
    void enqueueDownloadLink(const QString &link);
    // Hands the files of the quick-upload folder to the root view.
    void takeQuickUploadFiles();
    // A link the program does not follow (neither a download link, a web download request nor
    // the quick-upload hand-off): the main window comes forward and says so.
    void tellLinkNotFollowed(const QString &link);

    // ---- the main window, its close button and the tray
    // Makes the window the main window and puts the close interceptor on it.
    void installCloseInterceptor(QWindow *window);
    Q_INVOKABLE void showMainWindow();
    // The tray menu's quit: the termination sequence.
    Q_INVOKABLE void quit();
    bool applicationShouldTerminateAfterLastWindowClosed() const;
    // The stored "closeAction", or "tray" when there is none, is "tray".
    bool closeActionIsTray() const;
    void installStatusItem();
    bool hasStatusItem() const { return m_statusItem != nullptr; }
    QMenu *statusItemMenu() const;
    static QIcon statusItemImage();
    // Brings the program to the front: its main window, else the first eligible window.
    static void activateApplication();
    void activate() override { activateApplication(); }

    // ---- termination (the part that runs it, AppTermination; these forward)
    // Every way of quitting comes here; the process ends once the answer is given.
    void terminate() override { m_termination->terminate(transferTerminationFlush); }
    TerminateReply applicationShouldTerminate() { return m_termination->shouldTerminate(transferTerminationFlush); }
    // Answers the pending request, after the open players reported (at most 2 s) when asked.
    void completeTermination(bool savePlayers) { m_termination->complete(savePlayers); }
    // Where the quit sequence finds the open players (given by the root view; none before).
    void setOpenPlayers(std::function<AppTermination::OpenPlayers()> openPlayers)
    {
        m_termination->setOpenPlayers(std::move(openPlayers));
    }

private:
    void windowBecameMain(QWindow *window);
    void appLanguageDidChange();
    void hideToTray(QWindow *window);
    // Runs the action that many seconds from now (on the delegate's clock), while it lives.
    void after(double seconds, std::function<void(AppDelegate &)> action);
    void presentLinkNotice(const QString &link, int attempt);

    platform::UserDefaults *m_defaults;
    std::shared_ptr<platform::Clock> m_clock;
    std::optional<QString> m_downloadsDirectory;
    std::shared_ptr<DefaultHandlers> m_defaultHandlers;
    QString m_applicationsDirectory;
    QString m_executable;
    std::shared_ptr<platform::DesktopNotifications> m_notifications;
    std::function<bool()> m_isSystemTrayAvailable;
    std::unique_ptr<AppEvents> m_ownEvents;
    AppEvents *m_events = nullptr;

    QPointer<QWindow> m_mainWindow;
    QPointer<WindowCloseInterceptor> m_interceptor;
    std::unique_ptr<StatusItem> m_statusItem;
    bool m_launchFinished = false;
    bool m_wantsMainWindowAfterLaunch = false;
    bool m_attachScheduled = false;
    // Cancelled by the destructor: the delegate's waits end.
    platform::CancelToken m_lifetime;
    std::unique_ptr<AppTermination> m_termination;
};

} // namespace quorvel

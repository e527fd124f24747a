/*
 * Runs the desktop side of the process from launch to quit. Launch claims or releases file and
 * link associations and then looks for a main window, and each window found gets a close
 * interceptor whose callbacks lead back here, to the tray or to termination. Later starts arrive
 * through handleLaunch, which sorts their arguments into URLs and files or brings the window back.
 * m_launchFinished holds back new windows until the launch sequence is over, and one cancel token,
 * m_lifetime, ends the delayed steps and is shared with the termination part.
 */
#include "Quorvel/shell/app/AppDelegate.h"

#include "CoreZarnKit/clouddownload/DownloadLinkScheme.h"
#include "CoreZarnKit/playback/StreamCacheMaintenance.h"
#include "Quorvel/shell/app/ApplicationActivation.h"
#include "Quorvel/shell/app/DefaultHandlers.h"
#include "Quorvel/features/settings/GeneralPreferences.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/DesktopEntry.h"
#include "Quorvel/shell/app/LocalizationManager.h"
#include "Quorvel/shell/app/StatusItem.h"
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"
#include "Quorvel/foundation/ui/WindowKind.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"
#include "platform/notify/DesktopNotifications.h"
#include "platform/notify/FreedesktopNotifications.h"
#include "platform/notify/NotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

namespace quorvel {

namespace {

// A QPointer turns null by itself when the delegate is destroyed, and as a local static it is
// built on first use, so callers of shared() never depend on initialisation order.
QPointer<AppDelegate> &sharedDelegate()
{
    static QPointer<AppDelegate> delegate;
    return delegate;
}

QString schemeMimeType(const QString &scheme)
{
    return QStringLiteral("x-scheme-handler/") + scheme;
}

// An argument that names a URL scheme ("magnet:?…", "quorvel://…", "file:///…").
bool hasURLScheme(const QString &argument)
{
    // A colon index below 2 covers no colon (-1), an empty scheme (0) and a single letter (1), so
    // "C:/a" counts as a path. The test also comes first because it guarantees that argument[0]
    // exists.
    const qsizetype colon = argument.indexOf(QLatin1Char(':'));
    if (colon < 2 || !argument[0].isLetter() || argument[0].unicode() > 0x7F)
        return false;
    // Letter and digit tests in QChar accept all of Unicode, hence the separate ASCII bound. For
    // "magnet:?xt" the colon is at 6 and indexes 1 to 5 are checked; "my file:1" fails at the
    // space and is taken as a path.
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = argument[i];
        if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-')
                                    || c == QLatin1Char('.')))
            return false;
    }
    return true;
}

} // namespace

AppDelegate::Dependencies AppDelegate::Dependencies::standard()
{
    Dependencies dependencies;
    dependencies.defaults = &platform::UserDefaults::standard();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // An empty answer leaves the optional unset, so "no folder" is not mistaken for a folder with
    // an empty path.
    if (!downloads.isEmpty())
        dependencies.downloadsDirectory = downloads;
    dependencies.defaultHandlers = std::make_shared<MimeAppsList>(MimeAppsList::userFilePath());
    dependencies.applicationsDirectory = DesktopEntry::userApplicationsDirectory();
    dependencies.executable = QCoreApplication::applicationFilePath();
    dependencies.notifications = std::make_shared<platform::FreedesktopNotifications>(QStringLiteral("Quorvel"));
    dependencies.quit = [] { QCoreApplication::quit(); };
    return dependencies;
}

AppDelegate::AppDelegate(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_defaults(dependencies.defaults), m_clock(std::move(dependencies.clock)),
      m_downloadsDirectory(std::move(dependencies.downloadsDirectory)),
      m_defaultHandlers(std::move(dependencies.defaultHandlers)),
      m_applicationsDirectory(std::move(dependencies.applicationsDirectory)),
      m_executable(std::move(dependencies.executable)), m_notifications(std::move(dependencies.notifications)),
      m_isSystemTrayAvailable(std::move(dependencies.isSystemTrayAvailable))
{
    if (dependencies.events) {
        m_events = dependencies.events;
    } else {
        m_ownEvents = std::make_unique<AppEvents>();
        m_events = m_ownEvents.get();
    }
    // Uses m_clock, since dependencies.clock was already moved from in the initialiser list. The
    // token passed along is the one shutdown() cancels, so the waits of both parts end together.
    m_termination = std::make_unique<AppTermination>(m_clock, m_lifetime, std::move(dependencies.quit));
    if (!m_defaults)
        m_defaults = &platform::UserDefaults::standard();
    if (!m_isSystemTrayAvailable)
        m_isSystemTrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    sharedDelegate() = this;
}

AppDelegate::~AppDelegate()
{
    shutdown();
    // Clears the slot only if it still points here; a delegate constructed later has already put
    // itself there and must stay reachable.
    if (sharedDelegate() == this)
        sharedDelegate() = nullptr;
}

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate();
}

bool AppDelegate::isDeveloperIDSigned()
{
#ifdef QUORVEL_RELEASE_BUILD
    static const bool signedBuild = true;
#else
    static const bool signedBuild = false;
#endif
    return signedBuild;
}

// ---- launch

void AppDelegate::applicationWillFinishLaunching()
{
    sharedDelegate() = this;
}

void AppDelegate::applicationDidFinishLaunching()
{
    // 1, 2: what waits in the hand-off folder, the stream cache's upkeep.
    takeQuickUploadFiles();
    czk::StreamCacheMaintenance::schedule();
    // The desktop entry names this executable; a failure changes nothing else.
    if (!m_applicationsDirectory.isEmpty() && !m_executable.isEmpty()
        && !DesktopEntry::install(m_applicationsDirectory, m_executable))
        AppLog::urlScheme().error(QStringLiteral("桌面入口写入失败：%{public}s"), m_applicationsDirectory);
    // 3, 4: torrent files and download links.
    if (GeneralPreferences::kAssociateTorrentFiles.read(*m_defaults))
        claimTorrentType();
    else
        releaseTorrentType();
    // Reads the raw stored value, so only an explicit boolean false releases the schemes. A
    // missing value, or one of another type, claims them.
    const QVariant links = GeneralPreferences::kAssociateDownloadLinks.object(*m_defaults);
    if (links.typeId() == QMetaType::Bool && !links.toBool())
        releaseLinkSchemes();
    else
        claimLinkSchemes();
    // 5: the desktop learns of the program's notifications.
    if (m_notifications)
        m_notifications->requestAuthorization();
    // 6, 7: the window that becomes active is the main window; the interface language.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::focusWindowChanged, this, &AppDelegate::windowBecameMain);
    platform::NotificationCenter::defaultCenter().observe(LocalizationManager::kDidChangeNotification, this,
                                                          [this](const platform::Notification &) {
                                                              appLanguageDidChange();
                                                          });
    // Runs once the focus signal is connected: a window that exists is taken now, and one that
    // appears later is caught by the signal or by the repeated search, whichever comes first.
    attachToMainWindow();
    // 9, 10: a main window asked for during the sequence opens now.
    m_launchFinished = true;
    // m_launchFinished has to be set before this, or ensureMainWindow would merely record the wish
    // again. The zero timer lets the launch sequence return first, and with this object as its
    // context the call is dropped if the delegate is gone.
    if (m_wantsMainWindowAfterLaunch) {
        m_wantsMainWindowAfterLaunch = false;
        QTimer::singleShot(0, this, &AppDelegate::ensureMainWindow);
    }
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (hasVisibleWindows)
        return true;
    showMainWindow();
    return false;
}

void AppDelegate::handleLaunch(const LaunchMessage &message, bool forwarded)
{
    // Stored before anything below can bring a window forward, so that the activation caused by
    // this start finds the token.
    if (!message.activationToken.isEmpty())
        ApplicationActivation::setPendingToken(message.activationToken);
    if (message.arguments.isEmpty()) {
        if (!forwarded)
            return;
        // A minimised window does not count as visible here. If it is the only one, the reopen
        // path restores the main window and returns false, which skips the second activation.
        const QList<QWindow *> windows = eligibleMainWindows();
        const bool visible = std::any_of(windows.cbegin(), windows.cend(), [](QWindow *window) {
            return window->isVisible() && !(window->windowStates() & Qt::WindowMinimized);
        });
        if (applicationShouldHandleReopen(visible))
            activateApplication();
        return;
    }
    QList<QUrl> documents;
    const QDir folder(message.workingDirectory);
    for (const QString &argument : message.arguments) {
        // Trimming serves only the URL branch. A path keeps its surrounding blanks, since they are
        // legal in file names.
        if (hasURLScheme(argument.trimmed())) {
            const QUrl url(argument.trimmed());
            if (url.isLocalFile())
                documents.append(url);
            else
                handleIncomingURL(argument);
        } else if (!argument.isEmpty()) {
            // Resolves against the folder of the start that sent the message, not this process's
            // own. From /home/u/x, "../a.torrent" becomes /home/u/a.torrent, while an absolute
            // path ignores the folder.
            documents.append(QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath(argument))));
        }
    }
    if (!documents.isEmpty())
        handleOpenedFiles(documents);
}

void AppDelegate::ensureMainWindow()
{
    if (!m_launchFinished) {
        m_wantsMainWindowAfterLaunch = true;
        return;
    }
    const QList<QWindow *> windows = eligibleMainWindows();
    if (!windows.isEmpty()) {
        ApplicationActivation::activate(windows.first(), true);
        return;
    }
    // An unset createMainWindow and one that returns false end the same way, in the log line
    // below.
    if (createMainWindow && createMainWindow())
        return;
    AppLog::close().error(QStringLiteral("找不到「新建窗口」菜单项，无法为外部唤起补开主窗"));
}

void AppDelegate::attachToMainWindow()
{
    const QList<QWindow *> windows = eligibleMainWindows();
    if (!windows.isEmpty()) {
        installCloseInterceptor(windows.first());
        return;
    }
    // Keeps a single retry chain however often this is called. The flag is cleared before the
    // retry runs; otherwise a retry that finds no window could not schedule the next one.
    if (!m_attachScheduled) {
        m_attachScheduled = true;
        after(kAttachRetryInterval, [](AppDelegate &delegate) {
            delegate.m_attachScheduled = false;
            delegate.attachToMainWindow();
        });
    }
}

void AppDelegate::shutdown()
{
    m_lifetime.cancel();
}

void AppDelegate::after(double seconds, std::function<void(AppDelegate &)> action)
{
    // The weak pointer is tested when the delay ends, and the action receives the delegate as a
    // reference, so callers need not capture `this` themselves.
    runAfterDelay(m_clock, m_lifetime, seconds, [self = QPointer<AppDelegate>(this), action = std::move(action)] {
        if (self)
            action(*self);
    });
}

void AppDelegate::windowBecameMain(QWindow *window)
{
    // The signal also reports null, when focus leaves the application, and windows of other kinds.
    // The filter keeps those from replacing the remembered main window.
    if (isEligibleMainWindow(window))
        installCloseInterceptor(window);
}

void AppDelegate::claimLinkSchemes()
{
    if (!m_defaultHandlers)
        return;
    // A scheme that fails is logged and the loop goes on, so one refusal does not cost the others.
    for (const QString &scheme : czk::DownloadLinkScheme::schemes()) {
        const int status = m_defaultHandlers->setDefaultHandler(schemeMimeType(scheme), DesktopEntry::kDesktopId);
        if (status != 0)
            AppLog::urlScheme().error(QStringLiteral("接管 %{public}s 失败：OSStatus=%d"), scheme, status);
    }
}

void AppDelegate::releaseLinkSchemes()
{
    if (!m_defaultHandlers)
        return;
    for (const QString &scheme : czk::DownloadLinkScheme::schemes()) {
        const QString mimeType = schemeMimeType(scheme);
        // Gives up a scheme only while this program is its default; another program chosen by the
        // user is left in place.
        if (m_defaultHandlers->defaultHandler(mimeType) == DesktopEntry::kDesktopId)
            m_defaultHandlers->removeDefaultHandler(mimeType, DesktopEntry::kDesktopId);
    }
}

void AppDelegate::claimTorrentType()
{
    if (m_defaultHandlers)
        m_defaultHandlers->setDefaultHandler(kTorrentMimeType, DesktopEntry::kDesktopId);
}

void AppDelegate::releaseTorrentType()
{
    // As with the link schemes, another program's association is not touched.
    if (m_defaultHandlers && m_defaultHandlers->defaultHandler(kTorrentMimeType) == DesktopEntry::kDesktopId)
        m_defaultHandlers->removeDefaultHandler(kTorrentMimeType, DesktopEntry::kDesktopId);
}

// ---- the main window, its close button and the tray

void AppDelegate::installCloseInterceptor(QWindow *window)
{
    if (!window)
        return;
    // Set before the check for an existing interceptor, so a window that already has one still
    // becomes the main window when it returns to the front.
    m_mainWindow = window;
    if (auto *existing = WindowCloseInterceptor::of(window)) {
        m_interceptor = existing;
        return;
    }
    auto *interceptor = new WindowCloseInterceptor(window);
    // The callbacks hold the window and the delegate weakly because either may be destroyed before
    // a callback runs; each one tests the delegate before using it.
    QPointer<QWindow> weakWindow = window;
    QPointer<AppDelegate> self = this;
    interceptor->onHideToTray = [weakWindow, self] {
        if (self)
            self->hideToTray(weakWindow);
    };
    interceptor->onQuit = [self] {
        if (self)
            self->terminate();
    };
    interceptor->closeActionIsTray = [self] { return !self || self->closeActionIsTray(); };
    m_interceptor = interceptor;
    AppLog::close().info(QStringLiteral("关闭拦截器已安装到窗口：%{public}s"), window->title());
}

void AppDelegate::hideToTray(QWindow *window)
{
    // Without a tray the window could not be found again once hidden: it is minimised.
    if (!m_isSystemTrayAvailable()) {
        if (window)
            window->showMinimized();
        return;
    }
    if (window)
        window->hide();
    // Reached only where a tray exists. The icon offers the way back to the hidden window.
    installStatusItem();
}

void AppDelegate::showMainWindow()
{
    // m_mainWindow reads null once its window is destroyed, and the search or creation in
    // ensureMainWindow takes over.
    if (m_mainWindow)
        ApplicationActivation::activate(m_mainWindow, true);
    else
        ensureMainWindow();
    m_statusItem.reset();
}

void AppDelegate::activateApplication()
{
    AppDelegate *delegate = shared();
    QWindow *window = delegate ? delegate->mainWindow() : nullptr;
    // Static, so it also has to work with no delegate, or with one that has no main window yet;
    // the first eligible window then stands in.
    if (!window) {
        const QList<QWindow *> windows = eligibleMainWindows();
        window = windows.isEmpty() ? nullptr : windows.first();
    }
    ApplicationActivation::activate(window);
}

void AppDelegate::quit()
{
    terminate();
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    // The opposite of the tray setting: with nothing stored the close action is the tray, so
    // closing the last window does not end the process.
    return !closeActionIsTray();
}

bool AppDelegate::closeActionIsTray() const
{
    const QVariant action = GeneralPreferences::kCloseAction.object(*m_defaults);
    // Only a missing value or the exact tray string means tray. Any other string, or a value of
    // another type, means closing quits.
    return !action.isValid()
           || (action.typeId() == QMetaType::QString && action.toString() == GeneralPreferences::kCloseActionTray);
}

void AppDelegate::installStatusItem()
{
    // Repeated hiding keeps the icon already shown instead of adding another.
    if (m_statusItem)
        return;
    QPointer<AppDelegate> self = this;
    m_statusItem = std::make_unique<StatusItem>(
        [self] {
            if (self)
                self->showMainWindow();
        },
        [self] {
            if (self)
                self->quit();
        });
}

QMenu *AppDelegate::statusItemMenu() const
{
    // The menu belongs to the icon, so there is none until installStatusItem has run, nor after
    // showMainWindow has dropped the icon.
    return m_statusItem ? m_statusItem->menu() : nullptr;
}

QIcon AppDelegate::statusItemImage()
{
    return StatusItem::image();
}

void AppDelegate::appLanguageDidChange()
{
    if (m_statusItem)
        m_statusItem->retitle();
}

} // namespace quorvel

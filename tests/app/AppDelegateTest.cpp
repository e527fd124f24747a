// The application delegate: what other programs hand over, the launch sequence, the main
// window's close button and the tray, and the quit sequence; with real windows offscreen, a
// real mimeapps.list and a hand-off folder in a temporary folder, and virtual time.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/SignalLog.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/settings/GeneralPreferences.h"
#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/shell/app/DefaultHandlers.h"
#include "Quorvel/shell/app/LocalizationManager.h"
#include "Quorvel/shell/app/StartupMigrations.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"
#include "Quorvel/foundation/ui/WindowKind.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// A mimeapps.list whose writes fail for the types named.
class FailingHandlers : public DefaultHandlers {
public:
    explicit FailingHandlers(const QString &path) : m_list(path) {}
    QStringList failing;
    const QString &path() const { return m_list.path(); }
    std::optional<QString> defaultHandler(const QString &mimeType) const override
    {
        return m_list.defaultHandler(mimeType);
    }
    int setDefaultHandler(const QString &mimeType, const QString &desktopId) override
    {
        return failing.contains(mimeType) ? QFileDevice::OpenError : m_list.setDefaultHandler(mimeType, desktopId);
    }
    int removeDefaultHandler(const QString &mimeType, const QString &desktopId) override
    {
        return m_list.removeDefaultHandler(mimeType, desktopId);
    }

private:
    MimeAppsList m_list;
};

// Counts the events of one type that reach its object after every filter installed later.
class EventProbe : public QObject {
public:
    explicit EventProbe(QEvent::Type type) : m_type(type) {}
    int seen = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++seen;
        return false;
    }

private:
    QEvent::Type m_type;
};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_defaults = std::make_unique<platform::UserDefaults>(m_folder.filePath(QStringLiteral("defaults.json")));
        m_defaults->registerDefaults(applicationDefaults());
        m_handlers = std::make_shared<FailingHandlers>(m_folder.filePath(QStringLiteral("config/mimeapps.list")));
        m_downloads = m_folder.filePath(QStringLiteral("Downloads"));
    }
    void TearDown() override
    {
        m_delegate.reset();
        m_windows.clear();
        // A case that switched the language puts both back: the interface's texts as well as
        // the kit's (a later suite of the same run reads the Chinese texts).
        czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
        UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
        settle();
    }

    AppDelegate &makeDelegate()
    {
        AppDelegate::Dependencies dependencies;
        dependencies.defaults = m_defaults.get();
        dependencies.clock = m_clock;
        dependencies.downloadsDirectory = m_downloads;
        dependencies.defaultHandlers = m_handlers;
        dependencies.applicationsDirectory = m_folder.filePath(QStringLiteral("applications"));
        dependencies.executable = QStringLiteral("/opt/quorvel/Quorvel");
        dependencies.isSystemTrayAvailable = [this] { return m_trayAvailable; };
        dependencies.quit = [this] { ++m_quits; };
        dependencies.events = &m_events;
        m_delegate = std::make_unique<AppDelegate>(std::move(dependencies));
        return *m_delegate;
    }
    QWindow *makeWindow(const QString &title, Qt::WindowType type = Qt::Window, WindowKind kind = WindowKind::standard)
    {
        auto window = std::make_unique<QWindow>();
        window->setTitle(title);
        window->setFlags(type);
        setWindowKind(window.get(), kind);
        window->resize(400, 300);
        window->show();
        m_windows.push_back(std::move(window));
        return m_windows.back().get();
    }
    QString handOffCopy(const QString &name)
    {
        const QString path = m_downloads + QStringLiteral("/.quorvel-quickupload/0A1B/") + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void advance(double seconds)
    {
        m_clock->advance(seconds);
        settle();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<platform::UserDefaults> m_defaults;
    std::shared_ptr<FailingHandlers> m_handlers;
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    QString m_downloads;
    bool m_trayAvailable = true;
    int m_quits = 0;
    std::vector<std::unique_ptr<QWindow>> m_windows;
    AppEvents m_events;
    std::unique_ptr<AppDelegate> m_delegate;
    platform::LogCapture m_log;
};

// ---- incoming URLs, links and files

TEST_F(AppDelegateTest, LinksAreQueuedTrimmedDecodedAndLoggedByTheirStart)
{
    auto &delegate = makeDelegate();
    SignalLog posted(&m_events, &AppEvents::downloadLinksOpened);
    delegate.handleIncomingURL(QStringLiteral("  MAGNET:?XT=URN:BTIH:0123456789ABCDEF \n"));
    delegate.handleIncomingURL(QStringLiteral("ed2k://%7Cfile%7C%E4%B8%AD%E6%96%87.iso%7C10%7CABC%7C/"));
    delegate.handleIncomingURL(QStringLiteral("magnet:?dn=a%20b"));
    EXPECT_EQ(delegate.pendingDownloadLinks, (QStringList{"MAGNET:?XT=URN:BTIH:0123456789ABCDEF",
                                                          "ed2k://|file|中文.iso|10|ABC|/", "magnet:?dn=a%20b"}));
    EXPECT_EQ(posted.size(), 3u);
    const QStringList lines = m_log.messages(QStringLiteral("urlscheme"));
    EXPECT_EQ(lines.value(0), QStringLiteral("收到云下载链接：MAGNET:?… 长度=36"));
    EXPECT_EQ(lines.value(1), QStringLiteral("收到云下载链接：ed2k://|… 长度=28"));

    for (int i = 1; i <= 100; ++i)
        delegate.enqueueDownloadLink(QStringLiteral("magnet:?n=%1").arg(i));
    EXPECT_EQ(delegate.pendingDownloadLinks.size(), 100);
    EXPECT_EQ(delegate.pendingDownloadLinks.first(), "magnet:?n=1") << "the 101st link dropped the oldest";
    EXPECT_EQ(delegate.pendingDownloadLinks.last(), "magnet:?n=100");
}

TEST_F(AppDelegateTest, WebDownloadRequestsKeepTheNewestTwenty)
{
    auto &delegate = makeDelegate();
    SignalLog posted(&m_events, &AppEvents::webDownloadRequested);
    for (int uid = 1; uid <= 21; ++uid)
        delegate.handleIncomingURL(QStringLiteral("quorvel://download?uid=%1&files=abc&folders=7").arg(uid));
    ASSERT_EQ(delegate.pendingWebDownloads.size(), 20);
    EXPECT_EQ(delegate.pendingWebDownloads.first().uid, 2) << "the 21st dropped the oldest";
    EXPECT_EQ(posted.size(), 21u);
    EXPECT_TRUE(m_log.contains(QStringLiteral("收到网页下载请求：文件=1 文件夹=1")));

    delegate.handleIncomingURL(QStringLiteral("quorvel://download?uid=0&files=abc"));
    EXPECT_EQ(delegate.pendingWebDownloads.size(), 20) << "an unusable request falls through";
    EXPECT_TRUE(delegate.pendingDownloadLinks.isEmpty());
}

TEST_F(AppDelegateTest, OnlyTheFirstTorrentAndOnlyWhileTorrentsAreAssociated)
{
    auto &delegate = makeDelegate();
    SignalLog posted(&m_events, &AppEvents::torrentFileOpened);
    const QList<QUrl> files{QUrl::fromLocalFile("/tmp/a.pdf"), QUrl::fromLocalFile("/tmp/one.TORRENT"),
                            QUrl::fromLocalFile("/tmp/two.torrent"), QUrl::fromLocalFile("/tmp/three.torrent")};
    delegate.handleOpenedFiles(files);
    EXPECT_EQ(delegate.pendingTorrentURL, std::nullopt) << "\"associateTorrentFiles\" is off when absent";
    EXPECT_TRUE(posted.empty());

    m_defaults->set(GeneralPreferences::kAssociateTorrentFiles.key(), true);
    delegate.handleOpenedFiles({QUrl::fromLocalFile("/tmp/a.pdf")});
    EXPECT_EQ(delegate.pendingTorrentURL, std::nullopt);
    delegate.handleOpenedFiles(files);
    EXPECT_EQ(delegate.pendingTorrentURL, QUrl::fromLocalFile("/tmp/one.TORRENT"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.args()[0], QUrl::fromLocalFile("/tmp/one.TORRENT"));
}

TEST_F(AppDelegateTest, TheQuickUploadPickUpHandsOverRegularFiles)
{
    auto &delegate = makeDelegate();
    SignalLog posted(&m_events, &AppEvents::uploadFilesRequested);
    delegate.handleIncomingURL(QStringLiteral("quorvel://quickupload"));
    EXPECT_TRUE(posted.empty()) << "an empty folder: nothing, no window";
    EXPECT_FALSE(delegate.wantsMainWindowAfterLaunch());

    const QString copy = handOffCopy(QStringLiteral("a.txt"));
    handOffCopy(QStringLiteral(".hidden"));
    delegate.handleIncomingURL(QStringLiteral("quorvel://quickupload"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.args()[0], QList<QUrl>{QUrl::fromLocalFile(copy)});
    EXPECT_EQ(delegate.pendingUploadURLs, QList<QUrl>{QUrl::fromLocalFile(copy)});
    delegate.handleIncomingURL(std::nullopt);
    EXPECT_EQ(delegate.pendingUploadURLs.size(), 2) << "a copy still there is handed over again";
}

TEST_F(AppDelegateTest, ALinkThatIsNotFollowedIsToldInTheMainWindowOnceItShows)
{
    auto &delegate = makeDelegate();
    // At launch, before there is a window: the notice waits for one.
    delegate.handleIncomingURL(QStringLiteral("quorvel://open?path=/Photos"));
    EXPECT_EQ(m_log.messages(QStringLiteral("urlscheme")).value(0), QStringLiteral("无法处理的链接：quorvel://open 长度=27"));
    ScreenHarness h;
    h.loadQml("import QtQuick\nItem { implicitWidth: 640; implicitHeight: 480 }");
    SheetHost &host = *SheetHost::of(h.window());
    const auto shownText = [&](const QString &text) {
        return ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    };
    advance(AppDelegate::kAttachRetryInterval);
    ASSERT_TRUE(waitUntil([&] { return host.shownCount() == 1; }));
    EXPECT_NE(shownText(QStringLiteral("无法打开此链接")), nullptr);
    EXPECT_NE(shownText(QStringLiteral("Quorvel 不支持此链接：quorvel://open?path=/Photos")), nullptr);
    h.writeVariants(QStringLiteral("LinkNotFollowed"));
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return host.shownCount() == 0; }));

    // The hand-off's address (its folder empty), the links it follows and no text say nothing.
    delegate.handleIncomingURL(QStringLiteral("QUORVEL://quickupload"));
    delegate.handleIncomingURL(QStringLiteral("magnet:?xt=1"));
    delegate.handleIncomingURL(QStringLiteral("quorvel://download?uid=1&files=abc"));
    delegate.handleIncomingURL(QStringLiteral("  "));
    delegate.handleIncomingURL(std::nullopt);
    advance(AppDelegate::kAttachRetryInterval);
    settle();
    EXPECT_EQ(host.shownCount(), 0);
}

TEST_F(AppDelegateTest, ALaunchDispatchesURLsAndPathsAndAnEmptyOneReopens)
{
    auto &delegate = makeDelegate();
    m_defaults->set(GeneralPreferences::kAssociateTorrentFiles.key(), true);
    QWindow *main = makeWindow(QStringLiteral("main"));
    delegate.installCloseInterceptor(main);
    LaunchMessage message;
    message.workingDirectory = QStringLiteral("/home/user/dl");
    message.arguments = {QStringLiteral("magnet:?xt=1"), QStringLiteral("sub/../x.torrent"),
                         QStringLiteral("file:///tmp/y.torrent")};
    message.activationToken = QStringLiteral("token-1");
    delegate.handleLaunch(message);
    EXPECT_EQ(delegate.pendingDownloadLinks, QStringList{"magnet:?xt=1"});
    EXPECT_EQ(delegate.pendingTorrentURL, QUrl::fromLocalFile("/home/user/dl/x.torrent")) << "relative to its folder";

    main->showMinimized();
    settle();
    delegate.handleLaunch(LaunchMessage{{}, QStringLiteral("/"), QString()});
    EXPECT_FALSE(main->windowStates() & Qt::WindowMinimized) << "a start without arguments brings the window back";
    delegate.handleLaunch(LaunchMessage{{}, QStringLiteral("/"), QString()}, false);
}

// ---- launch

TEST_F(AppDelegateTest, TheLaunchClaimsTheLinkSchemesByTheSetting)
{
    struct Case {
        const char *name;
        QVariant stored;
        bool claimed;
    };
    const Case cases[] = {{"absent", QVariant(), true},
                          {"true", true, true},
                          {"false", false, false},
                          {"stored as text", QStringLiteral("false"), true}};
    for (const auto &c : cases) {
        QFile::remove(m_handlers->path());
        m_defaults->set(GeneralPreferences::kAssociateDownloadLinks.key(), c.stored);
        makeDelegate().applicationDidFinishLaunching();
        for (const char *scheme : {"magnet", "ed2k", "thunder"}) {
            EXPECT_EQ(m_handlers->defaultHandler(QStringLiteral("x-scheme-handler/") + QLatin1String(scheme)),
                      c.claimed ? std::optional<QString>(QStringLiteral("quorvel.desktop")) : std::nullopt)
                << c.name << " " << scheme;
        }
    }
    // Released: only entries that name us go; another program's handler stays.
    m_defaults->set(GeneralPreferences::kAssociateDownloadLinks.key(), true);
    makeDelegate().applicationDidFinishLaunching();
    m_handlers->setDefaultHandler(QStringLiteral("x-scheme-handler/ed2k"), QStringLiteral("other.desktop"));
    m_defaults->set(GeneralPreferences::kAssociateDownloadLinks.key(), false);
    makeDelegate().applicationDidFinishLaunching();
    EXPECT_EQ(m_handlers->defaultHandler(QStringLiteral("x-scheme-handler/magnet")), std::nullopt);
    EXPECT_EQ(m_handlers->defaultHandler(QStringLiteral("x-scheme-handler/ed2k")), QStringLiteral("other.desktop"));
    EXPECT_TRUE(QFileInfo::exists(m_folder.filePath(QStringLiteral("applications/quorvel.desktop"))));
}

TEST_F(AppDelegateTest, TorrentFilesFollowTheirSettingAndAFailedClaimIsLogged)
{
    m_handlers->setDefaultHandler(AppDelegate::kTorrentMimeType, QStringLiteral("torrent-app.desktop"));
    makeDelegate().applicationDidFinishLaunching();
    EXPECT_EQ(m_handlers->defaultHandler(AppDelegate::kTorrentMimeType), QStringLiteral("torrent-app.desktop"))
        << "off: another program's handler is left alone";
    m_defaults->set(GeneralPreferences::kAssociateTorrentFiles.key(), true);
    m_handlers->failing = {QStringLiteral("x-scheme-handler/ed2k")};
    makeDelegate().applicationDidFinishLaunching();
    EXPECT_EQ(m_handlers->defaultHandler(AppDelegate::kTorrentMimeType), QStringLiteral("quorvel.desktop"));
    EXPECT_EQ(m_log.messages(QStringLiteral("urlscheme")),
              QStringList{QStringLiteral("接管 ed2k 失败：OSStatus=%1").arg(int(QFileDevice::OpenError))});
    EXPECT_EQ(m_handlers->defaultHandler(QStringLiteral("x-scheme-handler/thunder")), QStringLiteral("quorvel.desktop"))
        << "the schemes after a failed one are still claimed";
}

TEST_F(AppDelegateTest, FilesHandedOverAtLaunchOpenTheMainWindowOnceAfterTheSequence)
{
    handOffCopy(QStringLiteral("early.txt"));
    auto &delegate = makeDelegate();
    int created = 0;
    delegate.createMainWindow = [&] {
        ++created;
        makeWindow(QStringLiteral("new main"));
        return true;
    };
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(delegate.pendingUploadURLs.size(), 1);
    EXPECT_EQ(created, 0) << "not during the sequence";
    settle();
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(delegate.wantsMainWindowAfterLaunch());
    settle();
    EXPECT_EQ(created, 1);

    m_windows.clear();
    delegate.createMainWindow = nullptr;
    delegate.ensureMainWindow();
    EXPECT_TRUE(m_log.contains(QStringLiteral("找不到「新建窗口」菜单项，无法为外部唤起补开主窗")));
}

TEST_F(AppDelegateTest, TheInterceptorWaitsForAnEligibleWindow)
{
    makeWindow(QStringLiteral("tool"), Qt::Tool);
    makeWindow(QStringLiteral("player"), Qt::Window, WindowKind::videoPlayer);
    makeWindow(QStringLiteral("purchase"), Qt::Window, WindowKind::purchaseCenter);
    auto &delegate = makeDelegate();
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(delegate.mainWindow(), nullptr);
    advance(0.3);
    advance(0.3);
    EXPECT_EQ(m_clock->sleepLog(), (std::vector<double>{0.3, 0.3, 0.3})) << "it keeps looking every 0.3 s";
    QWindow *main = makeWindow(QStringLiteral("主窗口"));
    advance(0.3);
    EXPECT_EQ(delegate.mainWindow(), main);
    EXPECT_NE(WindowCloseInterceptor::of(main), nullptr);
    EXPECT_TRUE(m_log.contains(QStringLiteral("关闭拦截器已安装到窗口：主窗口")));
    advance(0.3);
    EXPECT_EQ(m_clock->pendingSleepers(), 0);
}

// At exit a delayed step still waiting (here the window search) ends instead of staying suspended.
TEST_F(AppDelegateTest, AShutdownEndsTheWaitingSteps)
{
    auto &delegate = makeDelegate();
    delegate.applicationDidFinishLaunching();
    ASSERT_EQ(m_clock->pendingSleepers(), 1) << "the main window is looked for again in 0.3 s";
    delegate.shutdown();
    EXPECT_EQ(m_clock->pendingSleepers(), 0);
    advance(0.3);
    EXPECT_EQ(m_clock->sleepLog(), std::vector<double>{0.3}) << "the search ended with the shutdown";
}

// ---- the close button and the tray

TEST_F(AppDelegateTest, ACloseUnderTrayHidesToTheTrayAndTheMenuBringsItBack)
{
    auto &delegate = makeDelegate();
    QWindow *main = makeWindow(QStringLiteral("main"));
    delegate.applicationDidFinishLaunching();
    ASSERT_EQ(delegate.mainWindow(), main);
    EXPECT_FALSE(delegate.applicationShouldTerminateAfterLastWindowClosed());
    EXPECT_FALSE(main->close()) << "the window is never closed";
    EXPECT_FALSE(main->isVisible());
    ASSERT_TRUE(delegate.hasStatusItem());
    QMenu *menu = delegate.statusItemMenu();
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("显示主窗口"));
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
    EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("退出 Quorvel"));
    EXPECT_EQ(menu->actions()[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(AppDelegate::statusItemImage().pixmap(16, 16).isNull()) << "the program's tray icon loads";
    main->close();
    EXPECT_TRUE(delegate.hasStatusItem()) << "one item, however often";

    LocalizationManager language(*m_defaults);
    language.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Show Main Window"));
    EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("Quit Quorvel"));

    menu->actions()[0]->trigger();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(delegate.hasStatusItem());
    EXPECT_EQ(m_quits, 0);
}

TEST_F(AppDelegateTest, WithoutATrayACloseMinimises)
{
    m_trayAvailable = false;
    auto &delegate = makeDelegate();
    QWindow *main = makeWindow(QStringLiteral("main"));
    delegate.installCloseInterceptor(main);
    main->close();
    settle();
    EXPECT_TRUE(main->windowStates() & Qt::WindowMinimized);
    EXPECT_FALSE(delegate.hasStatusItem());
    delegate.showMainWindow();
    EXPECT_FALSE(main->windowStates() & Qt::WindowMinimized);
}

TEST_F(AppDelegateTest, ACloseUnderQuitTerminatesAndAClaimedCloseButtonGoesToItsOwner)
{
    m_defaults->set(GeneralPreferences::kCloseAction.key(), QStringLiteral("quit"));
    auto &delegate = makeDelegate();
    QWindow *main = makeWindow(QStringLiteral("main"));
    EventProbe resizes(QEvent::Resize);
    main->installEventFilter(&resizes);
    delegate.installCloseInterceptor(main);
    EXPECT_TRUE(delegate.applicationShouldTerminateAfterLastWindowClosed());

    auto owner = std::make_unique<QObject>();
    int chromeCloses = 0;
    WindowCloseInterceptor::of(main)->claimClose(owner.get(), [&] { ++chromeCloses; });
    main->close();
    EXPECT_EQ(chromeCloses, 1);
    EXPECT_EQ(m_quits, 0);
    owner.reset();
    main->close();
    EXPECT_EQ(chromeCloses, 1) << "a claim whose owner has gone is dropped";
    EXPECT_EQ(m_quits, 1) << "no flush, no player: at once";
    EXPECT_TRUE(main->isVisible());

    // Other window events pass the interceptor.
    QResizeEvent resize(QSize(640, 480), main->size());
    QCoreApplication::sendEvent(main, &resize);
    EXPECT_EQ(resizes.seen, 1);
    m_defaults->set(GeneralPreferences::kCloseAction.key(), true);
    EXPECT_FALSE(delegate.closeActionIsTray()) << "any other value quits";
}

// ---- quitting

class TestVideoModel : public VideoPlayerModel {
public:
    TestVideoModel(std::shared_ptr<platform::Clock> clock, double seconds, QStringList &order)
        : m_clock(std::move(clock)), m_seconds(seconds), m_order(order)
    {
    }
    QCoro::Task<void> reportPlayHistory() override
    {
        m_order << QStringLiteral("video start");
        co_await m_clock->sleep(m_seconds);
        m_order << QStringLiteral("video end");
    }

private:
    std::shared_ptr<platform::Clock> m_clock;
    double m_seconds;
    QStringList &m_order;
};

class TestAudioModel : public AudioPlayerModel {
public:
    explicit TestAudioModel(QStringList &order) : m_order(order) {}
    QCoro::Task<void> reportPlayHistory() override
    {
        m_order << QStringLiteral("audio");
        co_return;
    }

private:
    QStringList &m_order;
};

TEST_F(AppDelegateTest, QuittingWaitsAtMostTwoSecondsForTheFlushThenAtMostTwoForThePlayers)
{
    auto &delegate = makeDelegate();
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::now);

    QStringList order;
    // A long write of the transfer lists (a long session's): quitting does not wait it out.
    delegate.transferTerminationFlush = [this, &order]() -> QCoro::Task<void> {
        order << QStringLiteral("flush start");
        co_await m_clock->sleep(10);
        order << QStringLiteral("flush end");
    };
    TestVideoModel video(m_clock, 5, order);
    TestAudioModel audio(order);
    delegate.setOpenPlayers([&] { return AppTermination::OpenPlayers{&video, &audio}; });
    delegate.terminate();
    delegate.terminate();
    settle();
    EXPECT_EQ(order, QStringList{"flush start"});
    advance(1.9);
    EXPECT_EQ(order, QStringList{"flush start"});
    advance(0.1);
    EXPECT_EQ(order, (QStringList{"flush start", "video start"})) << "2 s of the flush, then the players";
    advance(1.9);
    EXPECT_EQ(m_quits, 0);
    advance(0.1);
    EXPECT_EQ(m_quits, 1) << "2.0 s after the flush's time, the report still running";
    EXPECT_TRUE(delegate.didReplyTerminate());
    advance(10);
    EXPECT_EQ(order, (QStringList{"flush start", "video start", "video end", "audio", "flush end"}))
        << "the video reports before the audio";
    EXPECT_EQ(m_quits, 1) << "one answer";
}

TEST_F(AppDelegateTest, QuickReportsEndTheWaitAtOnceAndAFlushAloneAtItsEnd)
{
    auto &delegate = makeDelegate();
    QStringList order;
    AppTermination::OpenPlayers open;
    const auto openPlayers = [&] { return open; };
    delegate.setOpenPlayers(openPlayers);
    {
        TestVideoModel video(m_clock, 0.5, order);
        TestAudioModel audio(order);
        open = {&video, &audio};
        delegate.completeTermination(true);
        advance(0.5);
        EXPECT_EQ(m_quits, 1);
        EXPECT_EQ(order, (QStringList{"video start", "video end", "audio"}));
        advance(2);
        EXPECT_EQ(m_quits, 1);
    }

    // The players went: the next quit finds none.
    auto &second = makeDelegate();
    second.setOpenPlayers(openPlayers);
    second.transferTerminationFlush = [this]() -> QCoro::Task<void> { co_await m_clock->sleep(1); };
    second.terminate();
    advance(1);
    EXPECT_EQ(m_quits, 2) << "no player: no wait after the flush";
    advance(1);
    EXPECT_EQ(m_quits, 2) << "the flush's time limit answers nothing more";
    EXPECT_EQ(m_clock->pendingSleepers(), 0);
}

} // namespace
} // namespace quorvel::test

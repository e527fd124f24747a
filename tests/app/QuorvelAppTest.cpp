/*
 * Runs the app object, mostly with its real root window, from the introduction through login to
 * the main window, and through lock, logout, quit and shutdown. makeApp builds it on the fixture's
 * defaults, clock and test service; showRootWindow then loads the QML for it, and signInAsDemo
 * takes that window to the main screen, so they are called in this order. Tests that need no
 * window drive the app's methods directly. Language, text size, colour scheme and clipboard are
 * shared by the whole process, so the helpers reset them.
 */
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/shell/app/Application.h"
#include "tests/app/harness/ScreenHarness.h"
#include "Quorvel/shell/app/LocalizationManager.h"
#include "Quorvel/shell/app/QuorvelApp.h"
#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/chrome/AppearancePreference.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/workspace/FilesWorkspaceModel.h"
#include "Quorvel/shell/mainwindow/MainWindowModel.h"
#include "Quorvel/features/login/LoginWindowModel.h"
#include "Quorvel/features/login/LoginTwoStep.h"
#include "Quorvel/features/login/LoginPassword.h"
#include "Quorvel/features/login/LoginConsent.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"
#include "Quorvel/features/security/AppLockManager.h"
#include "platform/async/RunSync.h"
#include "Quorvel/foundation/ui/FilesMenuAction.h"

#include <QAccessible>
#include <nlohmann/json.hpp>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest/QTest>

namespace quorvel::test {
namespace {

// Gives null when nothing has that exact name. Tests rely on this to tell that a screen has left
// the window, and look items up again after each change of screen.
QQuickItem *findNamed(QQuickWindow *window, const QString &name)
{
    return ScreenHarness::findItem(window, [&](QQuickItem *item) { return item->objectName() == name; });
}

class QuorvelAppTest : public AppEnvironmentTest {
protected:
    void TearDown() override
    {
        // As the program ends: the app's shutdown, while the screens still live, lets the work
        // it cancels (requests, waits, the QR login) end before anything is destroyed.
        if (m_app) {
            m_app->shutdown();
            // Gives the loop turns in which the cancelled work can finish.
            settle(20);
        }
        // The views read the app and the app holds plain pointers to the localization manager and
        // the defaults, so each goes before what it uses. The base fixture is torn down last.
        m_application.reset();
        m_app.reset();
        m_localization.reset();
        LanguageForwardingBundle::reset();
        AppEnvironmentTest::TearDown();
    }

    // Start-up work reads the defaults while the app is built, so a test that needs a stored value
    // or a session at launch stores it before this call. The reference stays good until TearDown.
    QuorvelApp &makeApp()
    {
        // The process's clipboard outlives the test that copied to it: a share link an earlier
        // test of the binary copied would open its receive sheet over this test's windows at
        // the sign-in's clipboard check.
        QGuiApplication::clipboard()->clear();
        m_localization = std::make_unique<LocalizationManager>(*m_defaults);
        QuorvelApp::Dependencies dependencies;
        dependencies.defaults = m_defaults.get();
        // Called when the app needs an environment, not here; it captures the fixture, which
        // therefore has to outlive the app.
        dependencies.environmentDependencies = [this] { return environmentDependencies(); };
        dependencies.localization = m_localization.get();
        dependencies.homeDirectory = m_folder.filePath(QStringLiteral("home"));
        dependencies.sleepBus = QDBusConnection(QString());
        // Main windows on virtual time, deaf to the desktop and its clipboard.
        dependencies.mainWindowDependencies = [this] {
            MainWindowModel::Dependencies d;
            // The state's timers wait on the fixture's clock, so a test can count the waits still
            // pending.
            d.clock = m_clock;
            d.watchSystemEvents = false;
            // A constant count means the clipboard never looks changed to the main window.
            d.pasteboardChangeCount = [] { return qint64(0); };
            return d;
        };
        m_app = std::make_unique<QuorvelApp>(std::move(dependencies));
        return *m_app;
    }
    // Writes the root window in English and Traditional Chinese, text sizes 1 and 4, light and
    // dark: `check` runs on each variant, then the window is written as <name>-<scheme>-<level>-<language>.png.
    void writeVariants(QQuickWindow *window, const QString &name, const std::function<void()> &check)
    {
        // One call writes eight pictures, 2 languages × 2 sizes × 2 schemes, for example
        // RootWindow-onboarding-dark-4-en.png, and runs `check` eight times.
        const QString folder = QStringLiteral(QUORVEL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh-Hant")}) {
            UiLanguage::shared().setLanguage(language);
            for (int level : {1, 4}) {
                AppFontScale::shared().setLevel(level);
                // A fixed screen fits the window to its content and the bar on the event loop's
                // next turn after a larger text makes the bar taller; the bar takes its new height
                // when the window is next drawn (a grab draws it).
                const auto fitted = [&] {
                    // A window that is not fixed to a screen, such as the main one, counts as
                    // fitted at once.
                    if (!window->property("fixedSize").toBool())
                        return true;
                    // The bar's height is read anew on each try because it changes with the text
                    // size.
                    const QSizeF content = window->property("fixedContent").toSizeF();
                    return window->size()
                           == QSize(qRound(content.width()), qRound(content.height() + window->property("barHeight").toReal()));
                };
                // The result is not looked at here; a window that never fits fails the expectation
                // further down, under the variant's trace.
                waitUntil([&] {
                    window->grabWindow();
                    return fitted();
                });
                for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
                    // Adds language, size and scheme to failures inside `check`, which does not
                    // know the variant it runs in.
                    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(language).arg(level).arg(int(scheme)).toStdString());
                    Colors::setScheme(window, scheme);
                    QCoreApplication::processEvents();
                    check();
                    // The menu bar follows the scheme through posted events, which a loaded
                    // machine delivers late; and the window's own appearance rule may apply
                    // itself once more when the signed-in account's work settles (it is set again).
                    const QString background = QColor(Palette::windowBackground.resolve(scheme)).name();
                    QImage image;
                    waitUntil([&] {
                        Colors::setScheme(window, scheme);
                        image = window->grabWindow();
                        // The pixel near the top left corner lies in the menu bar, which starts at
                        // the window's top.
                        return image.pixelColor(2, 2).name() == background;
                    });
                    EXPECT_TRUE(fitted()) << "the window fits its screen";
                    // Compared again after the wait, so a bar that kept the wrong colour is
                    // reported with both values.
                    EXPECT_EQ(image.pixelColor(2, 2).name(), background) << "the menu bar takes the scheme";
                    EXPECT_TRUE(image.save(QStringLiteral("%1/%2-%3-%4-%5.png")
                                               .arg(folder, name, scheme == ColorScheme::dark ? QStringLiteral("dark")
                                                                                              : QStringLiteral("light"))
                                               .arg(level)
                                               .arg(language)));
                }
            }
        }
        // Back to the values the other tests expect, since these objects are shared by the
        // process.
        UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
        AppFontScale::shared().setLevel(1);
        Colors::setScheme(window, ColorScheme::light);
    }
    // From the introduction to the main window, signed in as the stand-in's demo user.
    void signInAsDemo(QuorvelApp &app, QQuickWindow *window)
    {
        // Needs a start without a stored session: with one, the app would go straight to the main
        // window and the wait for the login would fail.
        app.completeOnboarding();
        ASSERT_TRUE(waitUntil([&] { return findNamed(window, QStringLiteral("loginWindow")) != nullptr; }));
        // The model belongs to the login screen and goes with it once the sign-in succeeds, so it
        // is not to be used after this helper.
        LoginViewModel *login = app.loginWindowModel()->model();
        login->consent()->setAgreedToTerms(true);
        login->password()->setAccount(QStringLiteral("demo"));
        login->password()->setPassword(QStringLiteral("demo-password"));
        // Runs the login task to its end, for at most 10 seconds; the views follow afterwards on
        // the event loop, hence the wait below.
        platform::runSync(login->password()->passwordLogin(), std::chrono::seconds(10));
        // A failed ASSERT leaves this helper but not the calling test, so callers check the state
        // they need themselves.
        ASSERT_TRUE(waitUntil([&] { return findNamed(window, QStringLiteral("mainSidebar")) != nullptr; }));
    }
    // The root window of the app's QML, shown; null (with a failure) when it does not come up.
    // With `warnings`, every QML warning from the start on is added to it.
    QQuickWindow *showRootWindow(QuorvelApp &app, QStringList *warnings = nullptr)
    {
        // Kept in the fixture, since the window returned lives only as long as the engine does.
        m_application = std::make_unique<Application>();
        if (warnings) {
            // Connected before start, so that warnings from loading the QML are not missed. The
            // list is held by pointer and must live as long as the engine can still warn.
            QObject::connect(&m_application->engine(), &QQmlApplicationEngine::warnings,
                             [warnings](const QList<QQmlError> &list) {
                                 for (const auto &e : list)
                                     *warnings << e.toString();
                             });
        }
        if (!m_application->start(app))
            return nullptr;
        auto *window = qobject_cast<QQuickWindow *>(m_application->engine().rootObjects().first());
        // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a
        // value; the next line guards against the null itself.
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        return window;
    }
    // Makes a small real file to hand over. It is closed, and so fully written, by the time the
    // caller has the path.
    QString handedOverFile(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
        return path;
    }

    std::unique_ptr<LocalizationManager> m_localization;
    std::unique_ptr<QuorvelApp> m_app;
    std::unique_ptr<Application> m_application;
};

TEST_F(QuorvelAppTest, StartUpWorkRunsBeforeTheEnvironmentReadsTheDefaults)
{
    // The older on/off key has to be there before the app is built, as the conversion runs during
    // construction.
    m_defaults->set(QStringLiteral("floatingUploadBallEnabled"), false);
    makeApp();
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("sandboxContainerMigrated")));
    EXPECT_EQ(m_defaults->string(QStringLiteral("floatingUploadBallMode")), QStringLiteral("off"))
        << "converted before the registered \"drag\" could count as a value";
    // The next two values are readable without having been stored: they come from the registered
    // defaults, as the check on the stored closeAction shows.
    EXPECT_EQ(m_defaults->string(QStringLiteral("closeAction")), QStringLiteral("tray"));
    EXPECT_EQ(m_defaults->integer(QStringLiteral("maxConcurrentDownloads")), 3);
    EXPECT_FALSE(m_defaults->hasStoredValue(QStringLiteral("closeAction")));
    EXPECT_EQ(m_app->windowTitle(), QStringLiteral("Quorvel"));
}

TEST_F(QuorvelAppTest, TheRootSwitchesFromOnboardingToLoginToMainAndBack)
{
    // Stored before the app is made, so the launch finds a session and still shows the
    // introduction first.
    storeSession();
    auto &app = makeApp();
    QSignalSpy changes(&app, &QuorvelApp::rootScreenChanged);
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::onboarding) << "first launch, even with a session";
    app.completeOnboarding();
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::main) << "a stored session goes straight to the main window";
    EXPECT_TRUE(m_defaults->boolValue(QuorvelApp::kOnboarding.key()));

    app.environment().logout(false);
    // The change of screen comes with later turns of the loop, not within the logout call.
    settle();
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::login) << "logout brings the login screen back";
    app.environment().completeLogin(service().signIn(), kDemoUserId);
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::main);
    app.environment().logout(false);
    settle();
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::login);
    // The four changes are onboarding to main, main to login, login to main, and main to login.
    // The repeated completeOnboarding below must not add another screen change.
    EXPECT_EQ(changes.count(), 4);
    app.completeOnboarding();
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::login) << "the flag never goes back";
}

TEST_F(QuorvelAppTest, TheLockCoversTheRootFromTheFirstAppearance)
{
    m_defaults->set(QStringLiteral("appLock"), true);
    auto &app = makeApp();
    // Setting a password does not lock by itself; the app is still open on the check below, and
    // the root's appearance is what locks it.
    ASSERT_TRUE(platform::runSync(app.lockManager().setPassword(QStringLiteral("abcd"))));
    QSignalSpy locks(&app, &QuorvelApp::isLockedChanged);
    EXPECT_FALSE(app.isLocked());
    app.rootDidAppear();
    EXPECT_TRUE(app.isLocked());
    // One lock, one signal.
    EXPECT_EQ(locks.count(), 1);
    app.lockManager().unlock();
    EXPECT_FALSE(app.isLocked());

    // The appLock setting is still on at this point, so this shows that the setting alone does not
    // lock.
    app.lockManager().clearPassword();
    app.rootDidAppear();
    EXPECT_FALSE(app.isLocked()) << "without a password there is no lock";
}

TEST_F(QuorvelAppTest, TheLockScreenCoversTheWholeWindowAndHidesTheOtherWindowsUntilUnlocked)
{
    QuorvelApp &app = makeApp();
    QQuickWindow *window = showRootWindow(app);
    ASSERT_NE(window, nullptr);
    signInAsDemo(app, window);
    // A plain window made outside the app's QML, so it shows that the lock reaches any other
    // window of the process.
    QQuickWindow webWindow;
    webWindow.setTitle(QStringLiteral("使用帮助"));
    webWindow.show();
    // Ties the connection to this test: the app lives on until TearDown, while the counter does
    // not, and the connection ends with the receiver.
    QObject receiver;
    int uploads = 0;
    QObject::connect(&app.environment().events(), &AppEvents::filesMenuActionTriggered, &receiver,
                     [&] { ++uploads; });

    // Turned on after the sign-in, so that the main window is already up when the lock comes.
    m_defaults->set(QStringLiteral("appLock"), true);
    ASSERT_TRUE(platform::runSync(app.lockManager().setPassword(QStringLiteral("abcd"))));
    app.rootDidAppear();
    ASSERT_TRUE(app.isLocked());
    EXPECT_FALSE(webWindow.isVisible()) << "the other windows hide under the lock";
    EXPECT_EQ(webWindow.title(), QString()) << "and are emptied: the bus lists hidden windows";
    QQuickItem *layer = findNamed(window, QStringLiteral("appLockLayer"));
    ASSERT_NE(layer, nullptr);
    // Once faded in, nothing beneath is drawn: the main window's views leave the window.
    ASSERT_TRUE(waitUntil([&] {
        // Either outcome will do: the sidebar taken out of the window, or still there but hidden.
        const QQuickItem *sidebar = findNamed(window, QStringLiteral("mainSidebar"));
        return !sidebar || !sidebar->isVisible();
    })) << "once faded in, nothing beneath is drawn";

    // Everything still read out (shown) belongs to the lock screen.
    QStringList names;
    // Named items found outside the lock layer; any entry would be text a screen reader could
    // still reach under the lock.
    QStringList outside;
    // An invisible node ends the branch, so its children are not visited either.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (!node || node->state().invisible)
            return;
        const QString name = node->text(QAccessible::Name);
        // Nodes that are not items, such as the window itself, and nodes without a name are passed
        // over, but their children are still walked.
        if (auto *item = qobject_cast<QQuickItem *>(node->object()); item && !name.isEmpty()) {
            names << name;
            // isAncestorOf does not count an item as its own ancestor, so the layer is let through
            // separately.
            if (!layer->isAncestorOf(item) && item != layer)
                outside << name;
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    // Shows that the walk did reach the lock screen; without it, an empty walk would pass the next
    // check.
    EXPECT_TRUE(names.contains(QStringLiteral("已锁定"))) << names.join(u',').toStdString();
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u',').toStdString();

    // The menus' commands do nothing while locked ("上传…" among them).
    app.menuCommands()->post(QStringLiteral("upload"));
    EXPECT_EQ(uploads, 0);

    // The right password through the screen itself, once the user is back at the window.
    window->requestActivate();
    // Key events reach the password field only in an active window with the focus on it, so both
    // are waited for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QQuickItem *field = findNamed(window, QStringLiteral("appLockPassword"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    // Sends the keys to the window, which passes them to the focused item, and ends with Return to
    // submit.
    const auto typeInto = [&](const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(window, *c);
        QTest::keyClick(window, Qt::Key_Return);
    };
    // Wrong in the last letter alone.
    typeInto("abce");
    EXPECT_TRUE(app.isLocked());
    EXPECT_EQ(findNamed(window, QStringLiteral("appLockMessage"))->property("text").toString(), QStringLiteral("密码错误，请重试"));
    // Also shows that the refused entry was cleared: if it were still in the field, this would
    // submit "abceabcd".
    typeInto("abcd");
    EXPECT_FALSE(app.isLocked());
    EXPECT_TRUE(webWindow.isVisible()) << "the web window is back at the unlock";
    EXPECT_EQ(webWindow.title(), QStringLiteral("使用帮助"));
    EXPECT_TRUE(waitUntil([&] { return findNamed(window, QStringLiteral("mainSidebar"))->isVisible() && !layer->isVisible(); }));
    app.menuCommands()->post(QStringLiteral("upload"));
    // The same command counts now, so the zero above came from the lock and not from a missing
    // connection.
    EXPECT_EQ(uploads, 1);
}

TEST_F(QuorvelAppTest, FilesHandedOverReachTheUploadIntakeOnce)
{
    storeSession();
    auto &app = makeApp();
    const QUrl early = QUrl::fromLocalFile(handedOverFile(QStringLiteral("early.txt")));
    const QUrl late = QUrl::fromLocalFile(handedOverFile(QStringLiteral("late.txt")));
    // Files that arrive before the root is shown wait in the delegate's list until rootDidAppear
    // takes them.
    app.delegate().pendingUploadURLs = {early};
    app.rootDidAppear();
    EXPECT_TRUE(app.delegate().pendingUploadURLs.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return app.environment().uploadEngine().tasks().size() == 1; }));

    // The late file is both in the list and in the event, yet the engine must go from 1 task to 2,
    // not to 3.
    app.delegate().pendingUploadURLs << late;
    emit app.environment().events().uploadFilesRequested({late});
    ASSERT_TRUE(waitUntil([&] { return app.environment().uploadEngine().tasks().size() == 2; }));
    EXPECT_TRUE(app.delegate().pendingUploadURLs.isEmpty()) << "taken files leave the delegate's list";
    app.rootDidAppear();
    // Gives a second, unwanted upload the time to show up before the tasks are counted.
    settle();
    EXPECT_EQ(app.environment().uploadEngine().tasks().size(), 2) << "a root shown again queues nothing twice";

    emit app.environment().events().uploadFilesRequested({});
    settle();
    EXPECT_EQ(app.environment().uploadEngine().tasks().size(), 2) << "an empty list queues nothing";
}

TEST_F(QuorvelAppTest, TheQuitSequenceAwaitsBothEngines)
{
    auto &app = makeApp();
    // The flush is an empty function until the root has appeared, so there is nothing to call
    // before that.
    EXPECT_FALSE(app.delegate().transferTerminationFlush);
    app.rootDidAppear();
    ASSERT_TRUE(app.delegate().transferTerminationFlush);
    // Runs the flush to its end; with no transfers queued it has to finish by itself.
    run(app.delegate().transferTerminationFlush());
    EXPECT_EQ(AppDelegate::shared(), &app.delegate());
}

// Players that only count their reports at the quit.
class ReportingVideoModel : public VideoPlayerModel {
public:
    // co_return makes this a coroutine that ends without suspending, so a quit that awaits the
    // report is not held up.
    QCoro::Task<void> reportPlayHistory() override
    {
        ++reports;
        co_return;
    }
    int reports = 0;
};

class ReportingAudioModel : public AudioPlayerModel {
public:
    QCoro::Task<void> reportPlayHistory() override
    {
        ++reports;
        co_return;
    }
    int reports = 0;
};

TEST_F(QuorvelAppTest, TheQuitHasThePlayersOfTheMainWindowReport)
{
    // With a session stored, completing the introduction leads straight to the main window, whose
    // players are needed here.
    storeSession();
    auto &app = makeApp();
    app.completeOnboarding();
    EXPECT_EQ(app.screenName(), QStringLiteral("main"));
    MainWindowModel *main = app.mainWindowModel();
    ASSERT_NE(main, nullptr);
    app.rootDidAppear();
    // The video coordinator owns the model it publishes; the audio one shows this one.
    QPointer<ReportingVideoModel> video = new ReportingVideoModel;
    main->videoPlayer()->setModel(video);
    ReportingAudioModel audio;
    main->audioPlayer()->present(&audio);

    app.delegate().terminate();
    // The reply comes after the reports have been awaited, on later turns of the loop.
    ASSERT_TRUE(waitUntil([&] { return app.delegate().didReplyTerminate(); }));
    ASSERT_TRUE(video);
    // Exactly one report for each player: none would lose the history, two would send it twice.
    EXPECT_EQ(video->reports, 1);
    EXPECT_EQ(audio.reports, 1);
    // The audio model lives on this function's stack, so the coordinator has to let go of it
    // before the test returns.
    main->audioPlayer()->close();
}

TEST_F(QuorvelAppTest, TheLanguageFollowsTheManager)
{
    auto &app = makeApp();
    QSignalSpy languages(&app, &QuorvelApp::languageChanged);
    EXPECT_EQ(app.language(), QStringLiteral("zh-Hans"));
    app.localization().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(app.language(), QStringLiteral("en"));
    EXPECT_EQ(languages.count(), 1);
    // The manager's switch also changed the kit's language, which is shared by the process and
    // would carry over into later tests.
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
}

// The window has the screen's size below the menu bar, which adds to the window's height: no
// part of the screen is under the bar or outside the window.
void expectBelowTheMenuBar(QQuickWindow *window, const QString &screenName, QSize content)
{
    QQuickItem *bar = findNamed(window, QStringLiteral("appMenuBar"));
    ASSERT_NE(bar, nullptr);
    // A bar without height would let the comparisons below pass without showing anything.
    ASSERT_GT(bar->height(), 0);
    // For instance, content of 400 × 520 under a bar 30 high asks for a window of 400 × 550.
    const QSize expected(content.width(), content.height() + qRound(bar->height()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == expected; }, 2000))
        << window->width() << " × " << window->height() << " for a bar of " << bar->height();
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->size());
    EXPECT_EQ(window->maximumSize(), window->size());
    QQuickItem *screen = findNamed(window, screenName);
    ASSERT_NE(screen, nullptr);
    // Mapped to scene coordinates, so that the edges of the screen, the bar and the window can be
    // compared directly.
    const QRectF shown = screen->mapRectToScene(QRectF(0, 0, screen->width(), screen->height()));
    // The screen's top touches the bar's bottom and its bottom touches the window's, leaving
    // neither overlap nor gap.
    EXPECT_EQ(shown.top(), bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).bottom());
    EXPECT_EQ(shown.bottom(), window->height());
    EXPECT_EQ(shown.size(), QSizeF(content));
}

TEST_F(QuorvelAppTest, IntroductionThenLoginThenTheMainWindowAndBackAtLogout)
{
    QStringList warnings;
    QuorvelApp &app = makeApp();
    QQuickWindow *window = showRootWindow(app, &warnings);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Quorvel"));
    // The introduction fixes the window at its own size.
    expectBelowTheMenuBar(window, QStringLiteral("onboardingView"), QSize(400, 520));

    // The introduction takes two presses. The button is looked up for each, and the login must not
    // be there before the second.
    for (int press = 0; press < 2; ++press) {
        QQuickItem *button = findNamed(window, QStringLiteral("onboardingButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(findNamed(window, QStringLiteral("loginWindow")), nullptr);
        // Clicks at mid-width, 22 below the button's top edge, in scene coordinates.
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, 22)).toPoint());
    }
    ASSERT_TRUE(waitUntil([&] { return findNamed(window, QStringLiteral("loginWindow")) != nullptr; }));
    // The introduction is gone with its nodes: a screen reader walking the hidden ones too meets
    // none of them under the login screen.
    EXPECT_EQ(findNamed(window, QStringLiteral("onboardingButton")), nullptr);
    QStringList told;
    // Unlike the walk in the lock test, this one does not stop at invisible nodes.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (!node)
            return;
        told << node->text(QAccessible::Name);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    // The login's own text must be among the names, which proves that the walk went through the
    // new screen before the absence of the old text is checked.
    EXPECT_TRUE(told.contains(QStringLiteral("扫码登录"))) << told.join(u',').toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("开始使用"))) << told.join(u',').toStdString();
    EXPECT_EQ(findNamed(window, QStringLiteral("mainSidebar")), nullptr);
    // The login screen fixes the window at its size.
    expectBelowTheMenuBar(window, QStringLiteral("loginWindow"), QSize(460, 560));
    ASSERT_NE(app.loginWindowModel(), nullptr);
    LoginViewModel *login = app.loginWindowModel()->model();

    // A wrong password shows the service's text; the demo account's signs in.
    login->consent()->setAgreedToTerms(true);
    login->password()->setAccount(QStringLiteral("demo"));
    login->password()->setPassword(QStringLiteral("wrong"));
    platform::runSync(login->password()->passwordLogin(), std::chrono::seconds(10));
    EXPECT_FALSE(login->errorMessageText().isEmpty());
    // Emptied so that the message of the refused attempt is gone before the second one starts on
    // the same model.
    login->clearErrorMessage();
    login->password()->setPassword(QStringLiteral("demo-password"));
    platform::runSync(login->password()->passwordLogin(), std::chrono::seconds(10));
    ASSERT_TRUE(waitUntil([&] { return findNamed(window, QStringLiteral("mainSidebar")) != nullptr; }));
    EXPECT_EQ(findNamed(window, QStringLiteral("loginWindow")), nullptr);
    // The login's state goes with its screen, so the `login` pointer above must not be used from
    // here on.
    EXPECT_EQ(app.loginWindowModel(), nullptr);
    // The limits of the fixed login size have to give way to the main window's own minimum width.
    EXPECT_TRUE(waitUntil([&] { return window->minimumWidth() >= 1000; }));
    ASSERT_NE(app.mainWindowModel(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return app.mainWindowModel()->screens().accountModel()->hasUser(); }));

    app.environment().logout(false);
    ASSERT_TRUE(waitUntil([&] {
        return findNamed(window, QStringLiteral("loginWindow")) != nullptr && !findNamed(window, QStringLiteral("mainSidebar"));
    }));
    // The two models take turns: after the logout the main window's is gone and a new one exists
    // for the login.
    EXPECT_EQ(app.mainWindowModel(), nullptr);
    EXPECT_NE(app.loginWindowModel(), nullptr);
    // Covers everything since the engine was made, including both changes of screen, where
    // bindings may outlive what they read.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// A sign-in that ends in the two-step card: the card (a window of its own) goes with the login
// screens, and none of its bindings reads the login's state once that state is gone.
TEST_F(QuorvelAppTest, ATwoStepSignInEndsItsCardWithoutAWarning)
{
    QStringList warnings;
    QuorvelApp &app = makeApp();
    QQuickWindow *window = showRootWindow(app, &warnings);
    ASSERT_NE(window, nullptr);
    app.completeOnboarding();
    ASSERT_TRUE(waitUntil([&] { return findNamed(window, QStringLiteral("loginWindow")) != nullptr; }));
    LoginViewModel *login = app.loginWindowModel()->model();
    login->consent()->setAgreedToTerms(true);
    // An account for which the right password is not enough: the call returns with the two-step
    // state shown and no session.
    login->password()->setAccount(QStringLiteral("twostep"));
    login->password()->setPassword(QStringLiteral("two-step-password"));
    platform::runSync(login->password()->passwordLogin(), std::chrono::seconds(10));
    ASSERT_TRUE(login->twoStep()->showTwoStep());
    // Looks through all top-level windows of the process, because the card is not part of the root
    // window's item tree.
    const auto cardShown = [] {
        for (QWindow *shown : QGuiApplication::topLevelWindows())
            if (auto *quick = qobject_cast<QQuickWindow *>(shown); quick && quick->isVisible()
                && findNamed(quick, QStringLiteral("twoStepCodeField")))
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(cardShown)) << "the two-step card shows";

    // The code is sent with a ticket of the captcha page, as its button would post it.
    const QByteArray ticket = service().testControl("POST", QStringLiteral("captcha.zarn.example"),
                                                    QStringLiteral("/__test/captcha/ticket"));
    platform::runSync(login->twoStep()->sendTwoStepCode(
                          QString::fromStdString(nlohmann::json::parse(ticket.toStdString())["ticket"].get<std::string>())),
                      std::chrono::seconds(10));
    // The service keeps the messages it would have sent; the code is read from there.
    const auto outbox = nlohmann::json::parse(
        service().testControl("GET", QStringLiteral("passportapi.zarn.example"), QStringLiteral("/__test/passport/sms")).toStdString());
    QString code;
    // Other kinds of message are skipped, and as the loop runs on to the end, the last matching
    // code is the one used.
    for (const auto &entry : outbox)
        if (entry["tpl"] == "login_from_two_step")
            code = QString::fromStdString(entry["code"].get<std::string>());
    ASSERT_FALSE(code.isEmpty());
    login->twoStep()->setTwoStepCode(code);
    // Starts the submission without waiting for it; the wait for the sidebar shows that it
    // succeeded. The `login` pointer is not used afterwards.
    login->twoStep()->runSubmitTwoStep();
    ASSERT_TRUE(waitUntil([&] { return findNamed(window, QStringLiteral("mainSidebar")) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return !cardShown(); }));
    // Leaves time for late binding updates, which could still add a warning, before the list is
    // checked.
    settle(20);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// The program ends once its loop has returned: a wait the main window's state still has then
// must end within the shutdown's own turns of the loop, else it stays suspended for good.
TEST_F(QuorvelAppTest, ShutdownDropsTheWindowStatesWhileTheLoopStillTurns)
{
    QuorvelApp &app = makeApp();
    QQuickWindow *window = showRootWindow(app);
    ASSERT_NE(window, nullptr);
    signInAsDemo(app, window);
    // Turns null when the model is destroyed, which is how its end is seen below.
    QPointer<MainWindowModel> main = app.mainWindowModel();
    ASSERT_TRUE(main);
    // Needed for the zero further down to mean anything: there has to be a wait that the shutdown
    // can end.
    ASSERT_GT(m_clock->pendingSleepers(), 0) << "the main window's timers wait on the clock";

    // No loop turns are given between this call and the checks, so all of it has to be done on
    // return. TearDown calls shutdown once more, so a second call has to be harmless.
    app.shutdown();
    EXPECT_FALSE(main);
    EXPECT_EQ(app.mainWindowModel(), nullptr);
    EXPECT_EQ(findNamed(window, QStringLiteral("mainSidebar")), nullptr) << "the views let go first";
    EXPECT_EQ(m_clock->pendingSleepers(), 0);
    // A session change after the shutdown makes no new state.
    app.environment().logout(false);
    settle(20);
    EXPECT_EQ(app.loginWindowModel(), nullptr);
    EXPECT_EQ(app.mainWindowModel(), nullptr);
}

TEST_F(QuorvelAppTest, TheIntroductionAndTheLoginFollowTheAppearanceChoice)
{
    AppearancePreference &preference = AppearancePreference::shared();
    const QString before = preference.appearance();
    // The preference is shared by the process; the guard puts it back even when an ASSERT ends the
    // test early.
    const auto restore = qScopeGuard([&] { preference.setAppearance(before); });
    // Chosen before the app is made, so the introduction has to come up dark and not merely turn
    // dark later.
    preference.setAppearance(QStringLiteral("dark"));
    QuorvelApp &app = makeApp();
    QQuickWindow *window = showRootWindow(app);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Colors::scheme(window), ColorScheme::dark) << "the introduction";
    preference.setAppearance(QStringLiteral("light"));
    // Checked without a wait: the scheme has to follow the preference within the call that changes
    // it.
    EXPECT_EQ(Colors::scheme(window), ColorScheme::light);

    app.completeOnboarding();
    ASSERT_TRUE(waitUntil([&] { return findNamed(window, QStringLiteral("loginWindow")) != nullptr; }));
    EXPECT_EQ(Colors::scheme(window), ColorScheme::light);
    preference.setAppearance(QStringLiteral("dark"));
    EXPECT_EQ(Colors::scheme(window), ColorScheme::dark) << "the login screen";
    const QImage image = window->grabWindow();
    // The scheme has to reach the drawn picture as well; this pixel lies in the menu bar.
    EXPECT_EQ(image.pixelColor(2, 2).name(), QColor(Palette::windowBackground.resolve(ColorScheme::dark)).name());
}

TEST_F(QuorvelAppTest, TheIntroductionAndTheLoginTabsShowWholeInEveryVariant)
{
    QuorvelApp &app = makeApp();
    QQuickWindow *window = showRootWindow(app);
    ASSERT_NE(window, nullptr);
    // The size is checked in each variant because a larger text makes the bar taller, while the
    // screen below it must keep 400 × 520.
    writeVariants(window, QStringLiteral("RootWindow-onboarding"), [&] {
        expectBelowTheMenuBar(window, QStringLiteral("onboardingView"), QSize(400, 520));
    });
    app.completeOnboarding();
    ASSERT_TRUE(waitUntil([&] { return findNamed(window, QStringLiteral("loginWindow")) != nullptr; }));
    LoginWindowModel *login = app.loginWindowModel();
    ASSERT_NE(login, nullptr);
    for (const QString &tab : LoginWindowModel::tabs()) {
        login->setTabRaw(tab);
        // The tab's number goes into the name, so the pictures of one tab do not overwrite those
        // of another.
        writeVariants(window, QStringLiteral("RootWindow-login-%1").arg(int(login->tab())), [&] {
            expectBelowTheMenuBar(window, QStringLiteral("loginWindow"), QSize(460, 560));
            // The consent line is on screen below the scrolled forms, whatever the text size.
            QQuickItem *screen = findNamed(window, QStringLiteral("loginWindow"));
            QQuickItem *consent = findNamed(window, QStringLiteral("agreementSlot"));
            ASSERT_NE(consent, nullptr);
            const QRectF line = consent->mapRectToScene(QRectF(0, 0, consent->width(), consent->height()));
            const QRectF view = screen->mapRectToScene(QRectF(0, 0, screen->width(), screen->height()));
            // A line collapsed to no height could lie inside the screen and still show nothing.
            EXPECT_GT(line.height(), 0);
            EXPECT_TRUE(view.contains(line)) << "consent line at " << line.y() << "+" << line.height() << " in "
                                             << view.y() << "+" << view.height();
        });
    }
}

// The all-files workspace at the window's first size with one, three and four panes, the layout
// popover and a search result: every row keeps room for its name (fixed columns give way in
// narrow panes), and nothing runs off the window.
TEST_F(QuorvelAppTest, TheFilesWorkspaceInOneThreeAndFourPanes)
{
    QuorvelApp &app = makeApp();
    QQuickWindow *window = showRootWindow(app);
    ASSERT_NE(window, nullptr);
    signInAsDemo(app, window);
    ASSERT_NE(app.mainWindowModel(), nullptr);
    FilesWorkspaceModel *workspace = app.mainWindowModel()->screens().filesWorkspace();
    // A pane counts as loaded when it has a model, is not loading and lists at least one item. The
    // folders shown must therefore not be empty, or the wait runs out.
    const auto panesLoaded = [&] {
        for (int i = 0; i < workspace->paneCount(); ++i) {
            auto *pane = qobject_cast<FilesViewModel *>(workspace->paneModel(i));
            if (!pane || pane->isLoading() || pane->items().isEmpty())
                return false;
        }
        return true;
    };
    // The shown items that match, in the whole window.
    const auto shown = [&](const std::function<bool(QQuickItem *)> &matches) {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // A hidden item ends the branch, so nothing below it is collected.
            if (!item->isVisible())
                return;
            if (matches(item))
                found << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        // Starts at the content item and also finds items that lie beyond the window's edge; where
        // that matters, callers compare positions themselves.
        walk(window->contentItem());
        return found;
    };
    const auto namesHaveRoom = [&] {
        const auto names = shown([](QQuickItem *item) { return item->objectName() == QLatin1String("rowNameColumn"); });
        // Without this, a missing column would pass, since the loop below would have nothing to
        // check.
        EXPECT_FALSE(names.isEmpty());
        for (QQuickItem *name : names)
            EXPECT_GE(name->width(), 160);
        // The pager's total stays whole inside its pane's bar.
        const auto counts = shown([](QQuickItem *item) { return item->objectName() == QLatin1String("pagerCount"); });
        EXPECT_FALSE(counts.isEmpty());
        for (QQuickItem *count : counts) {
            // Climbs from the count to the pager bar that holds it. The class name is compared by
            // its beginning because QML adds a suffix of its own to the names of its types.
            QQuickItem *bar = count->parentItem();
            while (bar && !QString::fromLatin1(bar->metaObject()->className()).startsWith(QLatin1String("FilesPagerBar")))
                bar = bar->parentItem();
            ASSERT_NE(bar, nullptr);
            const QRectF shownRect = count->mapRectToScene(QRectF(0, 0, count->width(), count->height()));
            const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            // Half a pixel of leeway for fractional positions from the layout.
            EXPECT_LE(shownRect.right(), barRect.right() + 0.5) << count->property("text").toString().toStdString();
        }
    };
    for (const char *layout : {"single", "columns3", "columns4"}) {
        SCOPED_TRACE(layout);
        workspace->setLayout(QString::fromLatin1(layout));
        // A new layout brings panes that load on their own, so nothing is measured before all of
        // them have rows.
        ASSERT_TRUE(waitUntil(panesLoaded));
        writeVariants(window, QStringLiteral("MainWindow-panes-%1").arg(QLatin1String(layout)), namesHaveRoom);
    }

    // Back to one pane, so that exactly one layout button is shown and the first in the list is
    // the right one.
    workspace->setLayout(QStringLiteral("single"));
    ASSERT_TRUE(waitUntil(panesLoaded));
    const auto layoutButtons = shown([](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("FilesPaneLayoutButton"));
    });
    ASSERT_EQ(layoutButtons.size(), 1);
    // Opens the popover through the button's property, without a click, and it stays open through
    // all the variants.
    layoutButtons.first()->setProperty("show", true);
    writeVariants(window, QStringLiteral("MainWindow-layoutPopover"), [&] {
        // The window's area in scene coordinates, which start at its top left corner; the choices
        // are mapped to the same system.
        const QRectF bounds(QPointF(0, 0), QSizeF(window->size()));
        const auto choices = shown([](QQuickItem *item) { return item->objectName().startsWith(QLatin1String("layoutChoice_")); });
        EXPECT_EQ(choices.size(), 12);
        for (QQuickItem *choice : choices)
            EXPECT_TRUE(bounds.contains(choice->mapRectToScene(QRectF(0, 0, choice->width(), choice->height()))))
                << choice->objectName().toStdString();
    });
    // Closed again, or the popover would cover the search pictures.
    layoutButtons.first()->setProperty("show", false);

    auto *pane = qobject_cast<FilesViewModel *>(workspace->paneModel(0));
    ASSERT_NE(pane, nullptr);
    pane->search()->setSearchText(QStringLiteral("file"));
    pane->search()->submitSearch();
    // All three conditions matter: before the search starts, the pane is not loading and still
    // lists the folder's own items.
    ASSERT_TRUE(waitUntil([&] { return pane->search()->isSearchResult() && !pane->isLoading() && !pane->items().isEmpty(); }));
    writeVariants(window, QStringLiteral("MainWindow-search"), [&] {
        // A Text sets `truncated` when it had to cut its content, so a highlighted name has to be
        // shown in full in each variant.
        for (QQuickItem *marked : shown([](QQuickItem *item) { return item->objectName() == QLatin1String("rowNameHighlighted"); }))
            EXPECT_FALSE(marked->property("truncated").toBool());
    });
}

} // namespace
} // namespace quorvel::test

// The in-app web window over the stand-in's pages in real web views under Xvfb: the session's
// cookies on the first request, placement over the main window, one main web window at a time,
// script pop-ups (sized, titled and closed by their pages), file inputs answered by the file
// chooser, and Quorvel.userProfileDidChange on every close; a screen's request reaching the
// windows the environment holds. (The stand-in's route is set up for this binary in
// WebProfileTest.cpp.)
#include "tests/app/harness/WindowNames.h"
#include "tests/app/AppEnvironmentFixture.h"

#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/FileChooser.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/SignalLog.h"
#include "tests/support/StandInService.h"

#include <QQuickItem>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::AppWebWindowController;
using quorvel::FileChooser;
using quorvel::FileChooserRequest;
using quorvel::WebProfile;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;
using quorvel::test::StandInService;

namespace {

constexpr int kWait = 15000;

// Answers the page's file input with the files given (none: the user cancelled).
class ScriptedFileChooser final : public FileChooser {
public:
    ScriptedFileChooser(std::optional<QList<QUrl>> answer, std::vector<FileChooserRequest> &asked)
        : m_answer(std::move(answer)), m_asked(asked)
    {
    }
    QCoro::Task<std::optional<QList<QUrl>>> choose(FileChooserRequest request, platform::CancelToken) override
    {
        m_asked.push_back(request);
        co_return m_answer;
    }

private:
    std::optional<QList<QUrl>> m_answer;
    std::vector<FileChooserRequest> &m_asked;
};

class AppWebWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandInService::shared().reset();
        ScreenOptions options;
        options.size = QSize(1000, 700);
        ASSERT_NE(h.loadQml("import QtQuick\nItem {}", {}, options), nullptr);
        h.window()->setPosition(40, 30);
        h.settle();
        QObject::connect(&m_events, &quorvel::AppEvents::userProfileChanged, &m_events,
                         [this] { m_closes.push_back(m_windows.open()); });
        AppWebWindowController::setBrowserOpener([this](const QUrl &url) { m_opened.append(url); });
    }
    void TearDown() override
    {
        for (AppWebWindowController *popup : m_windows.popups())
            popup->window()->close();
        if (m_windows.open())
            m_windows.open()->window()->close();
        h.settle();
        AppWebWindowController::setBrowserOpener({});
        WebProfile::shared().removeAllCookies();
    }

    static bool loaded(AppWebWindowController *controller)
    {
        QObject *view = controller ? controller->webView() : nullptr;
        return view && !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100
               && !view->property("url").toUrl().isEmpty();
    }
    static void waitLoaded(AppWebWindowController *controller)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(controller); }, kWait));
    }
    static void run(AppWebWindowController *controller, const QString &script)
    {
        ASSERT_TRUE(controller && controller->webView());
        QMetaObject::invokeMethod(controller->webView(), "runJavaScript", Q_ARG(QString, script));
    }
    static QUrl page(const QString &path) { return QUrl(QStringLiteral("https://www.zarn.example") + path); }

    ScreenHarness h;
    quorvel::AppEvents m_events;
    quorvel::AppWebWindows m_windows{m_events, czk::ServiceHosts()};
    std::vector<AppWebWindowController *> m_closes; // open() as each close was announced
    QList<QUrl> m_opened;
};

} // namespace

TEST_F(AppWebWindowTest, ThePageIsSignedInOverTheMainWindowAndANewWindowReplacesTheOldOneFirst)
{
    const auto cookies = StandInService::shared().signIn();
    m_windows.show(QStringLiteral("帮助"), page(QStringLiteral("/life/help")), cookies);
    AppWebWindowController *first = m_windows.open();
    ASSERT_NE(first, nullptr);
    waitLoaded(first);

    const auto requests = StandInService::shared().requestsTo(QStringLiteral("/life/help"));
    ASSERT_FALSE(requests.empty());
    for (const auto &[name, value] : cookies)
        EXPECT_TRUE(requests.front().header("Cookie").contains((name + QLatin1Char('=') + value).toUtf8())) << name.toStdString();
    QQuickWindow *window = first->window();
    EXPECT_EQ(window->geometry(), h.window()->geometry()) << "over the main window";
    EXPECT_EQ(window->minimumSize(), QSize(900, 600));
    // The page's own title "帮助中心" does not replace the one given.
    EXPECT_EQ(window->title(), QStringLiteral("帮助"));
    EXPECT_EQ(first->webView()->property("title").toString(), QStringLiteral("帮助中心"));
    EXPECT_TRUE(m_closes.empty());
    // The page fills a window of its own below the toolbar, so it reports its places from there.
    QQuickWindow *pageWindow = ScreenHarness::pageWindowOverItsArea(window, QStringLiteral("AppWebPageWindow"));
    ASSERT_NE(pageWindow, nullptr);
    EXPECT_EQ(qobject_cast<QQuickItem *>(first->webView())->window(), pageWindow);
    EXPECT_EQ(pageWindow->y(), window->y() + 38);

    first->openInBrowser();
    EXPECT_EQ(m_opened, QList<QUrl>{page(QStringLiteral("/life/help"))});
    first->reloadPage();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return StandInService::shared().requestsTo(QStringLiteral("/life/help")).size() == 2; }, kWait));
    EXPECT_TRUE(StandInService::shared().requestsTo(QStringLiteral("/life/help")).back().header("Cookie").contains("UID="));

    m_windows.show(QStringLiteral("联系我们"), page(QStringLiteral("/life/help/contact")), {});
    ASSERT_EQ(m_closes.size(), 1u) << "the old window closed (and said so) before the new one opened";
    EXPECT_EQ(m_closes.front(), nullptr);
    EXPECT_FALSE(window->isVisible());
    AppWebWindowController *second = m_windows.open();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    waitLoaded(second);
    EXPECT_EQ(second->window()->title(), QStringLiteral("联系我们"));

    second->window()->close();
    EXPECT_EQ(m_closes.size(), 2u);
    EXPECT_EQ(m_windows.open(), nullptr);

    // No main window to cover: 1180 × 680 in the middle of the screen.
    h.window()->hide();
    m_windows.show(QStringLiteral("帮助"), page(QStringLiteral("/life/help")), {});
    QQuickWindow *alone = m_windows.open()->window();
    EXPECT_EQ(alone->size(), QSize(1180, 680));
    const QPoint offCentre = alone->geometry().center() - alone->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);
}

// The page lies in a window of its own: the keys go there when the web window takes them with
// nothing in it focused, and by Tab past the toolbar's last button; Tab past the page's end gives
// them back to the toolbar.
TEST_F(AppWebWindowTest, TheKeysGoIntoThePageAndBackToTheToolbar)
{
    m_windows.show(QStringLiteral("帮助"), page(QStringLiteral("/__test/web/scheme")), {});
    AppWebWindowController *controller = m_windows.open();
    waitLoaded(controller);
    QQuickWindow *window = controller->window();
    QQuickWindow *pageWindow = ScreenHarness::pageWindowOverItsArea(window, QStringLiteral("AppWebPageWindow"));
    ASSERT_NE(pageWindow, nullptr);
    auto *web = qobject_cast<QQuickItem *>(controller->webView());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == pageWindow && web->hasActiveFocus(); }, kWait))
        << "the page has the keys once the window opens";

    auto *reload = window->findChild<QQuickItem *>(QStringLiteral("web.reload"));
    auto *browser = window->findChild<QQuickItem *>(QStringLiteral("web.openInBrowser"));
    ASSERT_TRUE(reload && browser);
    window->requestActivate();
    reload->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window; }, kWait));
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(browser->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == pageWindow && web->hasActiveFocus(); }, kWait))
        << "Tab past the toolbar goes into the page";

    // The page has nothing to take the keys: Tab leaves it, and the toolbar's first button has them.
    QTest::keyClick(pageWindow, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window && reload->hasActiveFocus(); }, kWait))
        << "Tab past the page goes back to the toolbar";
}

TEST_F(AppWebWindowTest, PagePopUpsAreSizedAndTitledByTheirPageAndCloseByScript)
{
    m_windows.show(QStringLiteral("打开弹窗"), page(QStringLiteral("/__test/web/opener")), {});
    AppWebWindowController *opener = m_windows.open();
    waitLoaded(opener);

    run(opener, QStringLiteral("openPopup(500, 400)"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_windows.popups().size() == 1; }, kWait));
    AppWebWindowController *popup = m_windows.popups().front();
    EXPECT_TRUE(popup->isPopup());
    EXPECT_FALSE(popup->pageURL().has_value());
    waitLoaded(popup);
    QQuickWindow *popupWindow = popup->window();
    EXPECT_EQ(popupWindow->size(), QSize(500, 400));
    const QPoint offCentre = popupWindow->geometry().center() - opener->window()->geometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centred over its opener";
    EXPECT_EQ(popupWindow->minimumSize(), QSize(480, 360));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupWindow->title() == QStringLiteral("弹出页面"); }, kWait));
    run(popup, QStringLiteral("retitle('新标题')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupWindow->title() == QStringLiteral("新标题"); }, kWait));

    // The page closes its pop-up: that window goes (and says so); the main one stays.
    run(popup, QStringLiteral("closeSelf()"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_windows.popups().isEmpty(); }, kWait));
    EXPECT_EQ(m_closes.size(), 1u);
    EXPECT_EQ(m_windows.open(), opener);
    EXPECT_EQ(opener->window()->title(), QStringLiteral("打开弹窗"));

    // No size from the page: 1000 × 700; a pop-up outlives the replaced main window.
    run(opener, QStringLiteral("openPopup()"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_windows.popups().size() == 1; }, kWait));
    AppWebWindowController *unsized = m_windows.popups().front();
    EXPECT_EQ(unsized->window()->size(), QSize(1000, 700));
    opener->window()->close();
    EXPECT_EQ(m_windows.popups().size(), 1);
    EXPECT_EQ(m_closes.size(), 2u);
}

TEST_F(AppWebWindowTest, AFileInputIsAnsweredByTheFileChooserAndACancelHandsNothing)
{
    std::vector<FileChooserRequest> asked;
    QTemporaryDir dir;
    for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.txt")}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    std::optional<QList<QUrl>> answer = QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.txt"))),
                         QUrl::fromLocalFile(dir.filePath(QStringLiteral("b.txt")))};
    m_windows.setFileChooserFactory([&](QQuickWindow *) {
        return std::make_unique<ScriptedFileChooser>(answer, asked);
    });

    m_windows.show(QStringLiteral("files"), page(QStringLiteral("/__test/web/files?multiple=1")), {});
    AppWebWindowController *controller = m_windows.open();
    waitLoaded(controller);
    // The page lies in a window of its own below the toolbar.
    QQuickWindow *window = ScreenHarness::pageWindowOverItsArea(controller->window(), QStringLiteral("AppWebPageWindow"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QPoint inside(window->width() / 2, window->height() / 2);
    QTest::mouseClick(window, Qt::LeftButton, {}, inside);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->webView()->property("title").toString() == QStringLiteral("a.txt|b.txt"); },
                                kWait));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().mode, FileChooserRequest::Mode::openFiles);

    // Cancelled: the page gets no files (Chromium empties the input, as a cancelled choice does).
    answer.reset();
    QTest::mouseClick(window, Qt::LeftButton, {}, inside);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->webView()->property("title").toString().contains(QStringLiteral("a.txt")); },
                                kWait));
    EXPECT_FALSE(controller->webView()->property("title").toString().contains(QStringLiteral("|")));
}

// What a screen asks of its destinations opens in the windows the environment holds, and their
// close is announced on the program's events.
class ShellWebWindowsTest : public quorvel::test::AppEnvironmentTest {};

TEST_F(ShellWebWindowsTest, AScreensPageOpensInTheEnvironmentsWindowsAndItsCloseIsTheProgramsEvent)
{
    makeEnvironment();
    quorvel::test::SignalLog closes(&env().events(), &quorvel::AppEvents::userProfileChanged);
    env().screenServices().destinations.openWebPage(QStringLiteral("帮助"),
                                                    QUrl(QStringLiteral("https://www.zarn.example/life/help")), {});
    AppWebWindowController *opened = env().webWindows().open();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(quorvel::test::namesInEachLanguage(*opened->window()), QStringList({"帮助", "Help", "說明"}));
    opened->window()->close();
    EXPECT_EQ(closes.size(), 1u);
    EXPECT_EQ(env().webWindows().open(), nullptr);
}

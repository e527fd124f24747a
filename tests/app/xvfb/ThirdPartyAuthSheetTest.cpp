// The provider authorisation sheet and the information sheet over the stand-in's pages in real
// web views under Xvfb: the callback read once by either path (a refused navigation or the
// address of a failed load), in upper case, for the wrong provider or without a code; the grey
// cookie on the first request and nothing left for the next sheet; a page that does not load;
// the callback never handed to the desktop and no query string in the log; each page in a window
// of its own over the place below its sheet's heading. (The stand-in's route
// is set up for this binary in WebProfileTest.cpp.)
#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/login/ThirdPartyAuthCoordinator.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "platform/log/Logger.h"
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"

#include <QDesktopServices>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::AppWebWindowController;
using quorvel::SheetHost;
using quorvel::ThirdPartyAuthCoordinator;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;
using quorvel::test::ScriptedAnswer;
using quorvel::test::StandInService;

namespace {

// Upper limit in milliseconds for each qWaitFor below. A wait ends as soon as its condition holds,
// so a large value only costs time when a test fails.
constexpr int kWait = 15000;
// Host under which page variants and scripted failures are set. It has to match the host written
// out in authorizeURL, or the sheet would load a page that the test did not prepare.
const QString kPassport = QStringLiteral("passportapi.zarn.example");
// The values go to the sheet as its provider property and also index the list of names in the
// first test, so their order matters there: alipay = 2 picks the third name.
enum Provider { wechat = 0, qq = 1, alipay = 2 };

// Stands in for the desktop's handler of the callback scheme: nothing may reach it.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // setUrlHandler finds this by the name "open" through the meta-object, so it must stay an
    // invokable slot with this name, and the class needs Q_OBJECT.
    void open(const QUrl &url) { opened.append(url); }
};

// Holds one sheet at a time. ended(), credential() and expectOnce() read the spies that present()
// creates, so present() has to come first; the checks in TearDown then apply to each test of the
// fixture.
class ThirdPartyAuthSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandInService::shared().reset();
        QDesktopServices::setUrlHandler(QStringLiteral("quorvel"), &desktop, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("QUORVEL"), &desktop, "open");
    }
    void TearDown() override
    {
        // The message is built only when the check fails, so constFirst() is not reached on an
        // empty list.
        EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.constFirst().toString().toStdString();
        // Handlers are registered for the whole process, while desktop goes away with this test.
        QDesktopServices::unsetUrlHandler(QStringLiteral("quorvel"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("QUORVEL"));
        for (const QString &line : log.messages(quorvel::AppLog::kThirdPartyAuthCategory)) {
            EXPECT_FALSE(line.contains(QLatin1Char('?'))
                         && !line.contains(QStringLiteral(" ?")) && !line.endsWith(QLatin1Char('?')))
                << "a query string in the log: " << line.toStdString();
            // This text is also the tail of "auth_code=", so both spellings of the parameter used
            // in these tests are caught.
            EXPECT_FALSE(line.contains(QStringLiteral("code="))) << line.toStdString();
        }
    }
    // The next visits of the authorisation page answer this way.
    static void pageVariant(const QByteArray &json)
    {
        // Has to run before present(), which starts the load, and after any reset() in the same
        // test.
        StandInService::shared().testControl("POST", kPassport, QStringLiteral("/__test/thirdparty/page"), json);
    }
    static QUrl authorizeURL(const QString &provider)
    {
        // The provider's name becomes the last part of the path, which requestsTo() is later asked
        // for. The query is there on each load, so a log line that quotes the full address fails
        // in TearDown.
        return QUrl(QStringLiteral("https://passportapi.zarn.example/third_party_login/%1?service=desktop").arg(provider));
    }
    // May be called repeatedly in a test. Each call replaces the harness, the sheet, the
    // coordinator and both spies, so counts start again from zero and earlier pointers must not be
    // kept. An empty url gives a sheet whose coordinator is driven by hand.
    void present(int provider, const QUrl &url, bool gray = false)
    {
        h = std::make_unique<ScreenHarness>();
        sheet = h->load(QUrl(QStringLiteral("qrc:/Quorvel/features/login/ThirdPartyAuthSheet.qml")),
                        {{QStringLiteral("provider"), provider},
                         {QStringLiteral("url"), url},
                         {QStringLiteral("grayEnvironment"), gray},
                         {QStringLiteral("serviceDomain"), czk::ServiceHosts().serviceDomain},
                         {QStringLiteral("mainSite"), czk::ServiceHosts().mainSite}});
        ASSERT_NE(sheet, nullptr);
        // The signals are declared in QML, so there is no C++ member to point to and the string
        // form is needed; an untyped QML argument arrives as QVariant.
        answered = std::make_unique<QSignalSpy>(sheet, SIGNAL(answered(QVariant)));
        cancelled = std::make_unique<QSignalSpy>(sheet, SIGNAL(cancelled()));
        coordinator = sheet->property("coordinator").value<ThirdPartyAuthCoordinator *>();
        ASSERT_NE(coordinator, nullptr);
    }
    bool ended() const { return answered->count() + cancelled->count() > 0; }
    // The first call's first argument. Without an answer the map is empty, so comparing its keys
    // or values fails plainly instead of reading past the list.
    QVariantMap credential() const { return answered->isEmpty() ? QVariantMap() : answered->first().first().toMap(); }
    // Waits a moment more for a second delivery that must not come.
    void expectOnce()
    {
        QTest::qWait(400);
        // The sum is checked, so an answer followed by a cancel fails just as two answers do.
        EXPECT_EQ(answered->count() + cancelled->count(), 1);
    }

    // Members are destroyed in reverse order: the spies, then the harness, and only then the
    // recorder and this capture, which therefore outlast whatever the sheet does while closing.
    platform::LogCapture log;
    DesktopRecorder desktop;
    std::unique_ptr<ScreenHarness> h;
    QQuickItem *sheet = nullptr;
    ThirdPartyAuthCoordinator *coordinator = nullptr;
    std::unique_ptr<QSignalSpy> answered;
    std::unique_ptr<QSignalSpy> cancelled;
};

} // namespace

TEST_F(ThirdPartyAuthSheetTest, TheCallbackByRedirectOrScriptOnceInAnyCase)
{
    struct Case {
        const char *variant;
        int provider;
        // The one key expected in the credential map: "code" for wechat and qq, "authCode" for
        // alipay.
        QString key;
    };
    const Case cases[] = {
        {R"({"mode": "redirect"})", wechat, QStringLiteral("code")},
        {R"({"mode": "redirect", "upper": true})", wechat, QStringLiteral("code")},
        {R"({"mode": "script"})", qq, QStringLiteral("code")},
        // Last: the sheet keeps showing the page that went to the callback, for the screenshots.
        {R"({"mode": "script", "upper": true})", alipay, QStringLiteral("authCode")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        StandInService::shared().reset();
        pageVariant(c.variant);
        const QString raw = QStringList{"wechat", "qq", "alipay"}[c.provider];
        present(c.provider, authorizeURL(raw));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, kWait));
        expectOnce();
        ASSERT_EQ(answered->count(), 1);
        const QVariantMap got = credential();
        EXPECT_EQ(got.keys(), QStringList{c.key});
        // A missing key yields an empty string of size 0, so this also fails when the value is
        // absent.
        EXPECT_EQ(got.value(c.key).toString().size(), 20) << "the stand-in's one-time code";
        EXPECT_TRUE(coordinator->finished());
    }
    // The page fills a window of its own over the place below the divider.
    QQuickWindow *page = ScreenHarness::pageWindowOverItsArea(sheet, QStringLiteral("thirdPartyAuthPageWindow"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(h->require(QStringLiteral("thirdPartyAuthWebView"))->window(), page);
    h->writeVariants(QStringLiteral("ThirdPartyAuthSheet"));
}

TEST_F(ThirdPartyAuthSheetTest, NoCredentialForAnotherProviderOrWithoutACode)
{
    // The first page calls back as qq to a sheet opened for wechat; the second names no code. Each
    // must end the sheet through cancelled.
    for (const char *variant : {R"({"mode": "script", "provider": "qq"})", R"({"mode": "redirect", "code": false})"}) {
        SCOPED_TRACE(variant);
        StandInService::shared().reset();
        pageVariant(variant);
        present(wechat, authorizeURL(QStringLiteral("wechat")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, kWait));
        expectOnce();
        // Together with the total of one from expectOnce(), this also proves that answered stayed
        // at zero.
        EXPECT_EQ(cancelled->count(), 1) << "closes without a credential";
    }
}

TEST_F(ThirdPartyAuthSheetTest, BothPathsDeliverOnceWithoutAWebView)
{
    present(wechat, QUrl());
    const QUrl callback(QStringLiteral("quorvel://third-party-auth?provider=wechat&code=abc"));
    // A code parameter alone does not make a callback: an https address with one is let through
    // and nothing is delivered.
    EXPECT_TRUE(coordinator->navigationAllowed(QUrl(QStringLiteral("https://passportapi.zarn.example/x?code=1"))));
    EXPECT_TRUE(coordinator->navigationAllowed(QUrl())) << "an action without an address";
    EXPECT_FALSE(coordinator->navigationAllowed(QUrl(QStringLiteral("mailto:a@b.example")))) << "no other scheme";
    // The refusal itself delivers the credential, before the call returns, so the count is checked
    // without a wait.
    EXPECT_FALSE(coordinator->navigationAllowed(callback));
    ASSERT_EQ(answered->count(), 1);
    EXPECT_EQ(credential(), (QVariantMap{{QStringLiteral("code"), QStringLiteral("abc")}}));
    EXPECT_FALSE(coordinator->navigationAllowed(callback)) << "refused, and nothing delivered";
    // The same callback arriving by the other path after delivery must add nothing; the count
    // below is still one.
    coordinator->loadFailed(callback, 1, -301);
    EXPECT_TRUE(coordinator->navigationAllowed(QUrl(QStringLiteral("https://passportapi.zarn.example/"))));
    EXPECT_EQ(answered->count(), 1);

    // A new sheet, because the first coordinator has already delivered. Its spies start from zero.
    present(alipay, QUrl());
    coordinator->loadFailed(QUrl(QStringLiteral("https://passportapi.zarn.example/down")), 2, -105);
    EXPECT_FALSE(ended()) << "another failure is only logged";
    // QUrl lowers the case of scheme and host, so this still matches. The address names no
    // provider and is accepted, and its auth_code is returned under authCode.
    coordinator->loadFailed(QUrl(QStringLiteral("Quorvel://Third-Party-Auth?auth_code=xyz")), 1, -301);
    coordinator->loadFailed(QUrl(QStringLiteral("Quorvel://Third-Party-Auth?auth_code=xyz")), 1, -301);
    ASSERT_EQ(answered->count(), 1);
    EXPECT_EQ(credential(), (QVariantMap{{QStringLiteral("authCode"), QStringLiteral("xyz")}}));
    EXPECT_EQ(cancelled->count(), 0);
    // The logged address stops before the query, and the two numbers given to loadFailed appear as
    // "1#-301".
    EXPECT_TRUE(log.contains(QStringLiteral("alipay navFail: quorvel://third-party-auth err=1#-301")));
}

TEST_F(ThirdPartyAuthSheetTest, TheGreyCookieOnTheFirstRequestAndNothingLeftForTheNextSheet)
{
    pageVariant(R"({"mode": "script", "cookie": true})");
    present(qq, authorizeURL(QStringLiteral("qq")), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, kWait));
    auto requests = StandInService::shared().requestsTo(QStringLiteral("/third_party_login/qq"));
    ASSERT_EQ(requests.size(), 1u);
    // An exact match: the grey cookie must be in the store before the first load starts, and no
    // other cookie may go with it.
    EXPECT_EQ(requests.front().header("Cookie"), QByteArray("PLANKTORUS=1"));
    EXPECT_TRUE(log.contains(QStringLiteral("qq didFinish: https://passportapi.zarn.example/third_party_login/qq "
                                            "cookiesZarn=[")));

    // The next sheet starts with an empty store: neither the grey cookie nor the page's own.
    StandInService::shared().reset();
    present(qq, authorizeURL(QStringLiteral("qq")), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, kWait));
    requests = StandInService::shared().requestsTo(QStringLiteral("/third_party_login/qq"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests.front().hasHeader("Cookie")) << requests.front().header("Cookie").toStdString();
}

TEST_F(ThirdPartyAuthSheetTest, APageThatFailsToLoadLeavesTheSheetToItsCloseButton)
{
    // Scripted before the sheet opens, since the load starts with it. The test relies on this
    // answer failing to load although its status is 200.
    StandInService::shared().script(ScriptedAnswer{"GET", QStringLiteral("/third_party_login/wechat"), kPassport, 200,
                                                   {}, {}, {}, {}, true});
    present(wechat, authorizeURL(QStringLiteral("wechat")));
    // A failed load gives neither signal, so the log line is the only thing to wait for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("wechat navFail: https://passportapi")); }, kWait));
    QTest::qWait(200);
    EXPECT_FALSE(ended());
    h->takeWarnings(); // the error page's own console line
    h->click(h->require(QStringLiteral("thirdPartyAuthClose")));
    EXPECT_EQ(cancelled->count(), 1);
    EXPECT_EQ(answered->count(), 0);
    // The window manager's close of the page's window is the close button's.
    QQuickWindow *page = ScreenHarness::pageWindowOverItsArea(sheet, QStringLiteral("thirdPartyAuthPageWindow"));
    ASSERT_NE(page, nullptr);
    page->close();
    // Nothing here removes the sheet after cancelled, so it is still alive and the second way of
    // closing raises the count from 1 to 2.
    EXPECT_EQ(cancelled->count(), 2);
    EXPECT_EQ(answered->count(), 0);
}

TEST_F(ThirdPartyAuthSheetTest, TheInformationSheetLoadsOpensInTheBrowserAndCloses)
{
    QList<QUrl> browser;
    // The opener is shared by the whole process and holds a reference to the local list, so it is
    // cleared at the end of the test.
    AppWebWindowController::setBrowserOpener([&](const QUrl &url) { browser.append(url); });
    ScreenHarness host;
    ScreenOptions options;
    options.size = QSize(460, 560);
    ASSERT_NE(host.loadQml("import QtQuick\nItem {}", {}, options), nullptr);

    struct Case {
        QString title;
        QUrl url;
        bool loads;
    };
    StandInService::shared().script(ScriptedAnswer{"GET", QStringLiteral("/gone.html"), QStringLiteral("www.zarn.example"),
                                                   200, {}, {}, {}, {}, true});
    const Case cases[] = {
        {QStringLiteral("用户服务协议"), QUrl(QStringLiteral("https://www.zarn.example/agreement.html")), true},
        {QStringLiteral("无法登录"), QUrl(QStringLiteral("https://safe.zarn.example/")), true},
        {QStringLiteral("隐私政策"), QUrl(QStringLiteral("https://www.zarn.example/gone.html")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        SheetHost *sheets = SheetHost::of(host.window());
        quorvel::test::Pending<std::optional<QVariant>> answer(
            sheets->present(QUrl(QStringLiteral("qrc:/Quorvel/features/login/InfoPageSheet.qml")),
                            {{QStringLiteral("title"), c.title}, {QStringLiteral("url"), c.url}}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheets->currentSheetWindow() != nullptr; }, kWait));
        QQuickWindow *window = sheets->currentSheetWindow();
        // The sheet keeps its own size although the host window is only 460 by 560.
        EXPECT_EQ(window->size(), QSize(1180, 800));
        QQuickItem *title = ScreenHarness::findItem(window, [](QQuickItem *i) { return i->objectName() == "infoPageTitle"; });
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->property("text").toString(), c.title);
        // The page fills a window of its own over the place below the divider.
        QQuickWindow *page = ScreenHarness::pageWindowOverItsArea(window, QStringLiteral("infoPageWindow"));
        ASSERT_NE(page, nullptr);
        QObject *web = ScreenHarness::findItem(page, [](QQuickItem *i) { return i->objectName() == "infoWebView"; });
        ASSERT_NE(web, nullptr);
        // Loading is also false before a load has begun, so progress must have reached 100 too.
        // The failing page gets there as well, which lets one wait serve all cases.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !web->property("loading").toBool() && web->property("loadProgress").toInt() == 100; },
                                    kWait));
        if (c.loads)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !web->property("title").toString().isEmpty(); }, kWait));
        else
            host.takeWarnings(); // the error page's own console line

        // Emits the button's clicked signal directly, so the button's place on screen and the
        // pointer play no part.
        auto press = [&](const char *name) {
            QQuickItem *button = ScreenHarness::findItem(window, [&](QQuickItem *i) { return i->objectName() == name; });
            ASSERT_NE(button, nullptr);
            QMetaObject::invokeMethod(button, "clicked");
        };
        press("infoPageOpenInBrowser");
        EXPECT_EQ(browser.last(), c.url);
        EXPECT_FALSE(answer.done()) << "the sheet stays";
        // The window manager's close of the page's window is the close button's.
        if (c.loads)
            press("infoPageClose");
        else
            page->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.done(); }, kWait));
        EXPECT_FALSE(answer.value().has_value()) << "closing answers nothing";
    }
    // One address for each case: closing, by either way, opened nothing further.
    EXPECT_EQ(browser.size(), 3);
    AppWebWindowController::setBrowserOpener({});
}

#include "ThirdPartyAuthSheetTest.moc"

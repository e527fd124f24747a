// The web views' profile against the stand-in service, in a real web view under Xvfb: pages of
// the service's hosts reach the stand-in (Chromium's host-resolver rules and its test CA), and
// the session's cookies are in the store before the first request.
#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"

#include <QDesktopServices>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::WebProfile;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;
using quorvel::test::StandInService;

namespace {

constexpr int kWait = 15000;

// Chromium reads its switches once, when the process's first web view or profile is made: the
// stand-in's route goes in before any test of this binary runs.
class WebServiceEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        StandInService &service = StandInService::shared();
        service.routeAllHosts();
        WebProfile::configureNetwork(service.route(), service.caFile());
    }
};
[[maybe_unused]] ::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new WebServiceEnvironment);

// Stands in for the desktop's handler of a URL scheme.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class WebProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandInService::shared().reset();
        ScreenOptions options;
        options.size = QSize(480, 320);
        root = h.loadQml(R"(
            import QtQuick
            import QtWebEngine
            import Quorvel
            Item {
                id: root
                property alias address: web.url
                readonly property bool loaded: !web.loading && web.loadProgress === 100
                property var answer: undefined
                function ask(script) {
                    root.answer = undefined
                    web.runJavaScript(script, function (result) { root.answer = result === undefined ? null : result })
                }
                WebEngineView { id: web; anchors.fill: parent; profile: WebProfile.profile }
                ServicePageGuard { web: web }
            })",
                         {}, options);
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override { WebProfile::shared().removeAllCookies(); }

    QVariant ask(const QString &script)
    {
        QMetaObject::invokeMethod(root, "ask", Q_ARG(QVariant, script));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->property("answer").isValid(); }, kWait)) << script.toStdString();
        return root->property("answer");
    }
    void open(const QUrl &url)
    {
        root->setProperty("address", url);
        ASSERT_TRUE(QTest::qWaitFor([&] { return root->property("address").toUrl() == url && root->property("loaded").toBool(); },
                                    kWait))
            << url.toString().toStdString();
    }

    ScreenHarness h;
    QQuickItem *root = nullptr;
};

} // namespace

TEST_F(WebProfileTest, AServicePageIsRequestedWithTheSessionCookiesOnItsFirstRequest)
{
    bool ready = false;
    WebProfile::shared().placeSessionCookies({{QStringLiteral("SEID"), QStringLiteral("s-1")},
                                              {QStringLiteral("UID"), QStringLiteral("305419896")}},
                                             czk::ServiceHosts(), root, [&] {
                                                 ready = true;
                                                 root->setProperty("address", QUrl(QStringLiteral("https://www.zarn.example/__test/echo?x=1")));
                                             });
    EXPECT_TRUE(StandInService::shared().requestsTo(QStringLiteral("/__test/echo")).empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready && root->property("loaded").toBool(); }, kWait));

    const auto requests = StandInService::shared().requestsTo(QStringLiteral("/__test/echo"));
    ASSERT_FALSE(requests.empty());
    const auto &first = requests.front();
    EXPECT_EQ(first.host, QStringLiteral("www.zarn.example"));
    const QByteArray cookie = first.header("Cookie");
    EXPECT_TRUE(cookie.contains("SEID=s-1")) << cookie.toStdString();
    EXPECT_TRUE(cookie.contains("UID=305419896")) << cookie.toStdString();
    // The page got the service's answer (the test CA was accepted for the service's host).
    EXPECT_TRUE(ask(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("www.zarn.example")));
    // HttpOnly: the page's scripts do not see the session.
    EXPECT_FALSE(ask(QStringLiteral("document.cookie")).toString().contains(QStringLiteral("SEID")));
}

TEST_F(WebProfileTest, CookiesGoAtLogoutAndOnlyWebAddressesLoad)
{
    bool ready = false;
    WebProfile::shared().placeSessionCookies({{QStringLiteral("SEID"), QStringLiteral("s-2")}}, czk::ServiceHosts(), root, [&] { ready = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, kWait));
    quorvel::AppEvents events;
    WebProfile::clearCookiesAtLogout(events);
    emit events.userLoggedOut();
    h.settle();
    open(QUrl(QStringLiteral("https://webapi.zarn.example/__test/echo")));
    const auto requests = StandInService::shared().requestsTo(QStringLiteral("/__test/echo"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests.front().hasHeader("Cookie"));

    // A page may not lead the view to another scheme, nor have it handed to the desktop.
    UrlRecorder desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("quorvel"), &desktop, "open");
    const QUrl scheme(QStringLiteral("https://webapi.zarn.example/__test/web/scheme?to=quorvel://quickupload"));
    open(scheme);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ask(QStringLiteral("typeof go")).toString() == QStringLiteral("function"); }, kWait));
    ask(QStringLiteral("go()"));
    QTest::qWait(500);
    QDesktopServices::unsetUrlHandler(QStringLiteral("quorvel"));
    EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.constFirst().toString().toStdString();
    EXPECT_EQ(root->property("address").toUrl(), scheme);
}

#include "WebProfileTest.moc"

// The editor page's click hook in a real web view under Xvfb, on the stand-in's location page,
// whose controls take each shape the hook knows. Clicks are dispatched by script on the element;
// the page counts the clicks that reach its own listener. (The stand-in's route is set up for
// this binary in WebProfileTest.cpp.)
#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/features/preview/DocEditorHook.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::WebProfile;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;
using quorvel::test::StandInService;

namespace {

constexpr int kWait = 15000;

const QUrl kPage(QStringLiteral("https://www.zarn.example/?ct=preview&ac=location&pickcode=pc54741005&ico=docx"));

class DocEditorHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandInService::shared().reset();
        ScreenOptions options;
        options.size = QSize(640, 480);
        root = h.loadQml(R"(
            import QtQuick
            import QtWebChannel
            import QtWebEngine
            import Quorvel
            Item {
                id: root
                readonly property bool loaded: !web.loading && web.loadProgress === 100
                property var answer: undefined
                property int downloads: 0
                property int shares: 0
                property alias hookedPage: hook.pageUrl
                property alias address: web.url
                function ask(script) {
                    root.answer = undefined
                    web.runJavaScript(script, function (result) { root.answer = result === undefined ? null : result })
                }
                DocEditorHook {
                    id: hook
                    web: web
                    shownUrl: web.url
                    onDownloadRequested: root.downloads += 1
                    onShareRequested: root.shares += 1
                }
                WebChannel {
                    id: channel
                    Component.onCompleted: channel.registerObjects({ "docBridge": hook.endpoint })
                }
                WebEngineView {
                    id: web
                    anchors.fill: parent
                    profile: WebProfile.profile
                    webChannel: channel
                }
                ServicePageGuard { web: web }
            })",
                         {}, options);
        ASSERT_NE(root, nullptr);
        const auto cookies = StandInService::shared().signIn();
        bool placed = false;
        WebProfile::shared().placeSessionCookies(cookies, czk::ServiceHosts(), root, [&] { placed = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return placed; }, kWait));
    }
    void TearDown() override { WebProfile::shared().removeAllCookies(); }

    void open(const QUrl &hooked, const QUrl &shown)
    {
        root->setProperty("hookedPage", hooked);
        root->setProperty("address", shown);
        ASSERT_TRUE(QTest::qWaitFor([&] { return root->property("loaded").toBool(); }, kWait));
        // The frame's hook too.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return ask(QStringLiteral("!!(document.getElementById('frame').contentWindow.__docHook"
                                          " && window.webkit)"))
                    .toBool();
            },
            kWait));
    }
    QVariant ask(const QString &script)
    {
        QMetaObject::invokeMethod(root, "ask", Q_ARG(QVariant, script));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->property("answer").isValid(); }, kWait)) << script.toStdString();
        return root->property("answer");
    }
    // Clicks the element and answers the (downloads, shares, clicks the page saw) it caused.
    std::tuple<int, int, int> click(const QString &element)
    {
        const int downloads = root->property("downloads").toInt();
        const int shares = root->property("shares").toInt();
        const int before = ask(QStringLiteral("window.pageClicks")).toInt();
        ask(QStringLiteral("(%1).click(); 0").arg(element));
        // The bridge answers asynchronously; a page click or a message is awaited, a silent
        // outcome is given a moment.
        (void)QTest::qWaitFor(
            [&] {
                return root->property("downloads").toInt() != downloads || root->property("shares").toInt() != shares;
            },
            800);
        return {root->property("downloads").toInt() - downloads, root->property("shares").toInt() - shares,
                ask(QStringLiteral("window.pageClicks")).toInt() - before};
    }

    ScreenHarness h;
    QQuickItem *root = nullptr;
};

QString byId(const char *id) { return QStringLiteral("document.getElementById('%1')").arg(QLatin1String(id)); }

} // namespace

TEST_F(DocEditorHookTest, EachShapeOfControlBecomesItsActionAndUnknownClicksReachThePage)
{
    open(kPage, kPage);
    struct Case {
        QString element;
        std::tuple<int, int, int> outcome; // downloads, shares, clicks the page saw
    };
    const QString frame = QStringLiteral("document.getElementById('frame').contentDocument.getElementById('in-frame')");
    const Case cases[] = {
        {byId("dl-attr"), {1, 0, 0}},     // a download attribute; the link is not followed
        {byId("aria-inner"), {1, 0, 0}},  // the parent's aria-label
        {byId("share-icon"), {0, 1, 0}},  // "SHARE" title, any case
        {byId("text-dl"), {1, 0, 0}},     // a whole text of "下载"
        {byId("up5"), {0, 1, 0}},         // labelled fifth ancestor
        {byId("up6"), {0, 0, 1}},         // sixth: left to the page
        {byId("seven"), {0, 0, 1}},       // seven characters of text are no label
        {frame, {1, 0, 0}},               // a frame of the page's origin
    };
    for (const Case &c : cases)
        EXPECT_EQ(click(c.element), c.outcome) << c.element.toStdString();
    EXPECT_EQ(ask(QStringLiteral("location.href")).toUrl(), kPage) << "no link was followed";
}

TEST_F(DocEditorHookTest, MessagesCountOnlyOnThePagesOwnHostAndOnlyWithTheHooksSecret)
{
    // The view on a host other than the page asked for: the hook runs, its messages are ignored.
    open(QUrl(QStringLiteral("https://life.zarn.example/")), kPage);
    EXPECT_EQ(click(byId("text-dl")), std::make_tuple(0, 0, 0));

    root->setProperty("hookedPage", kPage);
    EXPECT_EQ(click(byId("share-title")), std::make_tuple(0, 1, 0));
    // Other bodies mean nothing.
    ask(QStringLiteral("window.webkit.messageHandlers.docAction.postMessage('open');"
                       " window.webkit.messageHandlers.docAction.postMessage(1); 0"));
    QTest::qWait(800);
    EXPECT_EQ(root->property("downloads").toInt(), 0);
    EXPECT_EQ(root->property("shares").toInt(), 1);
}

TEST(DocToastModelTest, ANewerTextReplacesTheShownOneAndGetsItsOwnFullTime)
{
    quorvel::DocToastModel toast;
    EXPECT_EQ(toast.remainingMs(), -1);
    toast.show(QStringLiteral("一"));
    QTest::qWait(300);
    const int first = toast.remainingMs();
    toast.show(QStringLiteral("二"));
    EXPECT_EQ(toast.text(), QStringLiteral("二"));
    EXPECT_GT(toast.remainingMs(), first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast.text().isEmpty(); }, quorvel::DocToastModel::kShownMs + 2000));
    EXPECT_EQ(toast.remainingMs(), -1);
}

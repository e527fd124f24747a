// The document window in real web views under Xvfb: an office document's location page on the
// stand-in's main site opens in the editor window, signed in, and names the file; a downloaded HTML file is shown without
// running its scripts, without the session's cookies and outside the service's origin, and its
// links go to the browser (http and https only). (The stand-in's route is set up for this
// binary in WebProfileTest.cpp.)
#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/features/preview/DocEditorWindowController.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::AppWebWindowController;
using quorvel::DocEditorWindowController;
using quorvel::FilesOpener;
using quorvel::WebProfile;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;
using quorvel::test::StandInService;

namespace {

constexpr int kWait = 15000;

// A web view of the service's profile: the profile's cookie store answers only once one exists.
constexpr auto kProfileView = "import QtQuick\nimport QtWebEngine\nimport Quorvel\n"
                              "Item { WebEngineView { profile: WebProfile.profile } }";

bool loaded(QObject *view)
{
    return view && !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100;
}

class DocumentWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandInService::shared().reset();
        ScreenOptions options;
        options.size = QSize(900, 600);
        ASSERT_NE(h.loadQml(kProfileView, {}, options), nullptr);
        h.settle();
        AppWebWindowController::setBrowserOpener([this](const QUrl &url) { m_opened.append(url); });
    }
    void TearDown() override
    {
        if (QQuickWindow *window = DocEditorWindowController::htmlWindow())
            window->close();
        if (m_documents.open())
            m_documents.open()->window()->close();
        h.settle();
        AppWebWindowController::setBrowserOpener({});
        WebProfile::shared().removeAllCookies();
    }

    ScreenHarness h;
    DocEditorWindowController::Slot m_documents;
    QList<QUrl> m_opened;
};

} // namespace

TEST_F(DocumentWindowTest, AnOfficeDocumentsLocationPageNamesTheFileForTheSignedInAccount)
{
    czk::FileItem item;
    item.id = QStringLiteral("9007199254741005");
    item.name = QStringLiteral("计划.docx");
    item.ext = QStringLiteral("DOCX");
    item.pickCode = QStringLiteral("pc54741005");
    const std::optional<QUrl> url =
        FilesOpener::locationURL(item, FilesOpener::LocationUse::view, QStringLiteral("www.zarn.example"));
    ASSERT_TRUE(url);
    // The editor window, signed in with the session's cookies.
    bool placed = false;
    WebProfile::shared().placeSessionCookies(StandInService::shared().signIn(), czk::ServiceHosts(), h.window(), [&] { placed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return placed; }, kWait));
    DocEditorWindowController::open(m_documents, std::nullopt, item, quorvel::UiText::verbatim(item.name), *url, std::nullopt);
    DocEditorWindowController *controller = m_documents.open();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(controller->webView()); }, kWait));
    EXPECT_EQ(controller->webView()->property("title").toString(), QStringLiteral("计划.docx"));
    const auto requests = StandInService::shared().requestsTo(QStringLiteral("/"));
    const auto page = std::find_if(requests.begin(), requests.end(), [](const auto &request) {
        return request.queryItems().value(QStringLiteral("ac")) == QLatin1String("location");
    });
    ASSERT_NE(page, requests.end());
    const auto query = page->queryItems();
    EXPECT_EQ(query.value(QStringLiteral("pickcode")), QStringLiteral("pc54741005"));
    EXPECT_EQ(query.value(QStringLiteral("ico")), QStringLiteral("docx"));
    EXPECT_TRUE(page->header("Cookie").contains("UID="));
}

TEST_F(DocumentWindowTest, AnHTMLFileRunsNoScriptHasNoServiceOriginAndSendsItsLinksToTheBrowser)
{
    const QString html = QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>shown</title></head>"
        "<body style=\"margin:0\">"
        "<a href=\"https://www.zarn.example/life/help/contact\" style=\"display:block;height:200px\">out</a>"
        "<a href=\"file:///etc/passwd\" style=\"display:block;height:200px\">file</a>"
        "<script>document.title = 'ran'; new Image().src = 'https://www.zarn.example/life/help?probe=script';</script>"
        "</body></html>");
    czk::FileItem item;
    item.name = QStringLiteral("page.html");
    DocEditorWindowController::open(m_documents, std::nullopt, item, quorvel::UiText::verbatim(item.name), QUrl(QStringLiteral("https://www.zarn.example/")), html);
    QQuickWindow *window = DocEditorWindowController::htmlWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("page.html"));
    auto *view = window->property("webView").value<QObject *>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(view); }, kWait));

    EXPECT_EQ(view->property("title").toString(), QStringLiteral("shown")) << "the script did not run";
    EXPECT_EQ(view->property("url").toUrl().scheme(), QStringLiteral("data")) << "no origin of the service";
    auto *profile = view->property("profile").value<QObject *>();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->property("offTheRecord").toBool()) << "a fresh profile: no cookies of the session";
    EXPECT_NE(profile, WebProfile::shared().profileObject());
    QTest::qWait(300);
    EXPECT_TRUE(StandInService::shared().requestsTo(QStringLiteral("/life/help")).empty());

    // The first link goes to the browser; the page stays.
    window->requestActivate();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(40, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_opened.isEmpty(); }, kWait));
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://www.zarn.example/life/help/contact"))});
    // A file link goes nowhere.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(40, 300));
    QTest::qWait(500);
    EXPECT_EQ(m_opened.size(), 1);
    EXPECT_EQ(view->property("url").toUrl().scheme(), QStringLiteral("data"));

    // Closed as by its title bar, the window goes with its page.
    const QPointer<QQuickWindow> closing(window);
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, kWait));
    EXPECT_EQ(DocEditorWindowController::htmlWindow(), nullptr);
}

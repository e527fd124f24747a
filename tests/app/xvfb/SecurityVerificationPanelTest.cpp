// An account-risk answer (code 911) to a request, driven through the panel as the program shows
// it: the captcha page in its own window on every desktop, the page's ticket to the unlock call,
// then the request sent once more. The stand-in's route and CA are set for the whole binary
// (WebProfileTest.cpp).
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/RequestThrottle.h"
#include "CoreZarnKit/api/SessionStorage.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "Quorvel/shell/app/APIClientHooks.h"
#include "Quorvel/features/security/SecurityVerificationPanel.h"
#include "Quorvel/foundation/ui/DesktopWindows.h"
#include "tests/app/harness/WindowNames.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::DesktopWindows;
using quorvel::SecurityVerificationPanel;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;
using quorvel::test::StandInService;

namespace {

constexpr int kWait = 15000;
const QString kPath = QStringLiteral("/files/riskcheck");

QQuickWindow *panelWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QStringLiteral("securityVerificationWindow") && window->isVisible())
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

} // namespace

TEST(SecurityVerificationPanel, A911AnswerIsPassedInThePanelThenTheRequestGoesOnceMore)
{
    auto &service = StandInService::shared();
    service.reset();
    service.routeAllHosts();
    service.scriptJson(kPath, R"({"state": false, "errno": 911, "code": 911,
                                  "data": {"url": "https://captcha.zarn.example/verify"}})");
    service.scriptJson(kPath, R"({"state": true, "errno": 0, "data": {"after": "unlock"}})");

    czk::ClientInfo info;
    info.deviceId = QStringLiteral("0123456789abcdef0123456789abcdef");
    czk::APIClient client(std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>()), info,
                          czk::RequestThrottle::makeDefault());
    SecurityVerificationPanel panel;
    quorvel::AppEvents events;
    quorvel::installAPIClientHooks(client, events, &panel);

    // The main window's loader of the panel.
    ScreenHarness h;
    ScreenOptions options;
    options.size = QSize(900, 600);
    ASSERT_NE(h.loadQml(R"(
import QtQuick
import Quorvel
Item {
    id: main
    required property SecurityVerificationPanel panel
    Loader {
        active: main.panel.presented
        sourceComponent: SecurityVerificationWindow {
            panel: main.panel
            reference: main.Window.window
        }
    }
})",
                        {{QStringLiteral("panel"), QVariant::fromValue(&panel)}}, options),
              nullptr);

    std::optional<QByteArray> body;
    [](czk::APIClient *c, QString url, std::optional<QByteArray> *out) -> QCoro::Task<void> {
        *out = co_await c->requestData(czk::Endpoint::get(url));
    }(&client, QStringLiteral("https://webapi.zarn.example") + kPath, &body);

    ASSERT_TRUE(QTest::qWaitFor([] { return panelWindow() != nullptr; }, kWait)) << "no panel for the 911 answer";
    QQuickWindow *window = panelWindow();
    EXPECT_EQ(DesktopWindows::desktopOf(*window), DesktopWindows::kAllDesktops);
    EXPECT_EQ(quorvel::test::namesInEachLanguage(*window), QStringList({"安全验证", "Security Verification", "安全驗證"}));
    EXPECT_TRUE(window->flags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    EXPECT_EQ(panel.url(), QUrl(QStringLiteral("https://captcha.zarn.example/?ac=ali_captcha&client=os_mac")));

    // The page is up once its layout script has reported a height; then the user passes it.
    QQuickItem *sheet = ScreenHarness::findItem(window, [](QQuickItem *item) { return item->property("bridge").isValid(); });
    ASSERT_NE(sheet, nullptr);
    // The page fills a window of its own over the sheet, kept on top as the panel is.
    auto *pageWindow = sheet->findChild<QQuickWindow *>(QStringLiteral("captchaPageWindow"));
    auto *web = sheet->findChild<QQuickItem *>(QStringLiteral("captchaWebView"));
    ASSERT_NE(pageWindow, nullptr);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->window(), pageWindow);
    EXPECT_EQ(pageWindow->transientParent(), window);
    EXPECT_TRUE(pageWindow->flags().testFlag(Qt::WindowStaysOnTopHint));
    QObject *bridge = sheet->property("bridge").value<QObject *>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge->property("contentHeight").toDouble() != 328; }, kWait));
    // Below the sheet's heading and divider, inside the panel's edge, whatever the panel's height
    // and place have become.
    const auto pageArea = [&] {
        const int content = bridge->property("contentHeight").toInt();
        const int above = sheet->property("totalHeight").toInt() - content;
        return QRect(window->position() + QPoint(1, 1 + above), QSize(window->width() - 2, content));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageWindow->isVisible() && pageWindow->geometry() == pageArea(); }, kWait))
        << "the page's window stands beside the sheet's page area";
    const QString picture = QStringLiteral(QUORVEL_SCREENSHOT_DIR "/security-verification-panel.png");
    QDir().mkpath(QFileInfo(picture).path());
    QImage shown = window->grabWindow();
    {
        QPainter painter(&shown);
        painter.drawImage(QPointF(pageWindow->position() - window->position()), pageWindow->grabWindow());
    }
    EXPECT_TRUE(shown.save(picture));
    QMetaObject::invokeMethod(web, "runJavaScript",
                              Q_ARG(QString, QStringLiteral("document.getElementById('captcha-pass').click()")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return body.has_value(); }, kWait));
    EXPECT_TRUE(body->contains("unlock")) << body->constData();
    EXPECT_FALSE(panel.isPresented());
    EXPECT_TRUE(QTest::qWaitFor([] { return panelWindow() == nullptr; }, kWait)) << "the panel stays after its answer";

    const auto unlocks = service.requestsTo(QStringLiteral("/user/ali_captcha"));
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_TRUE(unlocks[0].formItems().value(QStringLiteral("verify")).startsWith(QStringLiteral("cv-")));
    const auto sent = service.requestsTo(kPath);
    ASSERT_EQ(sent.size(), 2u) << "the request and one resend";
    EXPECT_LT(unlocks[0].id, sent[1].id) << "resent before the unlock";
    // The client logs the challenge as an error; anything else said while shown is a fault.
    for (const QString &warning : h.takeWarnings())
        EXPECT_TRUE(warning.contains(QStringLiteral("账号风控 911"))) << warning.toStdString();
}

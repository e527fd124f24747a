// The share agreement sheet on the stand-in's agreement page (the static-resource host) in a
// real web view: it keeps its 720 × 560 whatever the page holds, shows the page in a window of its
// own over the place below the divider, and its close symbol cancels; a page that fails leaves the
// sheet closable, by the window manager's close of the page's window too. The stand-in's route and
// CA are set for the whole binary (WebProfileTest.cpp).
#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace sharelinkcommon = quorvel::sharelinkcommon;
using quorvel::test::ScreenHarness;
using quorvel::test::StandInService;

namespace {

constexpr int kWait = 15000;

TEST(ProtocolWebSheet, ShowsTheAgreementPageAndCloses)
{
    StandInService::shared().reset();
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a failing page" : "the agreement page");
        if (fails)
            StandInService::shared().scriptJson(QStringLiteral("/site/static/plug/public_share/protocol_share.html"), "{}", 1, 500);
        ScreenHarness h;
        QQuickItem *root = h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/sharelink/ProtocolWebSheet.qml")),
                                  {{QStringLiteral("url"), sharelinkcommon::agreementPageUrl(czk::ServiceHosts().staticResources)}});
        ASSERT_NE(root, nullptr);
        QQuickItem *web = h.require(QStringLiteral("protocolWebView"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !web->property("loading").toBool() && web->property("loadProgress").toInt() == 100; },
                                    kWait));
        EXPECT_EQ(root->size(), QSizeF(720, 560));
        QQuickWindow *page = ScreenHarness::pageWindowOverItsArea(root, QStringLiteral("protocolPageWindow"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(web->window(), page);
        if (!fails) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return web->property("title").toString() == QStringLiteral("Quorvel用户分享服务协议"); },
                                        kWait));
            QTest::qWait(300);
            h.writeVariants(QStringLiteral("ProtocolWebSheet"), {}, {QStringLiteral("zh-Hans")});
        }
        QSignalSpy cancelled(root, SIGNAL(cancelled()));
        if (fails)
            page->close();
        else
            h.click(h.require(QStringLiteral("protocolClose")));
        EXPECT_EQ(cancelled.count(), 1);
    }
}

} // namespace

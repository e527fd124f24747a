// The captcha sheet on the stand-in's captcha page in a real web view: the page's messages reach
// the sheet through the bridge, the ticket is delivered once, failed attempts are ignored, the
// layout reports are clamped, a foreign frame is not heard and the close button answers none; the
// page lies in a window of its own over the sheet's page area, and Tab takes the keys into it and out.
// The stand-in's route and CA are set for the whole binary (WebProfileTest.cpp).
#include "Quorvel/foundation/components/captcha/CaptchaSheetModel.h"
#include "Quorvel/foundation/ui/ItemTypes.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using quorvel::CaptchaSheetModel;
using quorvel::test::ScreenHarness;
using quorvel::test::StandInService;

namespace {

constexpr int kWait = 15000;
const QString kPage = QStringLiteral("https://captcha.zarn.example/?ac=ali_captcha&client=os_mac");

class CaptchaSheetTest : public ::testing::Test {
protected:
    void load(const QString &url)
    {
        StandInService::shared().reset();
        root = h.load(QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/captcha/CaptchaSheet.qml")), {{QStringLiteral("url"), QUrl(url)}});
        ASSERT_NE(root, nullptr);
        bridge = root->property("bridge").value<CaptchaSheetModel *>();
        ASSERT_NE(bridge, nullptr);
        answered = std::make_unique<QSignalSpy>(root, SIGNAL(answered(QVariant)));
        cancelled = std::make_unique<QSignalSpy>(root, SIGNAL(cancelled()));
        // The layout script's first report says the page, its scripts and the bridge are up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bridge->contentHeight() != 328; }, kWait));
    }
    void run(const QString &script)
    {
        QMetaObject::invokeMethod(h.require(QStringLiteral("captchaWebView")), "runJavaScript", Q_ARG(QString, script));
    }
    void click(const QString &id) { run(QStringLiteral("document.getElementById('%1').click()").arg(id)); }
    void popupHeight(int pixels)
    {
        run(QStringLiteral("document.getElementById('aliyunCaptcha-window-popup').style.height = '%1px'").arg(pixels));
    }

    ScreenHarness h;
    QQuickItem *root = nullptr;
    CaptchaSheetModel *bridge = nullptr;
    std::unique_ptr<QSignalSpy> answered;
    std::unique_ptr<QSignalSpy> cancelled;
};

} // namespace

TEST_F(CaptchaSheetTest, TheTicketOnceFailedAttemptsIgnoredHeightsClamped)
{
    load(kPage);
    EXPECT_EQ(bridge->contentHeight(), 280 + 32) << "the pop-up's height and the allowance";
    EXPECT_EQ(root->height(), root->property("totalHeight").toDouble());
    // The page fills a window of its own over the place below the divider, and follows its height.
    ASSERT_NE(ScreenHarness::pageWindowOverItsArea(root, QStringLiteral("captchaPageWindow")), nullptr);
    h.writeVariants(QStringLiteral("CaptchaSheet"));

    popupHeight(100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bridge->contentHeight() == 240; }, kWait));
    popupHeight(1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bridge->contentHeight() == 640; }, kWait));
    EXPECT_NE(ScreenHarness::pageWindowOverItsArea(root, QStringLiteral("captchaPageWindow")), nullptr);

    click(QStringLiteral("captcha-fail"));
    click(QStringLiteral("captcha-empty"));
    QTest::qWait(300);
    EXPECT_EQ(answered->count(), 0);
    click(QStringLiteral("captcha-pass-json"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered->count() == 1; }, kWait));
    const QString ticket = answered->first().first().toString();
    EXPECT_TRUE(ticket.startsWith(QStringLiteral("cv-")));
    click(QStringLiteral("captcha-pass"));
    QTest::qWait(300);
    EXPECT_EQ(answered->count(), 1) << "one ticket per sheet";
}

TEST_F(CaptchaSheetTest, AForeignFrameIsNotHeardAndCloseAnswersNone)
{
    load(kPage + QStringLiteral("&frame=1"));
    QTest::qWait(1500);
    EXPECT_EQ(answered->count(), 0) << "the frame of another host posted on load";
    h.click(h.require(QStringLiteral("captchaClose")));
    EXPECT_EQ(cancelled->count(), 1);
    EXPECT_EQ(answered->count(), 0);
}

// The page is a stop of the sheet's Tab chain: Tab from the close button hands the keys to the
// page, and keys going on past the page's end come back to the close button, where they stay until
// the next Tab takes them into the page again.
TEST_F(CaptchaSheetTest, TabTakesTheKeysIntoThePageAndBackOut)
{
    load(kPage);
    QQuickWindow *page = ScreenHarness::pageWindowOverItsArea(root, QStringLiteral("captchaPageWindow"));
    ASSERT_NE(page, nullptr);
    QQuickItem *close = h.require(QStringLiteral("captchaClose"));
    QQuickItem *web = h.require(QStringLiteral("captchaWebView"));
    const auto keysOnClose = [&] { return h.window()->isActive() && close->hasActiveFocus(); };
    const auto keysInPage = [&] { return page->isActive() && web->hasActiveFocus(); };

    h.window()->requestActivate();
    close->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor(keysOnClose, kWait));

    h.key(Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor(keysInPage, kWait)) << "Tab from the close button leaves the page out";

    // Where Chromium hands the keys on past the page's last control: the next stop of the page's
    // window after the view.
    // Read in the window's order of items, the view's own left out (the page's surface inside it
    // is of a class no call of ours may touch: ItemTypes); the chain goes round past the last.
    QList<QQuickItem *> before;
    QList<QQuickItem *> after;
    bool passed = false;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item == web) {
            passed = true;
            return;
        }
        if (item->isVisible() && item->activeFocusOnTab())
            (passed ? after : before) << item;
        for (QQuickItem *child : quorvel::ItemTypes::childItems(item))
            walk(child);
    };
    walk(page->contentItem());
    QQuickItem *pastTheEnd = !after.isEmpty() ? after.first() : (!before.isEmpty() ? before.first() : nullptr);
    ASSERT_NE(pastTheEnd, nullptr);
    ASSERT_EQ(pastTheEnd->window(), page);
    pastTheEnd->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor(keysOnClose, kWait)) << "the keys past the page's end";
    h.settle();
    EXPECT_TRUE(keysOnClose()) << "the keys went back into the page by themselves";

    h.key(Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor(keysInPage, kWait)) << "the page takes the keys again";
    EXPECT_EQ(answered->count(), 0);
    EXPECT_EQ(cancelled->count(), 0);
}

// The purchase centre's window: one window whatever the openings, its frame from the main
// window's, the close path's notifications once, signing out with the checkout open, and a
// window closed while an order's status query is on the wire, and the lock hiding it.
#include "tests/app/purchase/PurchaseCenterFixture.h"

#include "Quorvel/shell/app/LockedWindows.h"
#include "Quorvel/features/purchase/PurchaseCenterWindowController.h"
#include "Quorvel/features/purchase/PurchasePayment.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/WindowKind.h"
#include "tests/support/WaitUntil.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using czk::PurchaseTab;
using Controller = PurchaseCenterWindowController;

// Every test opens the purchase centre through one slot, m_windows, and reads the outcome from
// that slot, from the window and from m_posted. The last collects a word for each profile or space
// event in the order they arrive, so one list comparison checks number and order together.
class PurchaseCenterWindowTest : public PurchaseCenterTest {
protected:
    void SetUp() override
    {
        PurchaseCenterTest::SetUp();
        AppEvents &events = env().events();
        // m_receiver is the context object of both connections, so destroying it in TearDown
        // disconnects the lambdas, which write to this fixture.
        QObject::connect(&events, &AppEvents::userProfileChanged, m_receiver.get(), [this] { m_posted << "profile"; });
        QObject::connect(&events, &AppEvents::spaceUsageChanged, m_receiver.get(), [this] { m_posted << "space"; });
    }
    void TearDown() override
    {
        // Tests that closed the window themselves leave the slot empty, hence the check.
        if (m_windows.open())
            m_windows.open()->close();
        // A closed window is deleted only once the event loop turns, so it gets that turn before
        // the main window and the base's environment go.
        settle(10);
        m_receiver.reset();
        m_main.reset();
        PurchaseCenterTest::TearDown();
    }
    // A main window of that frame on screen.
    void showMainWindow(const QRect &frame)
    {
        m_main = std::make_unique<QQuickWindow>();
        m_main->setGeometry(frame);
        m_main->show();
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return m_main->isVisible(); }));
    }
    // Calls the same static show() for a first opening and for a repeated one, then takes the
    // controller out of the slot. The reference is good until the controller is deleted, which
    // happens in the event loop after close().
    Controller &open(PurchaseTab tab)
    {
        Controller::show(m_windows, tab, {env().screenServices(), env().notifications()});
        // gtest's ASSERT macros need a function that returns void, so this one can only record the
        // failure.
        EXPECT_TRUE(m_windows.open());
        return *m_windows.open();
    }

    Controller::Slot m_windows;
    std::unique_ptr<QQuickWindow> m_main;
    std::unique_ptr<QObject> m_receiver = std::make_unique<QObject>();
    QStringList m_posted;
};

TEST_F(PurchaseCenterWindowTest, OneWindowOnTheLastTabAskedFor)
{
    Controller &first = open(PurchaseTab::vip);
    QQuickWindow *window = first.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(windowKind(window), WindowKind::purchaseCenter);
    EXPECT_FALSE(isEligibleMainWindow(window)) << "never the main window";
    EXPECT_EQ(window->title(), QStringLiteral("购买VIP"));
    // Its title is in the interface's language, also after a change while it shows.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(window->title(), czk::AppLanguageBundle::localized(QStringLiteral("购买VIP")));
    // Without this the line above would also pass if the text had no translation and came back
    // unchanged.
    EXPECT_NE(window->title(), QStringLiteral("购买VIP"));
    // The language is not the window's own setting and the other tests compare Chinese titles, so
    // it is put back here.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(window->minimumSize(), QSize(1040, 680));
    ASSERT_TRUE(waitUntil([&] { return first.model()->catalogue().catalog().has_value(); }));

    Controller &second = open(PurchaseTab::space);
    // The same address means that show() reused the controller; the tab asked for reaches the
    // existing model instead.
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.window(), window);
    EXPECT_EQ(first.model()->catalogue().activeTab(), PurchaseTab::space);
    open(PurchaseTab::vip);
    EXPECT_EQ(first.model()->catalogue().activeTab(), PurchaseTab::vip);
    // Asking again for an open window is not a close, so neither event is posted.
    EXPECT_TRUE(m_posted.isEmpty());
}

TEST_F(PurchaseCenterWindowTest, FrameFollowsTheMainWindowWhenItIsBigEnough)
{
    // With no main window the frame is 1200 by 820 at the origin. One of at least the minimum
    // size, 1040 by 680, is copied whole. If either side is too small, only its top left corner is
    // kept: 1000 is under 1040, and 679 misses 680 by one.
    EXPECT_EQ(Controller::initialFrame(std::nullopt), QRect(0, 0, 1200, 820));
    EXPECT_EQ(Controller::initialFrame(QRect(100, 80, 1440, 900)), QRect(100, 80, 1440, 900));
    EXPECT_EQ(Controller::initialFrame(QRect(100, 80, 1000, 900)), QRect(100, 80, 1200, 820));
    EXPECT_EQ(Controller::initialFrame(QRect(100, 80, 1440, 679)), QRect(100, 80, 1200, 820));

    showMainWindow(QRect(100, 80, 1440, 900));
    EXPECT_EQ(open(PurchaseTab::vip).window()->geometry(), QRect(100, 80, 1440, 900));
    // The window has to go before the second half: an opening that found it still there would
    // reuse it, with the frame it already has.
    m_windows.open()->close();
    settle(10);
    ASSERT_FALSE(m_windows.open());

    m_main->setGeometry(QRect(100, 80, 1000, 900));
    EXPECT_EQ(open(PurchaseTab::vip).window()->geometry(), QRect(100, 80, 1200, 820));
}

TEST_F(PurchaseCenterWindowTest, ClosingPostsTheTwoNoticesOnce)
{
    Controller &controller = open(PurchaseTab::vip);
    QPointer<QQuickWindow> window = controller.window();
    controller.close();
    // The controller still exists here because its deletion waits for the event loop; the second
    // call must find it already closed and post nothing.
    controller.close();
    EXPECT_EQ(m_posted, (QStringList{"profile", "space"}));
    EXPECT_FALSE(m_windows.open());
    settle(10);
    EXPECT_FALSE(window) << "the window goes with its controller";

    // The next opening starts over with a new model.
    Controller &next = open(PurchaseTab::odq);
    EXPECT_EQ(next.model()->catalogue().activeTab(), PurchaseTab::odq);
}

TEST_F(PurchaseCenterWindowTest, TheLockHidesTheWindowAndTheUnlockGivesItBackOnItsTab)
{
    Controller &controller = open(PurchaseTab::space);
    // QPointers turn null when their objects are destroyed, which tells a hidden window from a
    // deleted one.
    QPointer<Controller> alive = &controller;
    QPointer<QQuickWindow> window = controller.window();
    ASSERT_TRUE(
        waitUntil([&] { return window->isVisible() && controller.model()->catalogue().catalog().has_value(); }));
    LockedWindows lock(QStringLiteral("mainWindow"), QStringLiteral("appLockLayer"));

    lock.setLocked(true);
    settle(10);
    ASSERT_TRUE(alive && window) << "the lock closed the purchase centre";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_windows.open(), alive.data());
    EXPECT_TRUE(m_posted.isEmpty()) << "a hidden window is not a closed one";

    lock.setLocked(false);
    settle(10);
    ASSERT_TRUE(alive && window);
    EXPECT_TRUE(window->isVisible());
    // The window is on the space tab, and its title is the same as on the VIP tab.
    EXPECT_EQ(window->title(), QStringLiteral("购买VIP"));
    EXPECT_EQ(controller.model()->catalogue().activeTab(), PurchaseTab::space);

    // Closed by the window manager's button, it closes as before.
    QCloseEvent close;
    // sendEvent delivers the event before it returns, so the close can be checked at once, without
    // a settle.
    QGuiApplication::sendEvent(window, &close);
    EXPECT_EQ(m_posted, (QStringList{"profile", "space"}));
    EXPECT_FALSE(m_windows.open());
}

TEST_F(PurchaseCenterWindowTest, SigningOutWithTheCheckoutOpenShutsDownAndCloses)
{
    Controller &controller = open(PurchaseTab::vip);
    PurchaseCenterModel *model = controller.model();
    // A catalogue can be present while a load is still running, so both are waited for before the
    // checkout begins.
    ASSERT_TRUE(waitUntil([&] { return model->catalogue().catalog().has_value() && !model->catalogue().isLoading(); }));
    model->beginCheckout();
    ASSERT_EQ(model->phase().kind, PurchaseCenterModel::Phase::confirming);
    QPointer<QQuickWindow> window = controller.window();

    // The signal is handled during the emit. The model is read right after it, before the event
    // loop can delete it along with the controller.
    emit env().events().userLoggedOut();
    EXPECT_EQ(model->phase().kind, PurchaseCenterModel::Phase::browsing) << "shut down before it closes";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_posted.size(), 2);
    EXPECT_FALSE(m_windows.open());
    settle(10);
    emit env().events().userLoggedOut();
    EXPECT_EQ(m_posted.size(), 2) << "a closed window hears no more";
}

TEST_F(PurchaseCenterWindowTest, ClosedWhileAStatusQueryIsOnTheWireItPollsNoMore)
{
    Controller &controller = open(PurchaseTab::vip);
    PurchaseCenterModel *model = controller.model();
    ASSERT_TRUE(waitUntil(
        [&] { return model->catalogue().catalog().has_value() && model->membership().walletBalance().has_value(); }));
    settle(10);
    checkout(*model, QStringLiteral("25010101"));
    // The order's first status query is held unanswered: no poll's wait runs when the window closes.
    const QString gate = QStringLiteral("order poll");
    // The answer matches on host, path and query, so it is the order's status query that stops at
    // the gate while the requests before it go through.
    ScriptedAnswer held;
    held.host = QStringLiteral("pay.zarn.example");
    held.path = QStringLiteral("/");
    held.query = {{QStringLiteral("ct"), QStringLiteral("api")}, {QStringLiteral("ac"), QStringLiteral("order_status")}};
    held.json = R"({"state": true, "code": 0, "message": "", "data": {"order_status": 0}})";
    held.gate = gate;
    service().script(held);
    // Counts the status queries in the service's log, whether answered or not, so the held one
    // already counts as 1.
    const auto polls = [&] { return sent(QStringLiteral("/"), QStringLiteral("ac=order_status")); };
    model->payment().confirmPayment();
    ASSERT_TRUE(waitUntil([&] { return model->phase().kind == PurchaseCenterModel::Phase::paying && polls() == 1; }));
    ASSERT_TRUE(model->payment().poller());

    // Its answer, an order still open, is let go in the same turn as the close: it reaches
    // the program before or after the window's controller and model go.
    QPointer<Controller> alive = &controller;
    // No event loop turn lies between these two calls, so the program cannot handle the answer
    // before close() has run.
    controller.close();
    service().openGate(gate);
    ASSERT_TRUE(waitUntil([&] { return !alive; }));
    ASSERT_TRUE(waitUntil([&] {
        const auto asked = requestsTo(QStringLiteral("/"));
        return std::any_of(asked.begin(), asked.end(), [](const LoggedRequest &r) {
            return r.query.contains(QStringLiteral("ac=order_status")) && r.completed;
        });
    })) << "the held answer went out";
    settle(10);
    // Two minutes of the poll's clock: its waits (3 s, then 5 s) and the late re-check (60 s).
    for (int i = 0; i < 120; ++i)
        m_clock->advance(1), settle(2);
    // The condition is never true: this just runs the event loop for 200 ms of real time, so that
    // a stray request could still reach the log.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(polls(), 1u) << "the closed purchase centre went on polling";
}

} // namespace
} // namespace quorvel::test

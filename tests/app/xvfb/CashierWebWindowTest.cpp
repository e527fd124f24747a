// The cashier window in real web views under Xvfb over the stand-in's pay host and a bank's host
// outside the service's domains: the posted form, the session's cookies (on the service's hosts
// only), the one landing redirect, the result page, closing once settled, pop-ups and refused
// schemes. (The stand-in's route is set up for this binary in WebProfileTest.cpp.)
#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/features/purchase/CashierWebWindow.h"
#include "tests/support/StandInService.h"

#include <QUrlQuery>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::CashierWebWindow;
using quorvel::test::ScriptedAnswer;
using quorvel::test::StandInService;

namespace {

// Upper bound in milliseconds for a wait on the web view. QTest::qWaitFor returns as soon as its
// condition holds, so the full 15 seconds are spent only when a test is about to fail.
constexpr int kWait = 15000;
const QString kPay = QStringLiteral("pay.zarn.example");

class CashierWebWindowTest : public ::testing::Test {
protected:
    void SetUp() override { StandInService::shared().reset(); }
    void TearDown() override
    {
        // The window goes while the fixture still lives, because onClosed captures this and writes
        // m_closed. The wait after it turns the event loop, so deferred deletions are handled
        // before the next test starts.
        m_window.reset();
        QTest::qWait(50);
    }

    // The reference returned, like m_window, holds until the next open or TearDown. An empty form
    // loads the address itself; otherwise the names and values are posted to it.
    CashierWebWindow &open(const QUrl &url, const QMap<QString, QString> &form, const std::map<QString, QString> &cookies = {})
    {
        m_window = std::make_unique<CashierWebWindow>(url, form, cookies, QStringLiteral("收银台"),
                                                      czk::ServiceHosts().serviceDomain);
        // Set before show, so a close cannot come before it. It counts instead of setting a flag,
        // so that a second call for the same window shows up.
        m_window->onClosed = [this] { ++m_closed; };
        m_window->show(nullptr);
        return *m_window;
    }
    // Scripts one path on one host. The method is "*", so the same helper serves the posted form
    // and the plain GETs. The charset is appended to every type because the bodies may hold
    // Chinese text.
    static void answer(const QString &path, const QByteArray &body, const QString &host = kPay,
                       std::chrono::milliseconds delay = {}, const QByteArray &type = "application/json")
    {
        ScriptedAnswer a;
        a.method = "*";
        a.path = path;
        a.host = host;
        a.body = body;
        a.headers = {{"Content-Type", type + "; charset=utf-8"}};
        a.delay = delay;
        StandInService::shared().script(a);
    }
    static size_t requests(const QString &path) { return StandInService::shared().requestsTo(path).size(); }
    // False means the time ran out, so callers assert on it before they read the stage or the
    // requests.
    bool waitSettled() { return QTest::qWaitFor([&] { return m_window->flowSettled(); }, kWait); }
    QString title() const { return m_window->window()->title(); }

    std::unique_ptr<CashierWebWindow> m_window;
    int m_closed = 0;
};

} // namespace

TEST_F(CashierWebWindowTest, TheFormIsPostedInOrderOfNamesWithTheSessionsCookiesAndAResultSettles)
{
    const auto cookies = StandInService::shared().signIn();
    answer(QStringLiteral("/order/submit/"), R"({"state": "bad", "msg": "  余额<不足>&  "})");
    // A quote, a backslash and a line break each end or alter a JavaScript string literal when
    // left unescaped, and the form's values travel inside one.
    const QString tricky = QStringLiteral("a\"b\\c\nd");
    // The fields are given as zeta, alpha, mid, but QMap iterates by key, so the body must read
    // alpha, mid, zeta.
    open(QUrl(QStringLiteral("https://pay.zarn.example/order/submit/?dpm=1")),
         {{QStringLiteral("zeta"), tricky}, {QStringLiteral("alpha"), QStringLiteral("1")}, {QStringLiteral("mid"), QStringLiteral("两")}},
         cookies);
    EXPECT_EQ(m_window->window()->geometry().size(), CashierWebWindow::kSize);
    EXPECT_EQ(m_window->window()->minimumSize(), CashierWebWindow::kMinimumSize);
    ASSERT_TRUE(waitSettled());
    const auto posted = StandInService::shared().requestsTo(QStringLiteral("/order/submit/"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].method, QByteArray("POST"));
    EXPECT_TRUE(posted[0].body.startsWith("alpha=1&mid=")) << posted[0].body.toStdString();
    EXPECT_LT(posted[0].body.indexOf("mid="), posted[0].body.indexOf("zeta="));
    // Browsers send a line break in a form value as CR LF, so it is folded back to LF before
    // comparing.
    EXPECT_EQ(posted[0].formItems().value(QStringLiteral("zeta")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), tricky);
    EXPECT_TRUE(posted[0].header("Cookie").contains("UID=")) << "a service host gets the session";
    ASSERT_TRUE(QTest::qWaitFor([&] { return title() == QStringLiteral("支付未完成"); }, kWait));

    // The ampersand has to be escaped before the angle brackets or in the same pass; otherwise "<"
    // would end up as "&amp;lt;".
    const QString page = CashierWebWindow::resultPageHTML(false, QStringLiteral("余额<不足>&"));
    EXPECT_TRUE(page.contains(QStringLiteral("class=\"icon bad\">!</div>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<p>余额&lt;不足&gt;&amp;</p>")));
    EXPECT_TRUE(CashierWebWindow::resultPageHTML(true, std::nullopt).contains(QStringLiteral("icon ok\">\u2713")));
    EXPECT_EQ(CashierWebWindow::formSubmitScript(QUrl(QStringLiteral("https://p.example/")), {{QStringLiteral("b"), QStringLiteral("\"")}}),
              QStringLiteral("(function(){var f=document.createElement('form');f.method='post';f.acceptCharset='utf-8';"
                             "f.action=\"https://p.example/\";var i=document.createElement('input');i.type='hidden';"
                             "i.name=\"b\";i.value=\"\\\"\";f.appendChild(i);document.body.appendChild(f);f.submit();})();"));

    // Settled: closing waits for nothing, and onClosed runs once.
    m_window->closeWhenSettled(20);
    // A second close on a window already asked to close. The count is read without turning the
    // event loop, so onClosed must have run by now, and just once.
    m_window->close();
    EXPECT_EQ(m_closed, 1);
}

TEST_F(CashierWebWindowTest, OneLandingIsFollowedAndAForeignHostGetsNoCookies)
{
    const auto cookies = StandInService::shared().signIn();
    // The two landings spell success differently, as the number 1 here and as true in the next
    // answer. Only the first one's url is loaded, which takes the stage from 1 to 2.
    answer(QStringLiteral("/"), R"({"state": 1, "data": {"url": "https://pay.zarn.example/cashier/land"}})",
           QStringLiteral("cashier.bankgate.example"));
    answer(QStringLiteral("/cashier/land"), R"({"state": true, "data": {"url": "https://pay.zarn.example/cashier/again"}})");
    open(QUrl(QStringLiteral("https://cashier.bankgate.example/?order=7")), {}, cookies);
    EXPECT_EQ(m_window->flowStage(), 1) << "no form: the address itself, at once";
    ASSERT_TRUE(waitSettled());
    EXPECT_EQ(m_window->flowStage(), 2);
    const auto first = StandInService::shared().requestsTo(QStringLiteral("/"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].host, QStringLiteral("cashier.bankgate.example"));
    EXPECT_EQ(first[0].method, QByteArray("GET"));
    EXPECT_FALSE(first[0].header("Cookie").contains("UID=")) << "a bank's page gets none of the session";
    EXPECT_EQ(requests(QStringLiteral("/cashier/land")), 1u);
    // A request that must not happen cannot be awaited, so it is given a moment to show up.
    QTest::qWait(300);
    EXPECT_EQ(requests(QStringLiteral("/cashier/again")), 0u) << "a second landing is neither followed nor shown";
    // Only https pages on the hosts of the service domain handed get the session.
    const struct {
        const char *url;
        const char *domain;
        bool gets;
    } cases[] = {
        {"https://pay.zarn.example/", "zarn.example", true},
        {"https://pay.zarn.example.evil/", "zarn.example", false},
        {"http://pay.zarn.example/", "zarn.example", false},
        {"https://pay.deployment.example/", "deployment.example", true},
        {"https://pay.zarn.example/", "deployment.example", false},
    };
    // The second case contains the service domain but does not end with it, so a plain substring
    // match would wrongly pass. The last two swap only the domain handed in, which shows that it
    // is not fixed in the code.
    for (const auto &c : cases) {
        const auto given = CashierWebWindow::cookiesFor(QUrl(QString::fromLatin1(c.url)), cookies, QString::fromLatin1(c.domain));
        EXPECT_EQ(!given.isEmpty(), c.gets) << c.url << " on " << c.domain;
    }
}

TEST_F(CashierWebWindowTest, ClosingWaitsForTheFlowAtMostTheTimeout)
{
    // The answer takes 8 seconds, far beyond the 0.4 second limits below, so the flow cannot
    // settle first and only the timeout can close the window.
    answer(QStringLiteral("/cashier/slow"), "<html><body>slow</body></html>", kPay, std::chrono::milliseconds(8000),
           "text/html");
    open(QUrl(QStringLiteral("https://pay.zarn.example/cashier/slow")), {});
    m_window->closeWhenSettled(0.4);
    m_window->closeWhenSettled(0.4);
    // 150 ms is well inside the 400 ms limit, so the window must still be open.
    QTest::qWait(150);
    EXPECT_EQ(m_closed, 0);
    // The 3 seconds allowed end before the 8 second answer, so a close seen here comes from the
    // timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_closed > 0; }, 3000));
    // Outlasts the second waiter's 400 ms too, so a close of its own would be counted.
    QTest::qWait(600);
    EXPECT_EQ(m_closed, 1) << "both waiters, one close";
    EXPECT_FALSE(m_window->window()->isVisible());
}

TEST_F(CashierWebWindowTest, PopUpsAreSizedAndOtherSchemesAreRefused)
{
    // The page tries four things: a pop-up with a size, one without, one on a foreign scheme, and
    // a move of its own view to that scheme after 50 ms. Only the first two may leave a window.
    answer(QStringLiteral("/cashier/popups"),
           "<html><head><title>Bank</title></head><body><script>"
           "window.open('https://pay.zarn.example/cashier/popup', 'a', 'width=300,height=200');"
           "window.open('https://pay.zarn.example/cashier/popup', 'b');"
           "window.open('alipays://platformapi/startapp', 'c');"
           "setTimeout(function(){ location.href = 'alipays://platformapi/startapp'; }, 50);"
           "</script>ok</body></html>",
           kPay, {}, "text/html");
    open(QUrl(QStringLiteral("https://pay.zarn.example/cashier/popups")), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->popups().size() == 2; }, kWait));
    QList<QSize> sizes;
    for (CashierWebWindow *popup : m_window->popups())
        sizes.append(popup->window()->size());
    EXPECT_TRUE(sizes.contains(QSize(600, 400))) << "300 × 200 raised to the least";
    EXPECT_TRUE(sizes.contains(QSize(1000, 700))) << "no size asked";
    ASSERT_TRUE(QTest::qWaitFor([&] { return title() == QStringLiteral("Bank"); }, kWait));
    // Longer than the page's 50 ms timer, so the move to the other scheme has been tried before
    // the address is read.
    QTest::qWait(400);
    EXPECT_EQ(m_window->webView()->property("url").toUrl().scheme(), QStringLiteral("https"));
    EXPECT_FALSE(CashierWebWindow::allowsNavigation(QUrl(QStringLiteral("alipays://x")), true));
    // The same data: address is refused with false and allowed with true, so the second argument
    // decides it, while alipays: is refused even with true.
    EXPECT_FALSE(CashierWebWindow::allowsNavigation(QUrl(QStringLiteral("data:text/html,x")), false));
    EXPECT_TRUE(CashierWebWindow::allowsNavigation(QUrl(QStringLiteral("data:text/html,x")), true));

    m_window->close();
    EXPECT_EQ(m_closed, 1);
    // The pop-ups may leave the list only once the event loop has turned. The closed window itself
    // lives on in m_window, so it can still be asked.
    QTest::qWait(50);
    EXPECT_TRUE(m_window->popups().isEmpty()) << "the cashier's pop-ups close with it";
}

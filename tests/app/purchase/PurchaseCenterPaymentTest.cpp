// Payments of the purchase centre model against the stand-in's shop and pay host, one flow per
// test: WeChat's QR code (drawn from the payment text and read back by zbarimg), its countdown,
// the pushes; Alipay's web cashier; the wallet balance and the security key; the refusals before
// an order; login expiry; auto-renew signing; and the late re-check of an order left open.
#include "tests/app/purchase/PurchaseCenterFixture.h"
#include "Quorvel/features/purchase/PurchasePayment.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"

#include "Quorvel/foundation/ui/AppEvents.h"
#include "tests/support/WaitUntil.h"

#include <QProcess>
#include <QTemporaryDir>

using quorvel::PurchaseCenterModel;
using quorvel::PurchaseSecurityKey;
using czk::PurchaseTab;
using quorvel::test::waitUntil;
using Phase = PurchaseCenterModel::Phase;
using PollKind = czk::OrderPollState::Kind;

namespace {

// What zbarimg reads in the picture.
QString decodedQR(const QImage &image)
{
    // The folder and the picture in it are deleted on return; zbarimg has finished reading by
    // then.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("qr.png"));
    if (!image.save(path))
        return {};
    QProcess zbar;
    // With --raw the output is the bare text without the code type in front, and the trimming
    // below removes the line end. If the tool cannot be started the result is empty, so the
    // comparison in the test fails.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    zbar.waitForFinished(10000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

class PurchaseCenterPaymentTest : public quorvel::test::PurchaseCenterTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the events below come from the environment it
        // sets up.
        PurchaseCenterTest::SetUp();
        quorvel::AppEvents &events = env().events();
        // The three handlers write to one list, so the tests can check the order of the events as
        // well as their arrival.
        QObject::connect(&events, &quorvel::AppEvents::userProfileChanged, &m_receiver, [this] { m_posted << "profile"; });
        QObject::connect(&events, &quorvel::AppEvents::spaceUsageChanged, &m_receiver, [this] { m_posted << "space"; });
        QObject::connect(&events, &quorvel::AppEvents::cloudQuotaChanged, &m_receiver, [this] { m_posted << "quota"; });
    }
    // The pre-order forms the shop received, in order.
    std::vector<QMap<QString, QString>> preOrders() const
    {
        std::vector<QMap<QString, QString>> forms;
        for (const auto &r : requestsTo(QStringLiteral("/"))) {
            // The same path also receives the status, discount and catalog questions; ac=payspace
            // marks the pre-orders.
            if (r.query.contains(QStringLiteral("ac=payspace")))
                forms.push_back(r.formItems());
        }
        return forms;
    }
    size_t statusQueries() const { return sent(QStringLiteral("/"), QStringLiteral("order_status")); }
    void pay()
    {
        // Submitting starts within this call, so the flag is checked without a wait. A failed
        // assertion in here ends this helper, not the test that called it.
        model().payment().confirmPayment();
        ASSERT_TRUE(model().payment().isSubmitting());
    }
    bool waitPhase(Phase phase) { return waitUntil([&] { return model().phase().kind == phase; }); }
    // The wallet balance switched on and its discount answered.
    void useBalance()
    {
        model().setUseBalance(true);
        model().coupons().refreshDiscount();
        // Lets the pause before the discount request run out; the answer then arrives in real time
        // and is waited for.
        advance(0.2);
        ASSERT_TRUE(waitUntil([&] { return !model().coupons().discountLoading(); }));
    }

    // The context object of the connections: they end when it is destroyed.
    QObject m_receiver;
    QStringList m_posted;
};

TEST_F(PurchaseCenterPaymentTest, WeChatShowsTheCodeCountsDownAndPaysOnThePushes)
{
    openModel();
    checkout(QStringLiteral("25010101"));
    pay();
    ASSERT_TRUE(waitPhase(Phase::paying));
    EXPECT_FALSE(model().payment().isSubmitting());
    ASSERT_TRUE(model().payment().preOrder());
    const qint64 orderId = model().payment().preOrder()->orderId;
    EXPECT_EQ(preOrders().back().value(QStringLiteral("payment")), QStringLiteral("weixin_ntv"));
    ASSERT_FALSE(model().payment().qr()->image().isNull());
    // The text in the code contains the order's id, so reading the picture back proves that it was
    // drawn for this very order.
    EXPECT_EQ(decodedQR(model().payment().qr()->image()), QStringLiteral("weixin://wxpay/bizpayurl?pr=qv%1").arg(orderId));
    EXPECT_EQ(model().payment().qr()->secondsLeft(), 900);
    EXPECT_EQ(model().payment().paymentStatusText(), QStringLiteral("等待支付…"));
    EXPECT_EQ(model().payment().orderNumberText(), QString::number(orderId));
    ASSERT_TRUE(waitUntil([&] { return statusQueries() >= 1; })) << "a QR code is asked about at once";

    // 600 seconds on, 300 are left and the code is fetched anew.
    const size_t submits = sent(QStringLiteral("/order/submit/"));
    // One second at a time, with turns of the event loop between, so that the countdown and the
    // polls run as they would in real time. The comma makes both calls the loop's body. 900 - 600
    // = 300 s are left at the end.
    for (int i = 0; i < 600; ++i)
        m_clock->advance(1), settle(2);
    // The submit request alone is not enough: the countdown is read only after the new code has
    // been taken over.
    ASSERT_TRUE(waitUntil([&] { return sent(QStringLiteral("/order/submit/")) == submits + 1 && !model().payment().qr()->refreshing(); }));
    EXPECT_EQ(model().payment().qr()->secondsLeft(), 900);
    // Fetching a new code leaves the order and its poll as they were.
    EXPECT_EQ(model().payment().pollState().kind, PollKind::waiting);

    shopControl(QStringLiteral("/__test/shop/scan"), orderId);
    ASSERT_TRUE(waitUntil([&] { return model().payment().qr()->scanned(); }));
    EXPECT_EQ(model().payment().paymentStatusText(), QStringLiteral("已扫码，请在手机上完成支付"));

    // Emptied so that only events caused by this payment are counted, and the query count is noted
    // to show that the push led to a further one.
    m_posted.clear();
    const size_t before = statusQueries();
    shopControl(QStringLiteral("/__test/shop/pay"), orderId);
    ASSERT_TRUE(waitPhase(Phase::paid)) << "the pay push asks at once, without waiting out the poll";
    EXPECT_GT(statusQueries(), before);
    EXPECT_EQ(model().payment().pollState().kind, PollKind::paid);
    EXPECT_EQ(model().payment().paymentStatusText(), QStringLiteral("支付成功"));
    // The events may come after the phase has changed, hence the wait. Only the last three are
    // compared, so events posted before them do not matter.
    ASSERT_TRUE(waitUntil([&] { return m_posted.size() >= 3; }));
    EXPECT_EQ(m_posted.mid(m_posted.size() - 3),
              (QStringList{"profile", "space", "quota"}));

    // Closed after paying: the account typed for someone else is forgotten, nothing re-checked.
    model().targetAccount().setInput(QStringLiteral("13800138000"));
    // Closing a paid order clears the typed account and the pre-order and goes back to browsing.
    model().payment().dismissPayment();
    EXPECT_EQ(model().phase().kind, Phase::browsing);
    EXPECT_EQ(model().targetAccount().input(), QString());
    EXPECT_FALSE(model().payment().preOrder());
}

TEST_F(PurchaseCenterPaymentTest, IHavePaidOnAnUnpaidOrderSaysSoFromAQuerySentAfterThePress)
{
    openModel();
    checkout(QStringLiteral("25010101"));
    pay();
    ASSERT_TRUE(waitPhase(Phase::paying));
    quorvel::PurchasePayment &payment = model().payment();
    const qint64 orderId = payment.preOrder()->orderId;
    // The first query has to be answered, and the poll back in its wait, before the press;
    // otherwise the press would meet a query still under way, which is the second case below.
    ASSERT_TRUE(waitUntil([&] { return statusQueries() == 1 && !payment.pollChecking(); }));
    settle(2);

    // Pressed while the poll waits: asked at once, and the unpaid answer is told.
    payment.checkPaymentNow();
    // The text changes with the press itself, before any answer.
    EXPECT_EQ(payment.paymentStatusText(), QStringLiteral("正在查询支付结果…"));
    ASSERT_TRUE(waitUntil([&] { return payment.checkedUnpaid(); }));
    // The clock has not moved since the press, so the second query cannot come from the poll's
    // interval.
    EXPECT_EQ(statusQueries(), 2u) << "not after the poll's wait";
    EXPECT_EQ(payment.paymentStatusText(), QStringLiteral("支付未完成"));
    // The poll's own next answer keeps it.
    advance(5);
    ASSERT_TRUE(waitUntil([&] { return statusQueries() == 3; }));
    settle(4);
    EXPECT_EQ(payment.paymentStatusText(), QStringLiteral("支付未完成"));

    // Pressed while a query is out: that query's answer is older than the press and answers
    // nothing; the one sent after it does.
    const auto heldStatus = [](const QString &gate) {
        // Matches only status queries and keeps the answer back until its gate is opened, so the
        // test decides when each answer arrives relative to the press.
        quorvel::test::ScriptedAnswer held;
        held.path = QStringLiteral("/");
        held.query = {{QStringLiteral("ac"), QStringLiteral("order_status")}};
        held.hold = std::chrono::milliseconds(0);
        held.gate = gate;
        return held;
    };
    // The scripts are used in order: "before" holds the fourth query, "after" the fifth.
    service().script(heldStatus(QStringLiteral("before")));
    service().script(heldStatus(QStringLiteral("after")));
    // The poll's next wait begins once it has taken the third answer, which the service's log
    // shows no sign of: the clock moves on until the fourth query goes (it is held at its gate).
    ASSERT_TRUE(waitFor([&] { return statusQueries() == 4; }, 1));
    // The new press discards the earlier unpaid result at once, although the fourth query is still
    // out.
    payment.checkPaymentNow();
    EXPECT_FALSE(payment.checkedUnpaid());
    // Releases the answer to the query sent before the press. It does not count as the reply to
    // the press; a fifth query follows instead.
    service().openGate(QStringLiteral("before"));
    ASSERT_TRUE(waitUntil([&] { return statusQueries() == 5; })) << "the press asks again at once";
    // Gives the old answer time to do harm. The text must still say that the result is being
    // looked up, as the fifth query is held.
    settle(4);
    EXPECT_TRUE(payment.pollChecking());
    EXPECT_EQ(payment.paymentStatusText(), QStringLiteral("正在查询支付结果…"));
    service().openGate(QStringLiteral("after"));
    ASSERT_TRUE(waitUntil([&] { return payment.checkedUnpaid(); }));

    // A scan says more than the old answer; the paid order ends it.
    shopControl(QStringLiteral("/__test/shop/scan"), orderId);
    ASSERT_TRUE(waitUntil([&] { return payment.qr()->scanned(); }));
    // Being scanned is newer knowledge than the unpaid answer, so its text takes over.
    EXPECT_EQ(payment.paymentStatusText(), QStringLiteral("已扫码，请在手机上完成支付"));
    shopControl(QStringLiteral("/__test/shop/pay"), orderId);
    ASSERT_TRUE(waitPhase(Phase::paid));
    // The unpaid flag does not survive the payment.
    EXPECT_FALSE(payment.checkedUnpaid());
}

TEST_F(PurchaseCenterPaymentTest, AlipayOpensTheWebCashierAndAsksFiveSecondsLater)
{
    openModel();
    checkout(QStringLiteral("25010101"));
    model().paymentMethod().selectOption(PurchaseCenterModel::PaymentMethodOption::alipay);
    pay();
    ASSERT_TRUE(waitPhase(Phase::paying));
    ASSERT_EQ(m_cashiers.size(), 1u);
    const auto &cashier = *m_cashiers[0];
    EXPECT_EQ(cashier.shown, 1);
    EXPECT_EQ(cashier.title, QStringLiteral("收银台"));
    EXPECT_EQ(cashier.url.path(), QStringLiteral("/order/submit/"));
    EXPECT_EQ(cashier.form.value(QStringLiteral("payment")), QStringLiteral("alipay"));
    EXPECT_FALSE(cashier.cookies.empty());
    // No virtual time passes here, so nothing may be asked yet. A QR code's first query, by
    // contrast, goes out at once.
    settle(10);
    EXPECT_EQ(statusQueries(), 0u);
    advance(5);
    ASSERT_TRUE(waitUntil([&] { return statusQueries() == 1; }));

    // Reopened: the old window goes first; the poll goes on.
    model().payment().reopenCashierWindow();
    ASSERT_EQ(m_cashiers.size(), 2u);
    // Only one cashier window stays open: reopening closes the first and creates a second for the
    // same order.
    EXPECT_EQ(m_cashiers[0]->closed, 1);
    // Sets the order's status without a push, so it is the poll that must find the payment. The
    // wait below moves the clock on in steps of one second until it does.
    setOrder(model().payment().preOrder()->orderId, "1");
    ASSERT_TRUE(waitFor([&] { return model().phase().kind == Phase::paid; }, 1));
    EXPECT_EQ(m_cashiers[1]->settleWaits, std::vector<double>{20}) << "closes once its page has settled";
}

TEST_F(PurchaseCenterPaymentTest, TheWalletCoveringAllPaysDirectlyWithTheBalanceKey)
{
    // A wallet of 50 against a price of 30, with no coupon to change the total, so the balance can
    // cover all of it.
    describe(R"({"wallet": {"can_withdraw": "50", "money": "50"}, "coupons": []})");
    openModel();
    checkout(QStringLiteral("25010101"));
    model().setUseBalance(true);
    model().coupons().refreshDiscount();
    advance(0.2);
    ASSERT_TRUE(waitUntil([&] { return !model().coupons().discountLoading(); }));
    // 30 - 30 = 0, and a default Money is zero.
    EXPECT_EQ(model().amountDue(), czk::Money());
    std::vector<bool> submittingWhenPaid;
    // Reads the flag at the moment the phase changes, as it has dropped again by the time a wait
    // returns. The single entry expected below also shows that the paid phase is announced once.
    QObject::connect(&model(), &PurchaseCenterModel::phaseChanged, &model(), [&] {
        if (model().phase().kind == Phase::paid)
            submittingWhenPaid.push_back(model().payment().isSubmitting());
    });
    pay();
    // The prompt opens only some time after the submit, so it is waited for before a key is
    // entered.
    ASSERT_TRUE(waitUntil([&] { return model().payment().key()->hasPrompt(); }));
    EXPECT_EQ(model().payment().key()->promptKindValue(), PurchaseCenterModel::KeyPromptKind::balance);
    model().payment().key()->submit(QStringLiteral("135790"));
    ASSERT_TRUE(waitPhase(Phase::paid));
    ASSERT_TRUE(waitUntil([&] { return !model().payment().isSubmitting(); }));
    EXPECT_EQ(submittingWhenPaid, std::vector<bool>{true}) << "still submitting until the refresh";
    const auto form = preOrders().back();
    EXPECT_EQ(form.value(QStringLiteral("payment")), QStringLiteral("zarncash"));
    // The balance part is the whole price of 30, sent with two decimals.
    EXPECT_EQ(form.value(QStringLiteral("pay_user_cash_money")), QStringLiteral("30.00"));
    // "-1" is what goes out when no key check is required; here a key was entered, so the form
    // must carry a real proof.
    EXPECT_NE(form.value(QStringLiteral("user_cash_encrypt_str")), QStringLiteral("-1"));
    // The covered order ends as paid without a code or a cashier window.
    EXPECT_EQ(model().payment().pollState().kind, PollKind::paid);
    EXPECT_TRUE(model().checkoutError() == std::nullopt);
}

TEST_F(PurchaseCenterPaymentTest, RefusalsBeforeAnOrder)
{
    openModel();
    // No key check for the column: the proof "-1", no prompt, the rest by WeChat.
    describe(R"({"secret_token": 0})");
    checkout(QStringLiteral("25010101"));
    model().setUseBalance(true);
    model().coupons().refreshDiscount();
    advance(0.2);
    ASSERT_TRUE(waitUntil([&] { return !model().coupons().discountLoading(); }));
    pay();
    ASSERT_TRUE(waitPhase(Phase::paying));
    EXPECT_EQ(preOrders().back().value(QStringLiteral("user_cash_encrypt_str")), QStringLiteral("-1"));
    EXPECT_EQ(preOrders().back().value(QStringLiteral("payment")), QStringLiteral("weixin_ntv"));
    // Closes the open order so that the next checkout starts from browsing.
    model().payment().dismissPayment();

    // Each row is a state of the key that cannot be used for paying, with the text the user gets
    // for it.
    const struct {
        const char *describe;
        const char *text;
    } keyStates[] = {
        {R"({"secret_token": 1, "key_status": {"is_set": 0}})", "请先设置安全密钥再进行操作"},
        {R"({"key_status": {"is_set": 1, "is_new": false}})", "安全升级，请先重置安全密钥，再进行操作"},
    };
    for (const auto &k : keyStates) {
        describe(k.describe);
        // Emptied in each round, so that the one page counted below belongs to this row.
        m_pages.clear();
        checkout(QStringLiteral("25010101"));
        useBalance();
        pay();
        ASSERT_TRUE(waitUntil([&] { return !model().payment().isSubmitting(); }));
        EXPECT_EQ(model().checkoutError(), QString::fromUtf8(k.text));
        ASSERT_EQ(m_pages.size(), 1u);
        EXPECT_EQ(m_pages[0].title, QStringLiteral("安全密钥设置"));
        EXPECT_EQ(m_pages[0].url, PurchaseSecurityKey::keySettingsURL(env().screenServices().hosts));
        EXPECT_FALSE(model().payment().key()->hasPrompt());
        // The checkout stays open after the refusal, so the user can come back to it once the key
        // is set.
        EXPECT_EQ(model().phase().kind, Phase::confirming);
    }

    // Korrin above the mobile limit: refused before any prompt.
    describe(R"({"korrin_balance": "100000", "prices": {"25010101": "600"}})");
    // The new price of 600 reaches the model with a catalog load, which has to be forced because
    // the stored catalog may still be young enough to be kept.
    model().catalogue().load(true);
    ASSERT_TRUE(waitUntil([&] { return !model().catalogue().isLoading(); }));
    // The balance of 100000 has to be stored first, so that the refusal is about the amount and
    // not about too few Korrin.
    run(model().membership().refreshBalances());
    checkout(QStringLiteral("25010101"));
    model().paymentMethod().selectOption(PurchaseCenterModel::PaymentMethodOption::korrin);
    const size_t orders = preOrders().size();
    pay();
    ASSERT_TRUE(waitUntil([&] { return !model().payment().isSubmitting(); }));
    EXPECT_EQ(model().checkoutError(), QStringLiteral("该金额需要手机验证码，请换用其他支付方式"));
    EXPECT_FALSE(model().payment().key()->hasPrompt());
    // An unchanged number of pre-orders proves that the refusal came before the shop was asked for
    // one.
    EXPECT_EQ(preOrders().size(), orders);

    // A login that expired closes the sheet without a text.
    checkout(QStringLiteral("25010101"));
    model().paymentMethod().selectOption(PurchaseCenterModel::PaymentMethodOption::wechat);
    // Without a balance part and with WeChat there is no key to ask for, so the flow gets as far
    // as the shop, whose answer says that the login has expired.
    model().setUseBalance(false);
    service().scriptJson(QStringLiteral("/"), R"({"state": false, "errno": 990009, "message": "请登录"})", 1, 200,
                         QStringLiteral("vip.zarn.example"));
    pay();
    ASSERT_TRUE(waitUntil([&] { return !model().payment().isSubmitting(); }));
    // Other refusals keep the checkout open and show a text; this one goes back to browsing and
    // shows none.
    EXPECT_EQ(model().phase().kind, Phase::browsing);
    EXPECT_EQ(model().checkoutError(), std::nullopt);
}

TEST_F(PurchaseCenterPaymentTest, AutoRenewSignsWithoutAnOrder)
{
    openModel();
    checkout(QStringLiteral("11"));
    model().paymentMethod().selectOption(PurchaseCenterModel::PaymentMethodOption::alipay);
    // Switched on to show that signing ignores it: no key prompt appears further down.
    model().setUseBalance(true);
    // An account that already has a positive signing result. It must not be mistaken for the
    // signing that is starting now.
    describe(R"({"sign_result": true})");
    pay();
    ASSERT_TRUE(waitPhase(Phase::paying));
    EXPECT_TRUE(preOrders().empty());
    ASSERT_TRUE(model().payment().preOrder());
    EXPECT_EQ(model().payment().preOrder()->payment, QStringLiteral("alipay_auto"));
    // The pre-order is a local one with id 0, as the shop never received a form for it.
    EXPECT_EQ(model().payment().preOrder()->orderId, 0);
    EXPECT_FALSE(model().payment().key()->hasPrompt());
    // The poller is created after the phase has changed, so it needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return model().payment().poller() != nullptr; }));
    // Signing with Alipay shows a code, unlike a single Alipay payment, which opens the web
    // cashier.
    EXPECT_FALSE(model().payment().qr()->image().isNull());
    EXPECT_TRUE(m_log.contains(QStringLiteral("旧签约记录")));
    // Polls go by the signing information alone: no further signing-result question.
    const size_t signResults = sent(QStringLiteral("/"), QStringLiteral("sign_result"));
    // Two steps instead of one of 6 s, so that each can let one poll run out.
    advance(3);
    advance(3);
    settle(20);
    EXPECT_EQ(sent(QStringLiteral("/"), QStringLiteral("sign_result")), signResults);
    EXPECT_GE(sent(QStringLiteral("/"), QStringLiteral("get_renewal_info")), 2u);

    // 1800 s without a signing: the order is over.
    m_clock->setAutoAdvance(true);
    // The clock advances by itself here, which fits the 1800 virtual seconds into at most 20 real
    // ones.
    ASSERT_TRUE(
        waitUntil([&] { return model().payment().pollState().kind == PollKind::expired; }, std::chrono::seconds(20)));
    // Back to moving by hand, so that no virtual time passes unasked in the rest of the test.
    m_clock->setAutoAdvance(false);
    EXPECT_EQ(model().payment().paymentStatusText(), QStringLiteral("订单已超时，请重新下单"));
    model().payment().dismissPayment();

    // Already signed: no code, no poll.
    describe(R"({"renewal_status": 1})");
    checkout(QStringLiteral("11"));
    model().paymentMethod().selectOption(PurchaseCenterModel::PaymentMethodOption::wechat);
    pay();
    ASSERT_TRUE(waitUntil([&] { return model().payment().renewalAlreadySigned(); }));
    EXPECT_EQ(model().payment().paymentStatusText(), QStringLiteral("你已开通自动续费，无需再次签约"));
    // The poller of the expired signing is gone as well, and none has taken its place.
    EXPECT_EQ(model().payment().poller(), nullptr);
    // The pre-order is still filled in, with the name WeChat has for signing instead of
    // alipay_auto.
    EXPECT_EQ(model().payment().preOrder()->payment, QStringLiteral("weixin_auto_renewal"));
}

TEST_F(PurchaseCenterPaymentTest, AnOrderLeftOpenIsAskedAboutOnceAMinuteLater)
{
    openModel();
    checkout(QStringLiteral("25010101"));
    pay();
    ASSERT_TRUE(waitPhase(Phase::paying));
    const qint64 orderId = model().payment().preOrder()->orderId;
    // Read while the sheet is open, since the pre-order goes away with it, and needed below for
    // the notice.
    const QString subject = model().payment().preOrder()->subject;
    model().payment().dismissPayment();
    // The order becomes paid only after the sheet was closed, so just the later re-check can
    // notice it.
    setOrder(orderId, "1");
    const size_t before = statusQueries();
    // 59 s bring no query; the one second below completes the minute and triggers the re-check.
    advance(59);
    settle(10);
    EXPECT_EQ(statusQueries(), before);
    advance(1);
    ASSERT_TRUE(waitUntil([&] { return !m_notifications->notices.empty(); }));
    ASSERT_EQ(m_notifications->notices.size(), 1u);
    EXPECT_EQ(m_notifications->notices[0].title, QStringLiteral("支付成功"));
    EXPECT_EQ(m_notifications->notices[0].body, subject + QStringLiteral(" 已开通"));

    // Paid but not carried out: no notice.
    checkout(QStringLiteral("25010101"));
    pay();
    ASSERT_TRUE(waitPhase(Phase::paying));
    const qint64 second = model().payment().preOrder()->orderId;
    model().payment().dismissPayment();
    // Status "2" stands against the "1" of the first order, which did lead to a notice.
    setOrder(second, "2");
    advance(60);
    // Counts only the queries that name this order, so those about the first one do not mix in.
    const QString asked = QStringLiteral("in_order_id=%1").arg(second);
    ASSERT_TRUE(waitUntil([&] { return sent(QStringLiteral("/"), asked) >= 2; })) << "the poll's and the re-check's";
    // Gives a wrong notice time to appear; the one counted below is the first order's.
    settle(20);
    EXPECT_EQ(m_notifications->notices.size(), 1u);
}

} // namespace

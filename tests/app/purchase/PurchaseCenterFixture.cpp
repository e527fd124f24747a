#include "tests/app/purchase/PurchaseCenterFixture.h"

#include "tests/support/WaitUntil.h"

#include <nlohmann/json.hpp>

namespace quorvel::test {

namespace {
const QString kPay = QStringLiteral("pay.zarn.example");
}

void PurchaseCenterTest::SetUp()
{
    AppEnvironmentTest::SetUp();
    makeEnvironment();
    logIn();
    run(env().screenServices().account.refreshUserInfo());
}

void PurchaseCenterTest::TearDown()
{
    // A test may never have opened a model. One that exists is shut down, then destroyed, and
    // pending work gets its turns, all before the base class takes down the environment whose
    // services the model was given.
    if (m_model) {
        m_model->shutdown();
        m_model.reset();
    }
    settle(10);
    AppEnvironmentTest::TearDown();
}

PurchaseCenterModel &PurchaseCenterTest::openModel(czk::PurchaseTab tab, bool start)
{
    PurchaseCenterModel::Hooks hooks;
    hooks.makeCashierWindow = [this](const QUrl &url, const QMap<QString, QString> &form,
                                     const std::map<QString, QString> &cookies, const QString &title) {
        // The log is shared by the window and m_cashiers, so a test can still read it after the
        // model has destroyed the window.
        auto log = std::make_shared<RecordingCashierWindow::Log>();
        log->url = url;
        log->form = form;
        log->cookies = cookies;
        log->title = title;
        m_cashiers.push_back(log);
        return std::make_unique<RecordingCashierWindow>(log);
    };
    hooks.openWebPage = [this](const QString &title, const QUrl &url, const std::map<QString, QString> &cookies) {
        m_pages.push_back({title, url, !cookies.empty()});
    };
    hooks.openExternally = [](const QUrl &) {};
    m_model = std::make_unique<PurchaseCenterModel>(PurchaseServices{env().screenServices(), env().notifications()}, tab,
                                                   std::move(hooks));
    if (start) {
        m_model->start();
        // Both parts are needed: loading can end without a catalog. The wallet balance is waited
        // for separately.
        EXPECT_TRUE(waitUntil([&] { return !m_model->catalogue().isLoading() && m_model->catalogue().catalog(); }));
        EXPECT_TRUE(waitUntil([&] { return m_model->membership().walletBalance().has_value(); }));
        settle(10);
    }
    return *m_model;
}

// The condition is checked before the clock moves. With a step of 0.5, one that first holds at the
// fourth check has cost 1.5 virtual seconds; with 0 the clock stays put.
bool PurchaseCenterTest::waitFor(const std::function<bool()> &condition, double step)
{
    return waitUntil([&] {
        if (condition())
            return true;
        if (step > 0)
            m_clock->advance(step);
        return false;
    });
}

void PurchaseCenterTest::describe(const QByteArray &json)
{
    service().testControl("POST", kPay, QStringLiteral("/__test/shop/describe"), json);
}

void PurchaseCenterTest::setMembership(qint64 mark, const char *expireDate)
{
    nlohmann::json profile{{"mark3", mark}, {"vip", "年费VIP"}};
    // A null date leaves the key out of the profile altogether.
    if (expireDate)
        profile["expire_date"] = expireDate;
    service().testControl("POST", QStringLiteral("passportapi.zarn.example"), QStringLiteral("/__test/account/profile"),
                          QByteArray::fromStdString(nlohmann::json{{"user_id", kDemoUserId}, {"profile", profile}}.dump()));
    run(env().screenServices().account.refreshUserInfo());
}

// The status is pasted in as raw JSON, so a text value must bring its own quotes. Order 7 with
// status 1 sends {"order_id": 7, "status": 1}.
void PurchaseCenterTest::setOrder(qint64 orderId, const QByteArray &status)
{
    service().testControl("POST", kPay, QStringLiteral("/__test/shop/order"),
                          "{\"order_id\": " + QByteArray::number(orderId) + ", \"status\": " + status + "}");
}

void PurchaseCenterTest::shopControl(const QString &path, qint64 orderId)
{
    service().testControl("POST", kPay, path, "{\"order_id\": " + QByteArray::number(orderId) + "}");
}

// An empty query part counts each request to the path. Otherwise the text may be in the query or
// the body, and a match in both counts once.
size_t PurchaseCenterTest::sent(const QString &pathSuffix, const QString &queryPart) const
{
    size_t n = 0;
    for (const LoggedRequest &request : requestsTo(pathSuffix)) {
        if (queryPart.isEmpty() || request.query.contains(queryPart) || request.body.contains(queryPart.toUtf8()))
            ++n;
    }
    return n;
}

czk::PurchaseProduct PurchaseCenterTest::product(const PurchaseCenterModel &model, const QString &id)
{
    if (model.catalogue().catalog()) {
        if (auto p = model.catalogue().catalog()->product(id))
            return *p;
        // This product is held beside the catalog's own lookup, so it is tried second. An unknown
        // id records a failure and yields a default product.
        if (model.catalogue().catalog()->korrinProduct && model.catalogue().catalog()->korrinProduct->id == id)
            return *model.catalogue().catalog()->korrinProduct;
    }
    ADD_FAILURE() << "no product " << id.toStdString();
    return {};
}

void PurchaseCenterTest::checkout(PurchaseCenterModel &model, const QString &productId)
{
    ASSERT_TRUE(waitUntil([&] { return !model.catalogue().isLoading(); }));
    const czk::PurchaseProduct p = product(model, productId);
    model.catalogue().selectTab(p.tab);
    model.catalogue().selectProduct(p);
    // Counts coupon requests already sent, finished or not. If there was one, the wait below ends
    // only when two have completed, so an earlier answer can't pass for this checkout's.
    const size_t before = sent(QStringLiteral("/"), QStringLiteral("get_coupon_yhq_list"));
    model.beginCheckout();
    ASSERT_EQ(model.phase().kind, PurchaseCenterModel::Phase::confirming);
    ASSERT_TRUE(waitUntil([&] {
        const auto requests = requestsTo(QStringLiteral("/"));
        size_t done = 0;
        for (const auto &r : requests)
            done += r.query.contains(QStringLiteral("get_coupon_yhq_list")) && r.completed;
        return done > before;
    }));
    // The answers reach the model a few turns later.
    waitUntil([] { return false; }, std::chrono::milliseconds(150));
    model.agreements().setAccepted(true);
}

} // namespace quorvel::test

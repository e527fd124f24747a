#pragma once

// A purchase centre model over the composition root of the test doubles (virtual time, recorded
// notices) and the stand-in's shop, signed in as the demo account: the cashier window and the
// web pages it opens are recorded.
#include "tests/app/AppEnvironmentFixture.h"

#include "Quorvel/features/purchase/PurchaseCenterModel.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

namespace quorvel::test {

class RecordingCashierWindow : public CashierWindow {
public:
    struct Log {
        QUrl url;
        QMap<QString, QString> form;
        std::map<QString, QString> cookies;
        QString title;
        int shown = 0;
        std::vector<double> settleWaits;
        int closed = 0;
    };
    explicit RecordingCashierWindow(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    void show(QWindow *) override { ++m_log->shown; }
    void closeWhenSettled(double timeout) override { m_log->settleWaits.push_back(timeout); }
    void close() override
    {
        ++m_log->closed;
        if (auto closed = std::exchange(onClosed, nullptr))
            closed();
    }

private:
    std::shared_ptr<Log> m_log;
};

class PurchaseCenterTest : public AppEnvironmentTest {
protected:
    struct Page {
        QString title;
        QUrl url;
        bool withCookies = false;
    };

    void SetUp() override;
    void TearDown() override;

    // The model on that tab, started and its catalog loaded (unless `start` is false).
    PurchaseCenterModel &openModel(czk::PurchaseTab tab = czk::PurchaseTab::vip, bool start = true);
    PurchaseCenterModel &model() { return *m_model; }
    // Spins until the condition holds, moving virtual time by `step` seconds between turns.
    bool waitFor(const std::function<bool()> &condition, double step = 0);
    // The shop's test controls and the requests it saw.
    void describe(const QByteArray &json);
    // The account's membership as the passport tells it (mark3 and the expiry date), read anew.
    void setMembership(qint64 mark, const char *expireDate);
    void setOrder(qint64 orderId, const QByteArray &status);
    void shopControl(const QString &path, qint64 orderId);
    size_t sent(const QString &pathSuffix, const QString &queryPart = {}) const;
    // The product of that id in the loaded catalog.
    czk::PurchaseProduct product(const QString &id) const { return product(*m_model, id); }
    static czk::PurchaseProduct product(const PurchaseCenterModel &model, const QString &id);
    // The model's checkout opened on the product and its loads finished, the consent given
    // (the fixture's model, or another one: a purchase centre window's).
    void checkout(const QString &productId) { checkout(*m_model, productId); }
    void checkout(PurchaseCenterModel &model, const QString &productId);

    std::unique_ptr<PurchaseCenterModel> m_model;
    std::vector<std::shared_ptr<RecordingCashierWindow::Log>> m_cashiers;
    std::vector<Page> m_pages;
};

} // namespace quorvel::test

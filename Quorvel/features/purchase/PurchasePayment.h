#pragma once

#include "CoreZarnKit/purchase/CashKeyService.h"
#include "CoreZarnKit/purchase/OrderPoller.h"
#include "CoreZarnKit/purchase/PaymentService.h"
#include "CoreZarnKit/purchase/RenewalService.h"
#include "CoreZarnKit/purchase/SafepayService.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseQRCode.h"
#include "Quorvel/features/purchase/PurchaseSecurityKey.h"
#include "platform/async/CancelToken.h"
#include "platform/log/Logger.h"

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quorvel {


// The pay action of a purchase centre window and what follows it: the order for the confirmed
// checkout, the direct deductions guarded by the security key, the safe-payment form of Korrin
// payments, the start of an auto-renew signing; then the web cashier window, the order's polling
// and the pushes that hurry it, the late re-check of an order left unpaid and the refresh after a
// paid order. Its parts own the security key prompt (`key`) and the QR code with its countdown
// (`qr`).
//
// A part of the purchase centre model, which owns it (`payment` in QML) and sets the phase the
// part asks for; the part publishes its own fields. Tasks hold the part weakly and drop late
// answers; every wait runs on the environment's clock and ends with the model's lifetime. Main
// thread.
class PurchasePayment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the purchase centre model")
    // The published fields, by their names (values of the kit's types as maps, see
    // PurchaseCenterModel::toVariant).
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged FINAL)
    Q_PROPERTY(QVariant preOrder READ preOrderValue NOTIFY preOrderChanged FINAL)
    Q_PROPERTY(QVariant cashier READ cashierValue NOTIFY cashierChanged FINAL)
    Q_PROPERTY(QVariantMap pollState READ pollStateValue NOTIFY pollStateChanged FINAL)
    Q_PROPERTY(int payNetworkFailures READ payNetworkFailures NOTIFY payNetworkFailuresChanged FINAL)
    Q_PROPERTY(bool renewalAlreadySigned READ renewalAlreadySigned NOTIFY renewalAlreadySignedChanged FINAL)
    Q_PROPERTY(bool pollChecking READ pollChecking NOTIFY pollCheckingChanged FINAL)
    // The user's own check ("我已完成支付") found the order still unpaid; until the next check,
    // a scan or the order's end the status line says so.
    Q_PROPERTY(bool checkedUnpaid READ checkedUnpaid NOTIFY checkedUnpaidChanged FINAL)
    Q_PROPERTY(QDateTime paidAt READ paidAtValue NOTIFY paidAtChanged FINAL)
    // The web cashier's window is open (the user may close it before paying, and reopen it).
    Q_PROPERTY(bool cashierWindowOpen READ cashierWindowOpen NOTIFY cashierWindowOpenChanged FINAL)
    Q_PROPERTY(quorvel::PurchaseSecurityKey *key READ key CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseQRCode *qr READ qr CONSTANT FINAL)
public:
    using KeyPromptKind = PurchaseCenterModel::KeyPromptKind;
    using Phase = PurchaseCenterModel::Phase;

    PurchasePayment(PurchaseCenterModel &center, PurchaseServices services, std::shared_ptr<czk::RenewalService> renewal);
    ~PurchasePayment() override;

    PurchaseSecurityKey *key() const { return m_key; }
    PurchaseQRCode *qr() const { return m_qr; }
    bool isSubmitting() const { return m_isSubmitting; }
    const std::optional<czk::PreOrder> &preOrder() const { return m_preOrder; }
    const std::optional<czk::CashierSurface> &cashier() const { return m_cashier; }
    const czk::OrderPollState &pollState() const { return m_pollState; }
    int payNetworkFailures() const { return m_payNetworkFailures; }
    bool renewalAlreadySigned() const { return m_renewalAlreadySigned; }
    bool pollChecking() const { return m_pollChecking; }
    bool checkedUnpaid() const { return m_checkedUnpaid; }
    const std::optional<QDateTime> &paidAt() const { return m_paidAt; }
    czk::OrderPoller *poller() const { return m_poller.get(); }
    CashierWindow *cashierWindow() const { return m_cashierWindow.get(); }
    bool cashierWindowOpen() const { return m_cashierWindow != nullptr; }

    // For the views.
    QVariant preOrderValue() const;
    QVariant cashierValue() const;
    QVariantMap pollStateValue() const { return PurchaseCenterModel::toVariant(m_pollState); }
    QDateTime paidAtValue() const { return m_paidAt.value_or(QDateTime()); }

    // ---- the pay action
    bool canPay() const;
    void confirmPayment();
    void resetPayment();
    // The service's security key settings page (the key prompt's "忘记安全密钥？").
    Q_INVOKABLE void openKeySettings();

    // ---- the payment's result
    // A push of the purchase channel: its data type and product id.
    void handlePaymentPush(const QString &event, const QString &productId);
    void refreshQRCode();
    Q_INVOKABLE void reopenCashierWindow();
    Q_INVOKABLE void dismissPayment();
    // "我已完成支付": ask at once; the answer of a query sent after the press is told, an unpaid
    // order by `checkedUnpaid`.
    Q_INVOKABLE void checkPaymentNow();
    QCoro::Task<void> refreshAfterPurchase();
    QString paymentStatusText() const;
    std::optional<QString> orderNumberText() const;
    // The window closing: the key wait, the countdown, the polling, the late re-check and the
    // cashier window end.
    void shutdown();
    // The model going: a payment still waiting for its key ends (it finds the model gone), the
    // poller stops and the cashier window closes without calling back.
    void endWithModel();

signals:
    void isSubmittingChanged();
    void preOrderChanged();
    void cashierChanged();
    void pollStateChanged();
    void payNetworkFailuresChanged();
    void renewalAlreadySignedChanged();
    void pollCheckingChanged();
    void checkedUnpaidChanged();
    void paidAtChanged();
    void cashierWindowOpenChanged();

private:
    void setIsSubmitting(bool value);
    void setPreOrder(std::optional<czk::PreOrder> value);
    void setCashier(std::optional<czk::CashierSurface> value);
    void setPollState(czk::OrderPollState value);
    void setPayNetworkFailures(int value);
    void setRenewalAlreadySigned(bool value);
    void setPollChecking(bool value);
    void setCheckedUnpaid(bool value);
    // Asks the poller at once (a push of a paid order, or the user's check).
    void nudgePoller();
    // No check of the user's waits for its answer any more, and none says the order is unpaid.
    void forgetUserCheck();
    void setPaidAt(std::optional<QDateTime> value);

    static QCoro::Task<void> runPayment(QPointer<PurchasePayment> self);
    void handlePaymentFailure(const std::exception_ptr &error);
    QCoro::Task<void> submitPreOrder(czk::PreOrder order);
    QCoro::Task<void> beginAutoRenew(czk::PurchaseProduct product);
    QCoro::Task<std::optional<czk::CashKeyPayload>> obtainCashKey();
    QCoro::Task<std::optional<czk::SafepayForm>> safepayForm(czk::Money amount);
    void openSecurityKeySetup(const czk::SecurityKeyStatus &status);

    void presentCashier();
    static QCoro::Task<void> runQRRefresh(QPointer<PurchasePayment> self, czk::PreOrder order);
    void startPolling(const czk::PreOrder &order);
    static QCoro::Task<void> runPoll(QPointer<PurchasePayment> self, platform::CancelToken token,
                                     std::shared_ptr<czk::OrderPoller> poller, czk::PreOrder order, double delay);
    czk::OrderPoller::Update pollProgress();
    // The poll's status query, counted (`m_statusQueries` starts again at 0).
    czk::OrderPoller::Fetch countedQueries(czk::OrderPoller::Fetch fetch);
    // A poll's last answer: shown, and a paid order finished.
    QCoro::Task<void> pollEnded(czk::OrderPollState state);
    QCoro::Task<void> finishPaid();
    void openCashierWindow(const QUrl &url, const QMap<QString, QString> &form);
    void closeCashierWindow();
    void cancelPoll();
    void scheduleLateRecheck(const czk::PreOrder &order);
    static QCoro::Task<void> runLateRecheck(QPointer<PurchasePayment> self, platform::CancelToken token,
                                            czk::PreOrder order);
    void startRenewalSigning(QByteArray imageData, bool isAlipay);
    static QCoro::Task<void> runRenewalSigning(QPointer<PurchasePayment> self, platform::CancelToken token,
                                               QByteArray imageData, bool isAlipay);
    static QCoro::Task<bool> isRenewalSigned(std::shared_ptr<czk::RenewalService> renewal, QString userId);
    static QCoro::Task<qint64> signingStatus(std::shared_ptr<czk::RenewalService> renewal, QString userId, bool askAlipay);

    PurchaseCenterModel &m_center;
    PurchaseServices m_services;
    platform::Logger m_log;
    std::shared_ptr<czk::PaymentService> m_paymentService;
    std::shared_ptr<czk::CashKeyService> m_cashKeyService;
    std::shared_ptr<czk::SafepayService> m_safepayService;
    std::shared_ptr<czk::RenewalService> m_renewalService;

    PurchaseSecurityKey *m_key = nullptr;
    PurchaseQRCode *m_qr = nullptr;
    bool m_isSubmitting = false;
    std::optional<czk::PreOrder> m_preOrder;
    std::optional<czk::CashierSurface> m_cashier;
    czk::OrderPollState m_pollState;
    int m_payNetworkFailures = 0;
    bool m_renewalAlreadySigned = false;
    bool m_pollChecking = false;
    bool m_checkedUnpaid = false;
    // Status queries sent for the current poll, and the count when the user last asked for a
    // check: the first answer to a later query answers that check.
    qint64 m_statusQueries = 0;
    std::optional<qint64> m_userCheckAfter;
    std::optional<QDateTime> m_paidAt;
    // Held while a payment runs: the poller, its task, the cashier window and the late re-check.
    std::shared_ptr<czk::OrderPoller> m_poller;
    std::optional<platform::CancelToken> m_pollTask;
    std::shared_ptr<CashierWindow> m_cashierWindow;
    std::optional<platform::CancelToken> m_lateRecheckTask;
};

} // namespace quorvel

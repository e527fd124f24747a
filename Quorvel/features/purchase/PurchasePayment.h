#pragma once

#include "CoreZarnKit/purchase/CashKeyService.h"
#include "CoreZarnKit/purchase/OrderPoller.h"
#include "CoreZarnKit/purchase/PaymentService.h"
#include "CoreZarnKit/purchase/RenewalService.h"
#include "CoreZarnKit/purchase/SafepayService.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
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
// checkout, the direct deductions guarded by the security key and its prompt, the safe-payment
// form of Korrin payments, the start of an auto-renew signing; then the WeChat QR code and its
// countdown, the web cashier window, the order's polling and the pushes that hurry it, the late
// re-check of an order left unpaid and the refresh after a paid order. The typed key lives only
// in the tasks that submit and verify it: it is never published, stored or logged.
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
    // The security key prompt is shown while this is set; `keyPromptKind` tells for which payment.
    Q_PROPERTY(bool keyPrompt READ hasKeyPrompt NOTIFY keyPromptChanged FINAL)
    Q_PROPERTY(quorvel::PurchaseCenterModel::KeyPromptKind keyPromptKind READ keyPromptKindValue NOTIFY keyPromptChanged FINAL)
    Q_PROPERTY(QString keyPromptError READ keyPromptErrorText NOTIFY keyPromptErrorChanged FINAL)
    Q_PROPERTY(bool keyVerifying READ keyVerifying NOTIFY keyVerifyingChanged FINAL)
    Q_PROPERTY(QVariant preOrder READ preOrderValue NOTIFY preOrderChanged FINAL)
    Q_PROPERTY(QVariant cashier READ cashierValue NOTIFY cashierChanged FINAL)
    Q_PROPERTY(QVariantMap pollState READ pollStateValue NOTIFY pollStateChanged FINAL)
    Q_PROPERTY(QImage qrImage READ qrImage NOTIFY qrImageChanged FINAL)
    Q_PROPERTY(int qrSecondsLeft READ qrSecondsLeft NOTIFY qrSecondsLeftChanged FINAL)
    Q_PROPERTY(bool qrRefreshing READ qrRefreshing NOTIFY qrRefreshingChanged FINAL)
    Q_PROPERTY(bool qrScanned READ qrScanned NOTIFY qrScannedChanged FINAL)
    Q_PROPERTY(int payNetworkFailures READ payNetworkFailures NOTIFY payNetworkFailuresChanged FINAL)
    Q_PROPERTY(bool renewalAlreadySigned READ renewalAlreadySigned NOTIFY renewalAlreadySignedChanged FINAL)
    Q_PROPERTY(bool pollChecking READ pollChecking NOTIFY pollCheckingChanged FINAL)
    Q_PROPERTY(QDateTime paidAt READ paidAtValue NOTIFY paidAtChanged FINAL)
public:
    using KeyPromptKind = PurchaseCenterModel::KeyPromptKind;
    using Phase = PurchaseCenterModel::Phase;

    PurchasePayment(PurchaseCenterModel &center, PurchaseServices services, std::shared_ptr<czk::RenewalService> renewal);
    ~PurchasePayment() override;

    bool isSubmitting() const { return m_isSubmitting; }
    const std::optional<KeyPromptKind> &keyPrompt() const { return m_keyPrompt; }
    const std::optional<QString> &keyPromptError() const { return m_keyPromptError; }
    bool keyVerifying() const { return m_keyVerifying; }
    const std::optional<czk::PreOrder> &preOrder() const { return m_preOrder; }
    const std::optional<czk::CashierSurface> &cashier() const { return m_cashier; }
    const czk::OrderPollState &pollState() const { return m_pollState; }
    const QImage &qrImage() const { return m_qrImage; }
    int qrSecondsLeft() const { return m_qrSecondsLeft; }
    bool qrRefreshing() const { return m_qrRefreshing; }
    bool qrScanned() const { return m_qrScanned; }
    int payNetworkFailures() const { return m_payNetworkFailures; }
    bool renewalAlreadySigned() const { return m_renewalAlreadySigned; }
    bool pollChecking() const { return m_pollChecking; }
    const std::optional<QDateTime> &paidAt() const { return m_paidAt; }
    czk::OrderPoller *poller() const { return m_poller.get(); }
    CashierWindow *cashierWindow() const { return m_cashierWindow.get(); }

    // For the views.
    bool hasKeyPrompt() const { return m_keyPrompt.has_value(); }
    KeyPromptKind keyPromptKindValue() const { return m_keyPrompt.value_or(KeyPromptKind::balance); }
    QString keyPromptErrorText() const { return m_keyPromptError.value_or(QString()); }
    QVariant preOrderValue() const;
    QVariant cashierValue() const;
    QVariantMap pollStateValue() const { return PurchaseCenterModel::toVariant(m_pollState); }
    QDateTime paidAtValue() const { return m_paidAt.value_or(QDateTime()); }

    // ---- the pay action and the security key
    bool canPay() const;
    void confirmPayment();
    // See PurchaseCenterModel::submitSecurityKey.
    void submitSecurityKey(const QString &key);
    void cancelKeyPrompt();
    QCoro::Task<std::optional<QString>> promptKey(KeyPromptKind kind);
    // The waiting payment gets no key and the prompt closes (the checkout left).
    void endKeyWait();
    void resetPayment();
    void openKeySettings();
    static bool isSixDigitKey(const QString &key);
    static QString keyValue(const QString &key);
    static QString keyDigits(const QString &text);
    static QUrl keySettingsURL();

    // ---- the payment's result
    void handlePaymentPush(const QString &event, const QString &productId);
    void refreshQRCode();
    void reopenCashierWindow();
    void dismissPayment();
    void checkPaymentNow();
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
    void keyPromptChanged();
    void keyPromptErrorChanged();
    void keyVerifyingChanged();
    void preOrderChanged();
    void cashierChanged();
    void pollStateChanged();
    void qrImageChanged();
    void qrSecondsLeftChanged();
    void qrRefreshingChanged();
    void qrScannedChanged();
    void payNetworkFailuresChanged();
    void renewalAlreadySignedChanged();
    void pollCheckingChanged();
    void paidAtChanged();

private:
    // The suspended payment waiting for the security key: resumed exactly once.
    class KeyWait;

    void setIsSubmitting(bool value);
    void setKeyPrompt(std::optional<KeyPromptKind> value);
    void setKeyPromptError(std::optional<QString> value);
    void setKeyVerifying(bool value);
    void setPreOrder(std::optional<czk::PreOrder> value);
    void setCashier(std::optional<czk::CashierSurface> value);
    void setPollState(czk::OrderPollState value);
    void setQRImage(QImage value);
    void setQRSecondsLeft(int value);
    void setQRRefreshing(bool value);
    void setQRScanned(bool value);
    void setPayNetworkFailures(int value);
    void setRenewalAlreadySigned(bool value);
    void setPollChecking(bool value);
    void setPaidAt(std::optional<QDateTime> value);

    static QCoro::Task<void> runPayment(QPointer<PurchasePayment> self);
    void handlePaymentFailure(const std::exception_ptr &error);
    QCoro::Task<void> submitPreOrder(czk::PreOrder order);
    QCoro::Task<void> beginAutoRenew(czk::PurchaseProduct product);
    QCoro::Task<std::optional<czk::CashKeyPayload>> obtainCashKey();
    QCoro::Task<std::optional<czk::SafepayForm>> safepayForm(czk::Money amount);
    void openSecurityKeySetup(const czk::SecurityKeyStatus &status);
    static QCoro::Task<void> runKeyVerification(QPointer<PurchasePayment> self, KeyPromptKind kind, QString key);
    void resumeKey(std::optional<QString> key);

    void presentCashier();
    void showWeChatQRCode(const czk::WeChatQRPayload &payload);
    static QCoro::Task<void> runQRDownload(QPointer<PurchasePayment> self, QUrl url);
    void startQRCountdown();
    void stopQRCountdown();
    static QCoro::Task<void> runQRCountdown(QPointer<PurchasePayment> self, platform::CancelToken token);
    void qrCountdownTick(int refreshAt);
    static QCoro::Task<void> runQRRefresh(QPointer<PurchasePayment> self, czk::PreOrder order);
    void startPolling(const czk::PreOrder &order);
    static QCoro::Task<void> runPoll(QPointer<PurchasePayment> self, platform::CancelToken token,
                                     std::shared_ptr<czk::OrderPoller> poller, czk::PreOrder order, double delay);
    czk::OrderPoller::Update pollProgress();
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

    bool m_isSubmitting = false;
    std::optional<KeyPromptKind> m_keyPrompt;
    std::optional<QString> m_keyPromptError;
    bool m_keyVerifying = false;
    std::optional<czk::PreOrder> m_preOrder;
    std::optional<czk::CashierSurface> m_cashier;
    // The waiting key request.
    std::shared_ptr<KeyWait> m_pendingKey;
    czk::OrderPollState m_pollState;
    QImage m_qrImage;
    int m_qrSecondsLeft = 0;
    bool m_qrRefreshing = false;
    bool m_qrScanned = false;
    int m_payNetworkFailures = 0;
    bool m_renewalAlreadySigned = false;
    bool m_pollChecking = false;
    std::optional<QDateTime> m_paidAt;
    // Held while a payment runs: the poller, its task, the QR countdown, the cashier window and
    // the late re-check.
    std::shared_ptr<czk::OrderPoller> m_poller;
    std::optional<platform::CancelToken> m_pollTask;
    std::optional<platform::CancelToken> m_qrTimer;
    std::shared_ptr<CashierWindow> m_cashierWindow;
    std::optional<platform::CancelToken> m_lateRecheckTask;
};

} // namespace quorvel

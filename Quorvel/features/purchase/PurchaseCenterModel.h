#pragma once

#include "CoreZarnKit/purchase/BankCatalog.h"
#include "CoreZarnKit/purchase/CouponService.h"
#include "CoreZarnKit/purchase/OrderPoller.h"
#include "CoreZarnKit/purchase/PurchaseService.h"
#include "CoreZarnKit/purchase/RenewalService.h"
#include "Quorvel/features/purchase/PurchaseAgreements.h"
#include "Quorvel/features/purchase/PurchaseCatalogue.h"
#include "Quorvel/features/purchase/PurchaseCenterHooks.h"
#include "Quorvel/features/purchase/PurchaseCoupons.h"
#include "Quorvel/features/purchase/PurchaseMembership.h"
#include "Quorvel/features/purchase/PurchaseTargetAccount.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class DesktopNotifications;
} // namespace platform

namespace quorvel {

class PurchasePayment;
class PurchasePaymentMethod;

// What the purchase centre uses: the screens' services (the signed-in account among them) and
// the desktop notifications that tell of a paid order.
struct PurchaseServices {
    ScreenServices screen;
    std::shared_ptr<platform::DesktopNotifications> notifications;
};

// The observable state and the actions of one purchase centre window: the catalog and the
// choice of product, count, payment method, coupon and wallet balance; buying for another
// account; the rules of the checkout and their texts; the order, the security key, the QR code
// or web cashier, the order's polling and the pushes; auto-renew signing. Rules and texts are
// computed on every read. Tasks hold their owner weakly and drop late answers; every wait runs on
// the environment's clock. The model coordinates parts that own their state: the catalog and the
// choice of tab, product and count (`catalogue`), the coupons and the cash discount
// (`couponsPart`), the account's balances and standing (`membership`), the account bought for
// and its lookup (`targetAccount`), the payment method with the bank chosen (`paymentMethod`),
// and the pay action with what follows it (the order, the security key, the QR code or web
// cashier, the polling, auto-renew signing: `payment`). It keeps the checkout's phase and rules,
// and publishes the parts' fields as its own (the payment's for QML under `payment`). Main
// thread.
class PurchaseCenterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the purchase centre")
    // Two of its enumerations share a case name: QML names them by their types.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    // The published fields, by their names (values of the kit's types as maps, see toVariant).
    Q_PROPERTY(QVariant catalog READ catalogValue NOTIFY catalogChanged FINAL)
    Q_PROPERTY(QString catalogError READ catalogErrorText NOTIFY catalogErrorChanged FINAL)
    Q_PROPERTY(bool isLoadingCatalog READ isLoadingCatalog NOTIFY isLoadingCatalogChanged FINAL)
    Q_PROPERTY(int activeTab READ activeTabValue NOTIFY activeTabChanged FINAL)
    Q_PROPERTY(QVariantMap selectionByTab READ selectionByTabValue NOTIFY selectionByTabChanged FINAL)
    Q_PROPERTY(int count READ countValue NOTIFY countChanged FINAL)
    Q_PROPERTY(QVariantMap method READ methodValue NOTIFY methodChanged FINAL)
    Q_PROPERTY(QString bankKind READ bankKindValue NOTIFY bankKindChanged FINAL)
    Q_PROPERTY(QVariant selectedBank READ selectedBankValue NOTIFY selectedBankChanged FINAL)
    Q_PROPERTY(Phase phase READ phaseKind NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool korrinGift READ korrinGift WRITE setKorrinGift NOTIFY korrinGiftChanged FINAL)
    Q_PROPERTY(QString targetInput READ targetInput WRITE setTargetInput NOTIFY targetInputChanged FINAL)
    Q_PROPERTY(QVariant target READ targetValue NOTIFY targetChanged FINAL)
    Q_PROPERTY(QVariantMap targetState READ targetStateValue NOTIFY targetStateChanged FINAL)
    Q_PROPERTY(QVariantList coupons READ couponsValue NOTIFY couponsChanged FINAL)
    Q_PROPERTY(QVariant selectedCoupon READ selectedCouponValue NOTIFY selectedCouponChanged FINAL)
    Q_PROPERTY(bool useCoupon READ useCoupon WRITE setUseCoupon NOTIFY useCouponChanged FINAL)
    Q_PROPERTY(bool useBalance READ useBalance WRITE setUseBalance NOTIFY useBalanceChanged FINAL)
    Q_PROPERTY(QVariant discount READ discountValue NOTIFY discountChanged FINAL)
    Q_PROPERTY(bool discountLoading READ discountLoading NOTIFY discountLoadingChanged FINAL)
    Q_PROPERTY(QString checkoutError READ checkoutErrorText WRITE setCheckoutErrorText NOTIFY checkoutErrorChanged FINAL)
    // The pay action and its result: the security key prompt, the order, the QR code, the polling.
    Q_PROPERTY(quorvel::PurchasePayment *payment READ paymentPart CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseAgreements *agreements READ agreementsPart CONSTANT FINAL)
    Q_MOC_INCLUDE("Quorvel/features/purchase/PurchasePayment.h")
    Q_PROPERTY(QVariant korrinBalance READ korrinBalanceValue NOTIFY korrinBalanceChanged FINAL)
    Q_PROPERTY(QVariant walletBalance READ walletBalanceValue NOTIFY walletBalanceChanged FINAL)
    Q_PROPERTY(QVariant renewalInfo READ renewalInfoValue NOTIFY renewalInfoChanged FINAL)
    Q_PROPERTY(QVariant giveSpaceInfo READ giveSpaceInfoValue NOTIFY giveSpaceInfoChanged FINAL)
    Q_PROPERTY(int korrinAmount READ korrinAmount WRITE setKorrinAmount NOTIFY korrinAmountChanged FINAL)

public:
    enum class Phase { failed, browsing, confirming, paying, paid };
    Q_ENUM(Phase)
    enum class KeyPromptKind { balance, korrin };
    Q_ENUM(KeyPromptKind)
    enum class PaymentMethodOption { wechat, alipay, bank, korrin };
    Q_ENUM(PaymentMethodOption)

    struct PurchasePhase {
        Phase kind = Phase::browsing;
        // The text of `failed`.
        QString message;
        bool operator==(const PurchasePhase &) const = default;
    };
    // Where the lookup of the account bought for stands.
    using TargetState = PurchaseTargetState;

    // What the model opens outside itself.
    using Hooks = PurchaseCenterHooks;

    static constexpr double kCatalogMaxAge = 300;
    static constexpr double kDiscountPause = 0.15;
    static constexpr int kQRValidity = 900;
    static constexpr int kQRRefreshAt = 300;
    static constexpr double kQRSide = 220;
    static constexpr double kWebCashierFirstQuery = 5;
    static constexpr double kCashierSettleWait = 20;
    static constexpr double kLateRecheckDelay = 60;
    static constexpr double kRenewalTimeout = 1800;
    static inline const QString kServiceIds = QStringLiteral("1,2");
    static inline const QString kSecretTokenColumn = QStringLiteral("vip_service");

    PurchaseCenterModel(PurchaseServices services, czk::PurchaseTab tab, Hooks hooks = {}, QObject *parent = nullptr);
    ~PurchaseCenterModel() override;

    // The window whose centre the cashier window opens over.
    void setWindow(QWindow *window) { m_window = window; }

    // ---- state, catalog and lifecycle
    void start();
    Q_INVOKABLE void loadCatalog(bool force) { m_catalogue->load(force); }
    QCoro::Task<void> refreshBalances() { return m_membership->refreshBalances(); }
    QCoro::Task<void> refreshSpaceInfo() { return m_membership->refreshSpaceInfo(); }
    void shutdown();
    // Stops a catalog load in flight (the window closing); nothing else.
    void cancelCatalogLoad() { m_catalogue->cancelLoad(); }

    const std::optional<czk::PurchaseCatalog> &catalog() const { return m_catalogue->catalog(); }
    const std::optional<QString> &catalogError() const { return m_catalogue->catalogError(); }
    // The catalog's failure, told in the language in use.
    QString catalogErrorText() const { return m_catalogue->catalogErrorText(); }
    bool isLoadingCatalog() const { return m_catalogue->isLoading(); }
    czk::PurchaseTab activeTab() const { return m_catalogue->activeTab(); }
    const QMap<czk::PurchaseTab, QString> &selectionByTab() const { return m_catalogue->selectionByTab(); }
    int count() const { return m_catalogue->count(); }
    const czk::PaymentMethod &method() const;
    czk::BankKind bankKind() const;
    const std::optional<czk::Bank> &selectedBank() const;
    const PurchasePhase &phase() const { return m_phase; }
    bool korrinGift() const { return m_korrinGift; }
    const QString &targetInput() const { return m_targetAccount->input(); }
    const std::optional<czk::TargetAccount> &target() const { return m_targetAccount->account(); }
    const TargetState &targetState() const { return m_targetAccount->state(); }
    const QList<czk::Coupon> &coupons() const { return m_coupons->coupons(); }
    const std::optional<czk::Coupon> &selectedCoupon() const { return m_coupons->selectedCoupon(); }
    bool useCoupon() const { return m_coupons->useCoupon(); }
    bool couponManuallyUnchecked() const { return m_coupons->manuallyUnchecked(); }
    bool useBalance() const { return m_useBalance; }
    const std::optional<czk::CashDiscount> &discount() const { return m_coupons->discount(); }
    bool discountLoading() const { return m_coupons->discountLoading(); }
    const std::optional<QString> &checkoutError() const { return m_checkoutError; }
    // The payment part's fields.
    bool isSubmitting() const;
    const std::optional<czk::PreOrder> &preOrder() const;
    const std::optional<czk::CashierSurface> &cashier() const;
    const czk::OrderPollState &pollState() const;
    int payNetworkFailures() const;
    bool renewalAlreadySigned() const;
    bool pollChecking() const;
    const std::optional<QDateTime> &paidAt() const;
    const std::optional<qint64> &korrinBalance() const { return m_membership->korrinBalance(); }
    const std::optional<czk::WalletBalance> &walletBalance() const { return m_membership->walletBalance(); }
    const std::optional<czk::RenewalInfo> &renewalInfo() const { return m_membership->renewalInfo(); }
    const std::optional<czk::VipGiveSpaceInfo> &giveSpaceInfo() const { return m_membership->giveSpaceInfo(); }
    int korrinAmount() const { return m_korrinAmount; }
    // Held while a payment runs: the poller, the cashier window.
    czk::OrderPoller *poller() const;
    CashierWindow *cashierWindow() const;
    PurchasePayment &payment() const { return *m_payment; }
    PurchasePayment *paymentPart() const { return m_payment; }
    // The payment method and the bank chosen.
    PurchasePaymentMethod &paymentMethod() const { return *m_paymentMethod; }
    // The account bought for.
    PurchaseTargetAccount &targetAccount() const { return *m_targetAccount; }
    // The agreement accepted and the service's pages.
    PurchaseAgreements &agreements() const { return *m_agreements; }
    PurchaseAgreements *agreementsPart() const { return m_agreements; }
    // The products and the choice among them.
    PurchaseCatalogue &catalogue() const { return *m_catalogue; }
    // The coupons and the cash discount.
    PurchaseCoupons &couponsPart() const { return *m_coupons; }
    // The signed-in account's balances and standing.
    PurchaseMembership &membership() const { return *m_membership; }

    // Fields the views write through their bindings.
    void setKorrinGift(bool on);
    void setTargetInput(const QString &text);
    void setUseCoupon(bool on) { m_coupons->setUseCoupon(on); }
    void setUseBalance(bool on);
    void setCheckoutErrorText(const QString &text);
    void setKorrinAmount(int amount);
    void setWalletBalance(std::optional<czk::WalletBalance> balance) { m_membership->setWalletBalance(std::move(balance)); }
    // What the payment part sets and reads of the window's state.
    void setPhase(PurchasePhase value);
    void setCheckoutError(std::optional<QString> value);
    const PurchaseServices &services() const { return m_services; }
    const Hooks &hooks() const { return m_hooks; }
    QWindow *window() const { return m_window; }
    const platform::CancelToken &lifetime() const { return m_lifetime; }
    QString userIdText() const;
    std::map<QString, QString> sessionCookies() const;
    void openPage(const QString &title, const QUrl &url);

    std::optional<czk::PurchaseProduct> selectedProduct() const { return m_catalogue->selectedProduct(); }
    QList<PaymentMethodOption> methodOptions() const;
    Q_INVOKABLE void selectMethodOption(PaymentMethodOption option);
    void selectBank(const czk::Bank &bank, czk::BankKind kind);
    void ensureMethodAllowed();
    std::optional<QString> vipBadgeName() const { return m_membership->vipBadgeName(); }
    std::optional<QString> vipValidityText() const { return m_membership->vipValidityText(); }

    // ---- selection, prices, coupons and balance
    Q_INVOKABLE void selectTab(int tab) { selectTab(czk::PurchaseTab(tab)); }
    void selectTab(czk::PurchaseTab tab) { m_catalogue->selectTab(tab); }
    void selectProduct(const czk::PurchaseProduct &product) { m_catalogue->selectProduct(product); }
    Q_INVOKABLE void setCount(int value) { m_catalogue->setCount(value); }
    czk::Money unitPrice() const;
    czk::Money totalPrice() const;
    std::optional<czk::Money> originalTotalPrice() const;
    qint64 korrinCost() const;
    bool couponsAllowed() const { return m_coupons->couponsAllowed(); }
    QList<czk::Coupon> applicableCoupons() const { return m_coupons->applicableCoupons(); }
    bool canUseCoupon() const { return m_coupons->canUseCoupon(); }
    std::optional<czk::Coupon> appliedCoupon() const { return m_coupons->appliedCoupon(); }
    Q_INVOKABLE void autoSelectCoupon() { m_coupons->autoSelect(); }
    // The coupon picker's choice: selected and ticked, the manual untick forgotten.
    void confirmCoupon(const czk::Coupon &coupon) { m_coupons->confirm(coupon); }
    bool canUseBalance() const;
    bool isStackableProductSelected() const;
    czk::Money priceAfterCoupon() const;
    czk::Money balanceDeduction() const;
    czk::Money amountDue() const;
    Q_INVOKABLE void refreshDiscount() { m_coupons->refreshDiscount(); }
    Q_INVOKABLE void beginCheckout();
    Q_INVOKABLE void cancelConfirm();
    bool showsGiveSpaceOption() const;

    // ---- buying for another account
    bool isXiaomiCoBranded() const;
    bool showsTargetField() const;
    bool isBuyingForOther() const;
    bool isBuyingForSelf() const;
    QString targetUserId() const;
    qint64 beneficiaryVIPMark() const;
    Q_INVOKABLE void targetInputDidChange();
    Q_INVOKABLE void checkTargetAccount();
    QCoro::Task<bool> ensureTargetResolved();
    void resetTarget();

    // ---- checkout rules and pages
    std::optional<QString> selectionError() const;
    std::optional<QString> giftOnlyHint() const;
    std::optional<QString> payBlockReason() const;
    std::optional<QString> displayedPayBlockReason() const;
    static bool isBlockedForLongTermVIP(const czk::PurchaseProduct &product, qint64 vipMark);
    // The service's security key settings page (the key prompt's "忘记安全密钥？").
    Q_INVOKABLE void openKeySettings();

    // ---- payment and the security key
    bool canPay() const;
    Q_INVOKABLE void confirmPayment();
    void resetPayment();

    // ---- payment result, polling, QR code and pushes
    // A push of the purchase channel: its data type and product id.
    void handlePaymentPush(const QString &event, const QString &productId);
    Q_INVOKABLE void reopenCashierWindow();
    Q_INVOKABLE void dismissPayment();
    // "我已完成支付": ask at once.
    Q_INVOKABLE void checkPaymentNow();
    QCoro::Task<void> refreshAfterPurchase();
    QString paymentStatusText() const;
    std::optional<QString> orderNumberText() const;

    // The kit's values as the views read them.
    static QVariantMap toVariant(const czk::PurchaseProduct &product);
    static QVariantMap toVariant(const czk::Coupon &coupon);
    static QVariantMap toVariant(const czk::TargetAccount &account);
    static QVariantMap toVariant(const czk::PaymentMethod &method);
    static QVariantMap toVariant(const czk::CashierSurface &surface);
    static QVariantMap toVariant(const czk::OrderPollState &state);

signals:
    void catalogChanged();
    void catalogErrorChanged();
    void isLoadingCatalogChanged();
    void activeTabChanged();
    void selectionByTabChanged();
    void countChanged();
    void methodChanged();
    void bankKindChanged();
    void selectedBankChanged();
    void phaseChanged();
    void korrinGiftChanged();
    void targetInputChanged();
    void targetChanged();
    void targetStateChanged();
    void couponsChanged();
    void selectedCouponChanged();
    void useCouponChanged();
    void useBalanceChanged();
    void discountChanged();
    void discountLoadingChanged();
    void checkoutErrorChanged();
    void korrinBalanceChanged();
    void walletBalanceChanged();
    void renewalInfoChanged();
    void giveSpaceInfoChanged();
    void korrinAmountChanged();

private:
    QVariant catalogValue() const { return m_catalogue->catalogValue(); }
    int activeTabValue() const { return int(activeTab()); }
    QVariantMap selectionByTabValue() const { return m_catalogue->selectionByTabValue(); }
    int countValue() const { return count(); }
    QVariantMap methodValue() const { return toVariant(method()); }
    QString bankKindValue() const { return czk::toRaw(bankKind()); }
    QVariant selectedBankValue() const;
    Phase phaseKind() const { return m_phase.kind; }
    QVariant targetValue() const;
    QVariantMap targetStateValue() const;
    QVariantList couponsValue() const { return m_coupons->couponsValue(); }
    QVariant selectedCouponValue() const { return m_coupons->selectedCouponValue(); }
    QVariant discountValue() const { return m_coupons->discountValue(); }
    QString checkoutErrorText() const { return m_checkoutError.value_or(QString()); }
    QVariant korrinBalanceValue() const { return m_membership->korrinBalanceValue(); }
    QVariant walletBalanceValue() const { return m_membership->walletBalanceValue(); }
    QVariant renewalInfoValue() const { return m_membership->renewalInfoValue(); }
    QVariant giveSpaceInfoValue() const { return m_membership->giveSpaceInfoValue(); }

    // Setters of the published fields: each announces a change only.
    void setGiveSpaceInfo(std::optional<czk::VipGiveSpaceInfo> value) { m_membership->setGiveSpaceInfo(std::move(value)); }

    // Tasks; each holds the model weakly.
    static QCoro::Task<void> runCheckoutLoads(QPointer<PurchaseCenterModel> self);

    // The services.
    PurchaseServices m_services;
    Hooks m_hooks;
    std::shared_ptr<czk::PurchaseService> m_purchaseService;
    std::shared_ptr<czk::CouponService> m_couponService;
    std::shared_ptr<czk::RenewalService> m_renewalService;
    // The phase and the checkout's own fields.
    PurchasePhase m_phase;
    bool m_korrinGift = false;
    bool m_useBalance = false;
    std::optional<QString> m_checkoutError;
    // The Korrin recharge's amount.
    int m_korrinAmount = 500;

    // Cancelled when the model goes: its waits on the clock end with it.
    platform::CancelToken m_lifetime;
    QPointer<QWindow> m_window;
    // The parts, children of the model, each with its fields.
    PurchasePayment *m_payment = nullptr;
    PurchasePaymentMethod *m_paymentMethod = nullptr;
    PurchaseTargetAccount *m_targetAccount = nullptr;
    PurchaseMembership *m_membership = nullptr;
    PurchaseCatalogue *m_catalogue = nullptr;
    PurchaseAgreements *m_agreements = nullptr;
    PurchaseCoupons *m_coupons = nullptr;
};

} // namespace quorvel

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
// the environment's clock.
//
// A coordinator over parts that own their state and publish their own fields, each a constant
// property that the views bind through (`center.catalogue.count`): the catalog and the choice of
// tab, product and count (`catalogue`), the coupons and the cash discount (`coupons`), the
// account's balances and standing (`membership`), the account bought for and its lookup
// (`targetAccount`), the payment method with the bank chosen (`paymentMethod`), the agreement
// accepted and the service's pages (`agreements`), and the pay action with what follows it (the
// order, the security key, the QR code or web cashier, the polling, auto-renew signing:
// `payment`). The model keeps what joins them: the checkout's phase, its own choices (the Korrin
// amount and gift, the wallet balance's use), its error, and the prices and rules that read
// several parts. Main thread.
class PurchaseCenterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the purchase centre")
    // Two of its enumerations share a case name: QML names them by their types.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(Phase phase READ phaseKind NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool korrinGift READ korrinGift WRITE setKorrinGift NOTIFY korrinGiftChanged FINAL)
    Q_PROPERTY(bool useBalance READ useBalance WRITE setUseBalance NOTIFY useBalanceChanged FINAL)
    Q_PROPERTY(QString checkoutError READ checkoutErrorText WRITE setCheckoutErrorText NOTIFY checkoutErrorChanged FINAL)
    Q_PROPERTY(int korrinAmount READ korrinAmount WRITE setKorrinAmount NOTIFY korrinAmountChanged FINAL)
    // The parts, each with its own fields.
    Q_PROPERTY(quorvel::PurchaseCatalogue *catalogue READ cataloguePart CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseCoupons *coupons READ couponsPart CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseMembership *membership READ membershipPart CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseTargetAccount *targetAccount READ targetAccountPart CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchasePaymentMethod *paymentMethod READ paymentMethodPart CONSTANT FINAL)
    Q_PROPERTY(quorvel::PurchaseAgreements *agreements READ agreementsPart CONSTANT FINAL)
    // The pay action and its result: the security key prompt, the order, the QR code, the polling.
    Q_PROPERTY(quorvel::PurchasePayment *payment READ paymentPart CONSTANT FINAL)
    Q_MOC_INCLUDE("Quorvel/features/purchase/PurchasePayment.h")
    Q_MOC_INCLUDE("Quorvel/features/purchase/PurchasePaymentMethod.h")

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

    // ---- the parts
    // The products and the choice among them.
    PurchaseCatalogue &catalogue() const { return *m_catalogue; }
    // The coupons and the cash discount.
    PurchaseCoupons &coupons() const { return *m_coupons; }
    // The signed-in account's balances and standing.
    PurchaseMembership &membership() const { return *m_membership; }
    // The account bought for.
    PurchaseTargetAccount &targetAccount() const { return *m_targetAccount; }
    // The payment method and the bank chosen.
    PurchasePaymentMethod &paymentMethod() const { return *m_paymentMethod; }
    // The agreement accepted and the service's pages.
    PurchaseAgreements &agreements() const { return *m_agreements; }
    // The pay action and what follows it.
    PurchasePayment &payment() const { return *m_payment; }
    PurchasePayment *paymentPart() const { return m_payment; }
    PurchaseAgreements *agreementsPart() const { return m_agreements; }

    // ---- lifecycle
    // Loads the catalog (unless fresh), the balances and the account's space.
    void start();
    void shutdown();

    // ---- the model's own fields
    const PurchasePhase &phase() const { return m_phase; }
    bool korrinGift() const { return m_korrinGift; }
    bool useBalance() const { return m_useBalance; }
    const std::optional<QString> &checkoutError() const { return m_checkoutError; }
    // The Korrin recharge's amount.
    int korrinAmount() const { return m_korrinAmount; }

    // Fields the views write through their bindings.
    void setKorrinGift(bool on);
    void setUseBalance(bool on);
    void setCheckoutErrorText(const QString &text);
    void setKorrinAmount(int amount);
    // What the parts set and read of the window's state.
    void setPhase(PurchasePhase value);
    void setCheckoutError(std::optional<QString> value);
    const PurchaseServices &services() const { return m_services; }
    const Hooks &hooks() const { return m_hooks; }
    QWindow *window() const { return m_window; }
    const platform::CancelToken &lifetime() const { return m_lifetime; }
    QString userIdText() const;
    std::map<QString, QString> sessionCookies() const;
    void openPage(const QString &title, const QUrl &url);

    // ---- prices, coupons and balance
    czk::Money unitPrice() const;
    czk::Money totalPrice() const;
    std::optional<czk::Money> originalTotalPrice() const;
    qint64 korrinCost() const;
    bool canUseBalance() const;
    bool isStackableProductSelected() const;
    czk::Money priceAfterCoupon() const;
    czk::Money balanceDeduction() const;
    czk::Money amountDue() const;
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

    // ---- checkout rules
    std::optional<QString> selectionError() const;
    std::optional<QString> giftOnlyHint() const;
    std::optional<QString> payBlockReason() const;
    std::optional<QString> displayedPayBlockReason() const;
    static bool isBlockedForLongTermVIP(const czk::PurchaseProduct &product, qint64 vipMark);

    // The kit's values as the views read them.
    static QVariantMap toVariant(const czk::PurchaseProduct &product);
    static QVariantMap toVariant(const czk::Coupon &coupon);
    static QVariantMap toVariant(const czk::TargetAccount &account);
    static QVariantMap toVariant(const czk::PaymentMethod &method);
    static QVariantMap toVariant(const czk::CashierSurface &surface);
    static QVariantMap toVariant(const czk::OrderPollState &state);

signals:
    void phaseChanged();
    void korrinGiftChanged();
    void useBalanceChanged();
    void checkoutErrorChanged();
    void korrinAmountChanged();

private:
    Phase phaseKind() const { return m_phase.kind; }
    QString checkoutErrorText() const { return m_checkoutError.value_or(QString()); }
    PurchaseCatalogue *cataloguePart() const { return m_catalogue; }
    PurchaseCoupons *couponsPart() const { return m_coupons; }
    PurchaseMembership *membershipPart() const { return m_membership; }
    PurchaseTargetAccount *targetAccountPart() const { return m_targetAccount; }
    PurchasePaymentMethod *paymentMethodPart() const { return m_paymentMethod; }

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

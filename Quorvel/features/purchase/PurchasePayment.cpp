// The purchase centre's pay action: the order for the confirmed checkout, the direct
// deductions guarded by the security key, the safe-payment form of Korrin payments, the start
// of an auto-renew signing and the failure texts of that road.
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/purchase/PurchasePayment.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseCenterTasks.h"
#include "Quorvel/features/purchase/PurchasePaymentMethod.h"
#include "Quorvel/foundation/ui/ErrorText.h"

namespace quorvel {

using czk::AppLanguageBundle;
using czk::Money;

// The model is the QObject parent. m_services is declared ahead of the three services in the
// header, so it is already filled when they take its API from it.
PurchasePayment::PurchasePayment(PurchaseCenterModel &center, PurchaseServices services,
                                 std::shared_ptr<czk::RenewalService> renewal)
    : QObject(&center), m_center(center), m_services(services),
      m_log(AppLog::purchase()),
      m_paymentService(std::make_shared<czk::PaymentService>(m_services.screen.api)),
      m_cashKeyService(std::make_shared<czk::CashKeyService>(m_services.screen.api)),
      m_safepayService(std::make_shared<czk::SafepayService>(m_services.screen.api)), m_renewalService(std::move(renewal))
{
    m_key = new PurchaseSecurityKey(m_cashKeyService, this);
    // The poll state and the refresh go in as callbacks, so the QR code asks for the state at the
    // moment it needs it and holds no copy that could go stale.
    m_qr = new PurchaseQRCode({.api = m_services.screen.api,
                               .clock = m_services.screen.clock,
                               .lifetime = m_center.lifetime(),
                               .waiting = [this] { return m_pollState.kind == czk::OrderPollState::Kind::waiting; },
                               .refresh = [this] { refreshQRCode(); }},
                              this);
}

PurchasePayment::~PurchasePayment() = default;

void PurchasePayment::endWithModel()
{
    m_key->abandon();
    if (m_poller)
        m_poller->cancel();
    if (m_cashierWindow) {
        // The handler is dropped before close(), so closing cannot run it while the model is
        // going.
        m_cashierWindow->onClosed = nullptr;
        m_cashierWindow->close();
    }
}

void PurchasePayment::shutdown()
{
    m_key->endWait();
    m_qr->endCountdown();
    cancelPoll();
    if (m_lateRecheckTask) {
        m_lateRecheckTask->cancel();
        m_lateRecheckTask.reset();
    }
    closeCashierWindow();
}

// ---- published fields

#define QUORVEL_PAYMENT_SETTER(name, field, type, signal)                                                              \
    void PurchasePayment::name(type value)                                                                             \
    {                                                                                                                  \
        if (field == value)                                                                                            \
            return;                                                                                                    \
        field = std::move(value);                                                                                      \
        emit signal();                                                                                                 \
    }

// Each setter returns early on an equal value, so clearing an already empty order signals nothing.
// The field is stored before the signal, so a handler that reads it back gets the new value.
QUORVEL_PAYMENT_SETTER(setIsSubmitting, m_isSubmitting, bool, isSubmittingChanged)
QUORVEL_PAYMENT_SETTER(setPreOrder, m_preOrder, std::optional<czk::PreOrder>, preOrderChanged)
QUORVEL_PAYMENT_SETTER(setCashier, m_cashier, std::optional<czk::CashierSurface>, cashierChanged)
QUORVEL_PAYMENT_SETTER(setPollState, m_pollState, czk::OrderPollState, pollStateChanged)
QUORVEL_PAYMENT_SETTER(setPayNetworkFailures, m_payNetworkFailures, int, payNetworkFailuresChanged)
QUORVEL_PAYMENT_SETTER(setRenewalAlreadySigned, m_renewalAlreadySigned, bool, renewalAlreadySignedChanged)
QUORVEL_PAYMENT_SETTER(setPollChecking, m_pollChecking, bool, pollCheckingChanged)
QUORVEL_PAYMENT_SETTER(setCheckedUnpaid, m_checkedUnpaid, bool, checkedUnpaidChanged)
QUORVEL_PAYMENT_SETTER(setPaidAt, m_paidAt, std::optional<QDateTime>, paidAtChanged)

#undef QUORVEL_PAYMENT_SETTER

// ---- the pay action

bool PurchasePayment::canPay() const
{
    // An empty payBlockReason() means that nothing blocks the payment. The submitting flag belongs
    // to the test, so a second press during a running payment does nothing.
    return !m_center.payBlockReason() && m_center.agreements().accepted() && !m_isSubmitting;
}

void PurchasePayment::confirmPayment()
{
    if (!canPay())
        return;
    // Raised before the task starts, which closes canPay() to further presses. Every way out of
    // runPayment() has to lower it again while the part lives, or the user could not pay any more.
    setIsSubmitting(true);
    m_center.setCheckoutError(std::nullopt);
    // Nobody awaits this task: it starts at once and runs on by itself after the returned object
    // is gone. For that reason runPayment() is static, holds the part by QPointer and catches its
    // own errors.
    runPayment(this);
}

// Takes one of three roads: a Korrin order, an auto-renew signing, or a product order with
// optional balance deduction and safe-payment form. The part may be destroyed during any co_await,
// so requireModel(self) must come before self is used again; a new await needs the same check
// after it.
QCoro::Task<void> PurchasePayment::runPayment(QPointer<PurchasePayment> self)
{
    try {
        const bool resolved = co_await self->m_center.targetAccount().ensureResolved();
        requireModel(self);
        if (!resolved) {
            self->setIsSubmitting(false);
            co_return;
        }
        // Asked a second time because the checkout may have changed while the target account was
        // being resolved. Here the reason is shown, whereas confirmPayment() just returns.
        if (auto reason = self->m_center.payBlockReason()) {
            self->m_center.setCheckoutError(reason);
            self->setIsSubmitting(false);
            co_return;
        }
        // A copy of the shared pointer keeps the service alive through the awaits, even if the
        // part goes meanwhile.
        auto payments = self->m_paymentService;
        // Korrin purchases end inside this branch, so coupons, balance deduction and the
        // safe-payment form never reach them.
        if (self->m_center.catalogue().activeTab() == czk::PurchaseTab::korrin) {
            std::optional<QString> recipient;
            // The recipient is filled only for a gift with a known account; otherwise the order is
            // created with none.
            if (self->m_center.korrinGift() && self->m_center.targetAccount().account())
                recipient = self->m_center.targetAccount().account()->userId;
            czk::PreOrder order = co_await payments->createKorrinOrder(
                self->m_center.korrinAmount(), self->m_center.paymentMethod().method(), recipient);
            requireModel(self);
            co_await self->submitPreOrder(order);
            requireModel(self);
            self->setIsSubmitting(false);
            co_return;
        }
        const auto product = self->m_center.catalogue().selectedProduct();
        if (!product) {
            self->setIsSubmitting(false);
            co_return;
        }
        // A signing creates no order through createPreOrder(), so it leaves before the balance,
        // the safe-payment form and the coupon are looked at.
        if (product->isAutoRenew()) {
            co_await self->beginAutoRenew(*product);
            requireModel(self);
            self->setIsSubmitting(false);
            co_return;
        }
        czk::PaymentMethod method = self->m_center.paymentMethod().method();
        std::optional<czk::BalanceUse> balance;
        std::optional<czk::SafepayForm> safepay;
        // A deduction of zero counts as not using the balance, so the user is not asked for a
        // security key without need.
        if (self->m_center.canUseBalance() && self->m_center.useBalance() && self->m_center.balanceDeduction() > Money()) {
            const auto cashKey = co_await self->obtainCashKey();
            requireModel(self);
            // No key means that the user gave none or was sent to the key settings. The payment
            // ends without a failure, and a message set by openSecurityKeySetup() stays.
            if (!cashKey) {
                self->setIsSubmitting(false);
                co_return;
            }
            // With 0 left to pay, the chosen channel gives way to balanceFull; with 20 still due
            // it stays and pays the rest. This has to precede the Korrin test below, so that a
            // fully covered order asks for no safe-payment form.
            if (!(self->m_center.amountDue() > Money()))
                method = czk::PaymentMethod::balanceFull();
            balance = czk::BalanceUse{self->m_center.balanceDeduction(), *cashKey};
        }
        // When the balance covers only a part and Korrin pays the rest, both key steps run, and
        // the draft carries the balance use and the form together.
        if (method.isKorrin()) {
            safepay = co_await self->safepayForm(self->m_center.amountDue());
            requireModel(self);
            if (!safepay) {
                self->setIsSubmitting(false);
                co_return;
            }
        }
        const auto coupon = self->m_center.coupons().appliedCoupon();
        // A count below 1 is raised to 1, so a catalogue count of 0 still orders one item.
        czk::OrderDraft draft(*product, std::max(self->m_center.catalogue().count(), 1), self->m_center.targetUserId(),
                              method, coupon ? std::optional(coupon->id) : std::nullopt, balance, safepay);
        const QString orderKey = czk::OrderKeyGenerator::makeKey(self->m_services.screen.clock->now());
        czk::PreOrder order = co_await payments->createPreOrder(draft, orderKey);
        requireModel(self);
        co_await self->submitPreOrder(order);
        requireModel(self);
        self->setIsSubmitting(false);
    } catch (...) {
        // If the part is gone there is no field left to update, and the error is dropped.
        if (self)
            self->handlePaymentFailure(std::current_exception());
    }
}

// Rethrows the stored error to sort it by type. All branches fall through to the end, where the
// submitting flag is lowered, so the user can try again.
void PurchasePayment::handlePaymentFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::SafepayError &e) {
        // safepayForm() throws mobileCodeRequired, and its text asks for another payment method;
        // other kinds ask for the security key.
        m_center.setCheckoutError(AppLanguageBundle::localized(e.kind() == czk::SafepayError::Case::mobileCodeRequired
                                                          ? QStringLiteral("该金额需要手机验证码，请换用其他支付方式")
                                                          : QStringLiteral("请输入安全密钥")));
    } catch (const czk::APIError &e) {
        // An expired login withdraws the confirmation and sets no checkout error, nor is it logged
        // as a failed payment.
        if (e.isLoginExpired()) {
            m_center.cancelConfirm();
        } else {
            m_log.error(QStringLiteral("确认支付失败 tab=%{public}s payment=%{public}s %{public}s"),
                        czk::toRaw(m_center.catalogue().activeTab()), m_center.paymentMethod().method().channelCode(),
                        e.description());
            // A decoding error that has a text shows it within the message; without one it falls
            // back to userMessage() like the other kinds.
            if (e.kind() == czk::APIError::Case::decoding && !e.text().isEmpty())
                m_center.setCheckoutError(AppLanguageBundle::localizedFormat(QStringLiteral("数据解析失败（%@）"), e.text()));
            else
                m_center.setCheckoutError(e.userMessage());
        }
    } catch (...) {
        m_log.error(QStringLiteral("确认支付失败 tab=%{public}s payment=%{public}s %{public}s"),
                    czk::toRaw(m_center.catalogue().activeTab()), m_center.paymentMethod().method().channelCode(),
                    purchaseErrorDescription(error));
        m_center.setCheckoutError(errorText(error));
    }
    setIsSubmitting(false);
}

// Sends the created order and shows the cashier it gets back. The order is taken by value, so the
// coroutine has its own copy across the awaits. An error from submit() leaves the fields and the
// phase as they were and reaches runPayment().
QCoro::Task<void> PurchasePayment::submitPreOrder(czk::PreOrder order)
{
    QPointer<PurchasePayment> self = this;
    auto payments = m_paymentService;
    const czk::CashierSurface surface = co_await payments->submit(order);
    requireModel(self);
    // Order and cashier are stored before the phase turns to paying, so whatever reacts to the
    // phase finds those of this payment.
    self->setPreOrder(order);
    self->setCashier(surface);
    self->m_key->hide();
    self->m_center.setPhase({Phase::paying, {}});
    self->presentCashier();
    // A direct deduction has nothing left for the user to do, so the phase moves on from paying to
    // paid at once and the refresh is awaited here.
    if (std::holds_alternative<czk::CashierSurface::DirectDone>(surface.value)) {
        self->m_center.setPhase({Phase::paid, {}});
        co_await self->refreshAfterPurchase();
    }
}

// Fetches the signing QR code and fills a PreOrder locally, so a signing can use the same fields,
// phase and cashier step as an ordinary order. The fetch comes first: if it fails, nothing has
// been published.
QCoro::Task<void> PurchasePayment::beginAutoRenew(czk::PurchaseProduct product)
{
    QPointer<PurchasePayment> self = this;
    auto renewal = m_renewalService;
    const QString userId = m_center.userIdText();
    // Only Alipay is tested for, so any other method signs through WeChat.
    const bool alipay = m_center.paymentMethod().method().kind == czk::PaymentMethod::Kind::alipay;
    const QByteArray image = alipay ? co_await renewal->fetchAlipaySignQRCode(product.id, userId)
                                    : co_await renewal->fetchWeChatSignQRCode(product.id, userId);
    requireModel(self);
    czk::PreOrder order;
    order.appId = 1;
    // No order was created at the service, so there is no number to carry.
    order.orderId = 0;
    order.amountCNY = czk::formatYuanFixed2(product.priceCNY);
    order.subject = product.name;
    // 1800 seconds are 30 minutes.
    order.timeoutSeconds = 1800;
    order.payment = alipay ? QStringLiteral("alipay_auto") : QStringLiteral("weixin_auto_renewal");
    order.submitURL = QUrl(self->m_paymentService->orderSubmitURLString());
    order.isDirectDeduct = false;
    self->setPreOrder(order);
    self->setCashier(czk::CashierSurface{czk::CashierSurface::RenewalQR{image, alipay}});
    self->m_key->hide();
    self->m_center.setPhase({Phase::paying, {}});
    self->presentCashier();
}

// Has three outcomes: a payload, nothing when the payment should end quietly, and an exception
// when the check itself gave no answer. The user is prompted only if a key is wanted and the
// account has a usable one.
QCoro::Task<std::optional<czk::CashKeyPayload>> PurchasePayment::obtainCashKey()
{
    QPointer<PurchasePayment> self = this;
    auto cashKeys = m_cashKeyService;
    const std::optional<bool> wanted = co_await cashKeys->checkSecretToken(PurchaseCenterModel::kSecretTokenColumn);
    requireModel(self);
    // An empty answer differs from false: false means that no key is wanted, while empty leaves it
    // unknown and stops the payment.
    if (!wanted)
        throw czk::APIError::decoding(AppLanguageBundle::localized(QStringLiteral("安全验证失败，请稍后重试")));
    if (!*wanted)
        co_return czk::CashKeyService::noKeyPayload(self->m_services.screen.clock->now());
    const czk::SecurityKeyStatus status = co_await cashKeys->fetchSecurityKeyStatus();
    requireModel(self);
    if (!status.isUsable()) {
        self->openSecurityKeySetup(status);
        co_return std::nullopt;
    }
    const std::optional<QString> key = co_await self->m_key->ask(KeyPromptKind::balance);
    requireModel(self);
    if (!key)
        co_return std::nullopt;
    // The clock is read after the prompt, so the payload carries the time the key was given, not
    // the time the wait began.
    co_return czk::CashKeyService::makePayload(*key, self->m_center.userIdText(), self->m_services.screen.clock->now(),
                                               self->m_services.screen.hosts);
}

// Compares the amount with the account's settings. It returns a form without a key, a form with
// one, or nothing if the user gave no key or has to set it up first.
QCoro::Task<std::optional<czk::SafepayForm>> PurchasePayment::safepayForm(Money amount)
{
    QPointer<PurchasePayment> self = this;
    auto safepay = m_safepayService;
    auto cashKeys = m_cashKeyService;
    const czk::SafepaySettings settings = co_await safepay->fetchSettings();
    requireModel(self);
    // Tested before the password, so an amount that needs both fails at once and the user does not
    // type a key in vain.
    if (settings.needsMobileCode(amount))
        throw czk::SafepayError(czk::SafepayError::Case::mobileCodeRequired);
    if (!settings.needsPassword(amount))
        co_return settings.form(amount, std::nullopt);
    const czk::SecurityKeyStatus status = co_await cashKeys->fetchSecurityKeyStatus();
    requireModel(self);
    if (!status.isUsable()) {
        self->openSecurityKeySetup(status);
        co_return std::nullopt;
    }
    const std::optional<QString> key = co_await self->m_key->ask(KeyPromptKind::korrin);
    requireModel(self);
    if (!key)
        co_return std::nullopt;
    co_return settings.form(amount, key);
}

void PurchasePayment::openSecurityKeySetup(const czk::SecurityKeyStatus &status)
{
    // A key that is set but unusable has to be reset, and a missing one has to be created; the
    // text tells which before the settings page opens.
    m_center.setCheckoutError(AppLanguageBundle::localized(status.isSet ? QStringLiteral("安全升级，请先重置安全密钥，再进行操作")
                                                               : QStringLiteral("请先设置安全密钥再进行操作")));
    openKeySettings();
}

void PurchasePayment::openKeySettings()
{
    m_center.openPage(QStringLiteral("安全密钥设置"), PurchaseSecurityKey::keySettingsURL(m_services.screen.hosts));
}

// Forgets the order and cashier before going back to browsing. It calls neither cancelPoll() nor
// closeCashierWindow() itself.
void PurchasePayment::resetPayment()
{
    setPreOrder(std::nullopt);
    setCashier(std::nullopt);
    m_center.setPhase({Phase::browsing, {}});
}

} // namespace quorvel

// The purchase centre's pay action: the order for the confirmed checkout, the direct
// deductions guarded by the security key, the safe-payment form of Korrin payments, the start
// of an auto-renew signing and the failure texts of that road. The typed key lives only in the
// tasks that submit and verify it: it is never published, stored or logged.
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/purchase/PurchasePayment.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/purchase/PurchaseCenterTasks.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/log/LogCaught.h"

#include <QCoreApplication>

#include <coroutine>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::Money;

// One suspension of the payment until the key prompt answers. resume() hands over the key (or
// none) once; a second call does nothing. The waiting coroutine resumes on a later turn of the
// event loop, never inside the call that answered.
class PurchasePayment::KeyWait {
public:
    void resume(std::optional<QString> key)
    {
        if (m_done)
            return;
        m_done = true;
        m_value = std::move(key);
        if (auto waiter = std::exchange(m_waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    struct Awaiter {
        std::shared_ptr<KeyWait> wait;
        bool await_ready() const noexcept { return wait->m_done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { wait->m_waiter = handle; }
        std::optional<QString> await_resume() { return std::exchange(wait->m_value, std::nullopt); }
    };

private:
    bool m_done = false;
    std::optional<QString> m_value;
    std::coroutine_handle<> m_waiter;
};

PurchasePayment::PurchasePayment(PurchaseCenterModel &center, PurchaseServices services,
                                 std::shared_ptr<czk::RenewalService> renewal)
    : QObject(&center), m_center(center), m_services(services),
      m_log(AppLog::purchase()),
      m_paymentService(std::make_shared<czk::PaymentService>(m_services.screen.api)),
      m_cashKeyService(std::make_shared<czk::CashKeyService>(m_services.screen.api)),
      m_safepayService(std::make_shared<czk::SafepayService>(m_services.screen.api)), m_renewalService(std::move(renewal))
{
}

PurchasePayment::~PurchasePayment() = default;

void PurchasePayment::endWithModel()
{
    resumeKey(std::nullopt);
    if (m_poller)
        m_poller->cancel();
    if (m_cashierWindow) {
        m_cashierWindow->onClosed = nullptr;
        m_cashierWindow->close();
    }
}

void PurchasePayment::shutdown()
{
    endKeyWait();
    stopQRCountdown();
    m_qrTimer.reset();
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

QUORVEL_PAYMENT_SETTER(setIsSubmitting, m_isSubmitting, bool, isSubmittingChanged)
QUORVEL_PAYMENT_SETTER(setKeyPrompt, m_keyPrompt, std::optional<KeyPromptKind>, keyPromptChanged)
QUORVEL_PAYMENT_SETTER(setKeyPromptError, m_keyPromptError, std::optional<QString>, keyPromptErrorChanged)
QUORVEL_PAYMENT_SETTER(setKeyVerifying, m_keyVerifying, bool, keyVerifyingChanged)
QUORVEL_PAYMENT_SETTER(setPreOrder, m_preOrder, std::optional<czk::PreOrder>, preOrderChanged)
QUORVEL_PAYMENT_SETTER(setCashier, m_cashier, std::optional<czk::CashierSurface>, cashierChanged)
QUORVEL_PAYMENT_SETTER(setPollState, m_pollState, czk::OrderPollState, pollStateChanged)
QUORVEL_PAYMENT_SETTER(setQRImage, m_qrImage, QImage, qrImageChanged)
QUORVEL_PAYMENT_SETTER(setQRSecondsLeft, m_qrSecondsLeft, int, qrSecondsLeftChanged)
QUORVEL_PAYMENT_SETTER(setQRRefreshing, m_qrRefreshing, bool, qrRefreshingChanged)
QUORVEL_PAYMENT_SETTER(setQRScanned, m_qrScanned, bool, qrScannedChanged)
QUORVEL_PAYMENT_SETTER(setPayNetworkFailures, m_payNetworkFailures, int, payNetworkFailuresChanged)
QUORVEL_PAYMENT_SETTER(setRenewalAlreadySigned, m_renewalAlreadySigned, bool, renewalAlreadySignedChanged)
QUORVEL_PAYMENT_SETTER(setPollChecking, m_pollChecking, bool, pollCheckingChanged)
QUORVEL_PAYMENT_SETTER(setPaidAt, m_paidAt, std::optional<QDateTime>, paidAtChanged)

#undef QUORVEL_PAYMENT_SETTER

// ---- the pay action

bool PurchasePayment::canPay() const
{
    return !m_center.payBlockReason() && m_center.agreementAccepted() && !m_isSubmitting;
}

void PurchasePayment::confirmPayment()
{
    if (!canPay())
        return;
    setIsSubmitting(true);
    m_center.setCheckoutError(std::nullopt);
    runPayment(this);
}

QCoro::Task<void> PurchasePayment::runPayment(QPointer<PurchasePayment> self)
{
    try {
        const bool resolved = co_await self->m_center.ensureTargetResolved();
        requireModel(self);
        if (!resolved) {
            self->setIsSubmitting(false);
            co_return;
        }
        if (auto reason = self->m_center.payBlockReason()) {
            self->m_center.setCheckoutError(reason);
            self->setIsSubmitting(false);
            co_return;
        }
        auto payments = self->m_paymentService;
        if (self->m_center.activeTab() == czk::PurchaseTab::korrin) {
            std::optional<QString> recipient;
            if (self->m_center.korrinGift() && self->m_center.target())
                recipient = self->m_center.target()->userId;
            czk::PreOrder order = co_await payments->createKorrinOrder(self->m_center.korrinAmount(), self->m_center.method(), recipient);
            requireModel(self);
            co_await self->submitPreOrder(order);
            requireModel(self);
            self->setIsSubmitting(false);
            co_return;
        }
        const auto product = self->m_center.selectedProduct();
        if (!product) {
            self->setIsSubmitting(false);
            co_return;
        }
        if (product->isAutoRenew()) {
            co_await self->beginAutoRenew(*product);
            requireModel(self);
            self->setIsSubmitting(false);
            co_return;
        }
        czk::PaymentMethod method = self->m_center.method();
        std::optional<czk::BalanceUse> balance;
        std::optional<czk::SafepayForm> safepay;
        if (self->m_center.canUseBalance() && self->m_center.useBalance() && self->m_center.balanceDeduction() > Money()) {
            const auto cashKey = co_await self->obtainCashKey();
            requireModel(self);
            if (!cashKey) {
                self->setIsSubmitting(false);
                co_return;
            }
            if (!(self->m_center.amountDue() > Money()))
                method = czk::PaymentMethod::balanceFull();
            balance = czk::BalanceUse{self->m_center.balanceDeduction(), *cashKey};
        }
        if (method.isKorrin()) {
            safepay = co_await self->safepayForm(self->m_center.amountDue());
            requireModel(self);
            if (!safepay) {
                self->setIsSubmitting(false);
                co_return;
            }
        }
        const auto coupon = self->m_center.appliedCoupon();
        czk::OrderDraft draft(*product, std::max(self->m_center.count(), 1), self->m_center.targetUserId(), method,
                              coupon ? std::optional(coupon->id) : std::nullopt, balance, safepay);
        const QString orderKey = czk::OrderKeyGenerator::makeKey(self->m_services.screen.clock->now());
        czk::PreOrder order = co_await payments->createPreOrder(draft, orderKey);
        requireModel(self);
        co_await self->submitPreOrder(order);
        requireModel(self);
        self->setIsSubmitting(false);
    } catch (...) {
        if (self)
            self->handlePaymentFailure(std::current_exception());
    }
}

void PurchasePayment::handlePaymentFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::SafepayError &e) {
        m_center.setCheckoutError(AppLanguageBundle::localized(e.kind() == czk::SafepayError::Case::mobileCodeRequired
                                                          ? QStringLiteral("该金额需要手机验证码，请换用其他支付方式")
                                                          : QStringLiteral("请输入安全密钥")));
    } catch (const czk::APIError &e) {
        if (e.isLoginExpired()) {
            m_center.cancelConfirm();
        } else {
            m_log.error(QStringLiteral("确认支付失败 tab=%{public}s payment=%{public}s %{public}s"), czk::toRaw(m_center.activeTab()),
                        m_center.method().channelCode(), e.description());
            if (e.kind() == czk::APIError::Case::decoding && !e.text().isEmpty())
                m_center.setCheckoutError(AppLanguageBundle::localizedFormat(QStringLiteral("数据解析失败（%@）"), e.text()));
            else
                m_center.setCheckoutError(e.userMessage());
        }
    } catch (...) {
        m_log.error(QStringLiteral("确认支付失败 tab=%{public}s payment=%{public}s %{public}s"), czk::toRaw(m_center.activeTab()),
                    m_center.method().channelCode(), purchaseErrorDescription(error));
        m_center.setCheckoutError(errorText(error));
    }
    setIsSubmitting(false);
}

QCoro::Task<void> PurchasePayment::submitPreOrder(czk::PreOrder order)
{
    QPointer<PurchasePayment> self = this;
    auto payments = m_paymentService;
    const czk::CashierSurface surface = co_await payments->submit(order);
    requireModel(self);
    self->setPreOrder(order);
    self->setCashier(surface);
    self->setKeyPrompt(std::nullopt);
    self->m_center.setPhase({Phase::paying, {}});
    self->presentCashier();
    if (std::holds_alternative<czk::CashierSurface::DirectDone>(surface.value)) {
        self->m_center.setPhase({Phase::paid, {}});
        co_await self->refreshAfterPurchase();
    }
}

QCoro::Task<void> PurchasePayment::beginAutoRenew(czk::PurchaseProduct product)
{
    QPointer<PurchasePayment> self = this;
    auto renewal = m_renewalService;
    const QString userId = m_center.userIdText();
    const bool alipay = m_center.method().kind == czk::PaymentMethod::Kind::alipay;
    const QByteArray image = alipay ? co_await renewal->fetchAlipaySignQRCode(product.id, userId)
                                    : co_await renewal->fetchWeChatSignQRCode(product.id, userId);
    requireModel(self);
    czk::PreOrder order;
    order.appId = 1;
    order.orderId = 0;
    order.amountCNY = czk::formatYuanFixed2(product.priceCNY);
    order.subject = product.name;
    order.timeoutSeconds = 1800;
    order.payment = alipay ? QStringLiteral("alipay_auto") : QStringLiteral("weixin_auto_renewal");
    order.submitURL = QUrl(self->m_paymentService->orderSubmitURLString());
    order.isDirectDeduct = false;
    self->setPreOrder(order);
    self->setCashier(czk::CashierSurface{czk::CashierSurface::RenewalQR{image, alipay}});
    self->setKeyPrompt(std::nullopt);
    self->m_center.setPhase({Phase::paying, {}});
    self->presentCashier();
}

QCoro::Task<std::optional<czk::CashKeyPayload>> PurchasePayment::obtainCashKey()
{
    QPointer<PurchasePayment> self = this;
    auto cashKeys = m_cashKeyService;
    const std::optional<bool> wanted = co_await cashKeys->checkSecretToken(PurchaseCenterModel::kSecretTokenColumn);
    requireModel(self);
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
    const std::optional<QString> key = co_await self->promptKey(KeyPromptKind::balance);
    requireModel(self);
    if (!key)
        co_return std::nullopt;
    co_return czk::CashKeyService::makePayload(*key, self->m_center.userIdText(), self->m_services.screen.clock->now());
}

QCoro::Task<std::optional<czk::SafepayForm>> PurchasePayment::safepayForm(Money amount)
{
    QPointer<PurchasePayment> self = this;
    auto safepay = m_safepayService;
    auto cashKeys = m_cashKeyService;
    const czk::SafepaySettings settings = co_await safepay->fetchSettings();
    requireModel(self);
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
    const std::optional<QString> key = co_await self->promptKey(KeyPromptKind::korrin);
    requireModel(self);
    if (!key)
        co_return std::nullopt;
    co_return settings.form(amount, key);
}

void PurchasePayment::openSecurityKeySetup(const czk::SecurityKeyStatus &status)
{
    m_center.setCheckoutError(AppLanguageBundle::localized(status.isSet ? QStringLiteral("安全升级，请先重置安全密钥，再进行操作")
                                                               : QStringLiteral("请先设置安全密钥再进行操作")));
    openKeySettings();
}

void PurchasePayment::openKeySettings()
{
    m_center.openPage(QStringLiteral("安全密钥设置"), keySettingsURL());
}

QCoro::Task<std::optional<QString>> PurchasePayment::promptKey(KeyPromptKind kind)
{
    setKeyPromptError(std::nullopt);
    setKeyPrompt(kind);
    // One payment asks at a time; an older wait would otherwise never end.
    resumeKey(std::nullopt);
    auto wait = std::make_shared<KeyWait>();
    m_pendingKey = wait;
    co_return co_await KeyWait::Awaiter{wait};
}

void PurchasePayment::resumeKey(std::optional<QString> key)
{
    if (auto wait = std::exchange(m_pendingKey, nullptr))
        wait->resume(std::move(key));
}

bool PurchasePayment::isSixDigitKey(const QString &key)
{
    const QList<uint> characters = key.toUcs4();
    if (characters.size() != 6)
        return false;
    for (uint c : characters) {
        const int digit = QChar::digitValue(char32_t(c));
        if (!QChar::isNumber(char32_t(c)) || digit < 0 || digit > 9)
            return false;
    }
    return true;
}

QString PurchasePayment::keyValue(const QString &key)
{
    if (!isSixDigitKey(key))
        return {};
    QString digits;
    for (uint c : key.toUcs4())
        digits.append(QChar(u'0' + QChar::digitValue(char32_t(c))));
    return digits;
}

QString PurchasePayment::keyDigits(const QString &text)
{
    QList<uint> kept;
    for (uint c : text.toUcs4()) {
        if (kept.size() == 6)
            break;
        if (QChar::isNumber(char32_t(c)))
            kept.append(c);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
}

QUrl PurchasePayment::keySettingsURL()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(czk::ServiceHosts::current().mainSite);
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("nav=safe&open=superpwd&mode=my_set"));
    return url;
}

void PurchasePayment::submitSecurityKey(const QString &key)
{
    if (!m_keyPrompt || !isSixDigitKey(key)) {
        setKeyPromptError(AppLanguageBundle::localized(QStringLiteral("请输入 6 位数字安全密钥")));
        return;
    }
    setKeyVerifying(true);
    runKeyVerification(this, *m_keyPrompt, keyValue(key));
}

QCoro::Task<void> PurchasePayment::runKeyVerification(QPointer<PurchasePayment> self, KeyPromptKind kind,
                                                          QString key)
{
    if (kind == KeyPromptKind::balance) {
        auto cashKeys = self->m_cashKeyService;
        std::optional<QString> failure;
        try {
            co_await cashKeys->verifySecurityKey(key);
        } catch (const czk::APIError &error) {
            failure = error.userMessage();
        } catch (...) {
            platform::logCaught("PurchasePayment：验证安全密钥");
            failure = AppLanguageBundle::localized(QStringLiteral("安全密钥验证失败"));
        }
        if (!self)
            co_return;
        if (failure) {
            self->setKeyPromptError(failure);
            self->setKeyVerifying(false);
            co_return;
        }
    }
    self->setKeyPrompt(std::nullopt);
    self->resumeKey(key);
    self->setKeyVerifying(false);
}

void PurchasePayment::cancelKeyPrompt()
{
    setKeyPrompt(std::nullopt);
    resumeKey(std::nullopt);
}

void PurchasePayment::endKeyWait()
{
    resumeKey(std::nullopt);
    setKeyPrompt(std::nullopt);
}

void PurchasePayment::resetPayment()
{
    setPreOrder(std::nullopt);
    setCashier(std::nullopt);
    m_center.setPhase({Phase::browsing, {}});
}

} // namespace quorvel

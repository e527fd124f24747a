// The purchase centre model's pay action: the order for the confirmed checkout, the direct
// deductions guarded by the security key, the safe-payment form of Korrin payments, the start
// of an auto-renew signing and the failure texts of that road. The typed key lives only in the
// tasks that submit and verify it: it is never published, stored or logged.
#include "Quorvel/purchase/PurchaseCenterModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/purchase/PurchaseCenterTasks.h"
#include "Quorvel/ui/ErrorText.h"

#include <QCoreApplication>

#include <coroutine>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::Money;

// One suspension of the payment until the key prompt answers. resume() hands over the key (or
// none) once; a second call does nothing. The waiting coroutine resumes on a later turn of the
// event loop, never inside the call that answered.
class PurchaseCenterModel::KeyWait {
public:
    void resume(std::optional<QString> key)
    {
        // The first answer wins. A cancel arriving after a key, or the reverse, cannot change the
        // value.
        if (m_done)
            return;
        m_done = true;
        m_value = std::move(key);
        // Taking the handle out leaves none behind, so the coroutine is resumed once at most. If
        // nobody waits yet, nothing is queued: await_ready() then finds the answer and the
        // coroutine does not suspend.
        if (auto waiter = std::exchange(m_waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    struct Awaiter {
        // Shared ownership keeps the wait alive after resumeKey() has taken it out of the model,
        // until the coroutine has read its value.
        std::shared_ptr<KeyWait> wait;
        bool await_ready() const noexcept { return wait->m_done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { wait->m_waiter = handle; }
        // Moves the key out, so no copy stays behind in the wait.
        std::optional<QString> await_resume() { return std::exchange(wait->m_value, std::nullopt); }
    };

private:
    bool m_done = false;
    std::optional<QString> m_value;
    std::coroutine_handle<> m_waiter;
};

bool PurchaseCenterModel::canPay() const
{
    // A running submission makes this false, which is what stops a second confirmation from
    // creating a second order.
    return !payBlockReason() && m_agreementAccepted && !m_isSubmitting;
}

void PurchaseCenterModel::confirmPayment()
{
    if (!canPay())
        return;
    // Set before the task starts, so that canPay() refuses further calls at once. Each way out of
    // runPayment() with a living model must clear it again, or paying stays blocked.
    setIsSubmitting(true);
    setCheckoutError(std::nullopt);
    // The task is not awaited and has no caller to report to, so runPayment() catches its own
    // exceptions.
    runPayment(this);
}

// Takes the model as a weak pointer, by value, so the pointer lives in the coroutine across its
// waits. After each wait requireModel() comes before the next use of the model, as the window may
// have closed meanwhile. Three roads lead on from here: a Korrin order, an auto-renew signing, or
// an ordinary order with optional balance, coupon and safe-payment form.
QCoro::Task<void> PurchaseCenterModel::runPayment(QPointer<PurchaseCenterModel> self)
{
    try {
        const bool resolved = co_await self->ensureTargetResolved();
        requireModel(self);
        if (!resolved) {
            self->setIsSubmitting(false);
            co_return;
        }
        // Asked again although canPay() already did, because resolving the target takes time and
        // the answer may have changed by now.
        if (auto reason = self->payBlockReason()) {
            self->setCheckoutError(reason);
            self->setIsSubmitting(false);
            co_return;
        }
        auto payments = self->m_paymentService;
        // Korrin purchases use an amount instead of a product, and skip balance, coupon and
        // safe-payment form. A recipient is passed only for a gift with a resolved target.
        if (self->m_activeTab == czk::PurchaseTab::korrin) {
            std::optional<QString> recipient;
            if (self->m_korrinGift && self->m_target)
                recipient = self->m_target->userId;
            czk::PreOrder order = co_await payments->createKorrinOrder(self->m_korrinAmount, self->m_method, recipient);
            requireModel(self);
            co_await self->submitPreOrder(order);
            requireModel(self);
            self->setIsSubmitting(false);
            co_return;
        }
        const auto product = self->selectedProduct();
        if (!product) {
            self->setIsSubmitting(false);
            co_return;
        }
        // A signing creates no order, so it leaves before the balance, coupon and order key steps.
        if (product->isAutoRenew()) {
            co_await self->beginAutoRenew(*product);
            requireModel(self);
            self->setIsSubmitting(false);
            co_return;
        }
        czk::PaymentMethod method = self->m_method;
        std::optional<czk::BalanceUse> balance;
        std::optional<czk::SafepayForm> safepay;
        // The balance comes before the safe-payment form, because it can change both the amount
        // due and the method that the next step looks at.
        if (self->canUseBalance() && self->m_useBalance && self->balanceDeduction() > Money()) {
            const auto cashKey = co_await self->obtainCashKey();
            requireModel(self);
            // No payload means that the prompt was cancelled or the key setup was opened. The
            // payment ends quietly, since openSecurityKeySetup() has already set its own message.
            if (!cashKey) {
                self->setIsSubmitting(false);
                co_return;
            }
            // When the balance leaves nothing to pay, the chosen method is replaced by full
            // balance payment, and the Korrin test below sees the replacement.
            if (!(self->amountDue() > Money()))
                method = czk::PaymentMethod::balanceFull();
            balance = czk::BalanceUse{self->balanceDeduction(), *cashKey};
        }
        if (method.isKorrin()) {
            safepay = co_await self->safepayForm(self->amountDue());
            requireModel(self);
            if (!safepay) {
                self->setIsSubmitting(false);
                co_return;
            }
        }
        const auto coupon = self->appliedCoupon();
        czk::OrderDraft draft(*product, std::max(self->m_count, 1), self->targetUserId(), method,
                              coupon ? std::optional(coupon->id) : std::nullopt, balance, safepay);
        // Made after the prompts, right before the order, so the time in use is that of the order
        // and not of the click.
        const QString orderKey = czk::OrderKeyGenerator::makeKey(self->m_env.clock()->now());
        czk::PreOrder order = co_await payments->createPreOrder(draft, orderKey);
        requireModel(self);
        co_await self->submitPreOrder(order);
        requireModel(self);
        self->setIsSubmitting(false);
    } catch (...) {
        // If the model is gone there is nobody to show the failure to, and the task just ends.
        if (self)
            self->handlePaymentFailure(std::current_exception());
    }
}

void PurchaseCenterModel::handlePaymentFailure(const std::exception_ptr &error)
{
    try {
        // Rethrowing lets the handlers below sort the stored exception by type, from the specific
        // to the general.
        std::rethrow_exception(error);
    } catch (const czk::SafepayError &e) {
        setCheckoutError(AppLanguageBundle::localized(e.kind() == czk::SafepayError::Case::mobileCodeRequired
                                                          ? QStringLiteral("该金额需要手机验证码，请换用其他支付方式")
                                                          : QStringLiteral("请输入安全密钥")));
    } catch (const czk::APIError &e) {
        // An expired login closes the confirmation instead of showing an error in it.
        if (e.isLoginExpired()) {
            cancelConfirm();
        } else {
            m_log.error(QStringLiteral("确认支付失败 tab=%{public}s payment=%{public}s %{public}s"), czk::toRaw(m_activeTab),
                        m_method.channelCode(), e.description());
            // A decoding error that carries a text shows that text, as it says more than the
            // general message.
            if (e.kind() == czk::APIError::Case::decoding && !e.text().isEmpty())
                setCheckoutError(AppLanguageBundle::localizedFormat(QStringLiteral("数据解析失败（%@）"), e.text()));
            else
                setCheckoutError(e.userMessage());
        }
    } catch (...) {
        m_log.error(QStringLiteral("确认支付失败 tab=%{public}s payment=%{public}s %{public}s"), czk::toRaw(m_activeTab),
                    m_method.channelCode(), purchaseErrorDescription(error));
        setCheckoutError(errorText(error));
    }
    // Reached from all the handlers above, so after a failure the user can try again.
    setIsSubmitting(false);
}

// Hands the order to the service and shows the cashier it answers with. Exceptions are not caught
// here; they travel to runPayment(), which awaits this task.
QCoro::Task<void> PurchaseCenterModel::submitPreOrder(czk::PreOrder order)
{
    QPointer<PurchaseCenterModel> self = this;
    auto payments = m_paymentService;
    const czk::CashierSurface surface = co_await payments->submit(order);
    requireModel(self);
    // Order and cashier are stored before the phase changes, so whoever reacts to the paying phase
    // finds both in place.
    self->setPreOrder(order);
    self->setCashier(surface);
    self->setKeyPrompt(std::nullopt);
    self->setPhase({Phase::paying, {}});
    self->presentCashier();
    // A direct deduction needs no further step from the user, so the phase goes on from paying to
    // paid at once, and the refresh follows.
    if (std::holds_alternative<czk::CashierSurface::DirectDone>(surface.value)) {
        self->setPhase({Phase::paid, {}});
        co_await self->refreshAfterPurchase();
    }
}

// Fetches the signing code and presents it through the same cashier state as an order. The product
// is taken by value, so it outlives changes of the selection during the wait.
QCoro::Task<void> PurchaseCenterModel::beginAutoRenew(czk::PurchaseProduct product)
{
    QPointer<PurchaseCenterModel> self = this;
    auto renewal = m_renewalService;
    const QString userId = userIdText();
    // Methods other than Alipay all take the WeChat road, for the code fetched as well as for the
    // payment name below.
    const bool alipay = m_method.kind == czk::PaymentMethod::Kind::alipay;
    const QByteArray image = alipay ? co_await renewal->fetchAlipaySignQRCode(product.id, userId)
                                    : co_await renewal->fetchWeChatSignQRCode(product.id, userId);
    requireModel(self);
    // Filled in locally to describe the signing to the cashier. No order was created on this road,
    // so the id is 0; the timeout of 1800 seconds is 30 minutes.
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
    self->setPhase({Phase::paying, {}});
    self->presentCashier();
}

// Ends in one of four ways: a payload without a key when none is wanted, a payload made from the
// typed key, nothing when the user has to set up a key or cancels, or an exception when a request
// fails or the check gives no answer.
QCoro::Task<std::optional<czk::CashKeyPayload>> PurchaseCenterModel::obtainCashKey()
{
    QPointer<PurchaseCenterModel> self = this;
    auto cashKeys = m_cashKeyService;
    const std::optional<bool> wanted = co_await cashKeys->checkSecretToken(kSecretTokenColumn);
    requireModel(self);
    // No answer must not be read as "no key wanted", so it stops the payment with an error.
    if (!wanted)
        throw czk::APIError::decoding(AppLanguageBundle::localized(QStringLiteral("安全验证失败，请稍后重试")));
    if (!*wanted)
        co_return czk::CashKeyService::noKeyPayload(self->m_env.clock()->now());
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
    // The key was already accepted by the service here, because runKeyVerification() checks
    // balance keys before it answers the prompt.
    co_return czk::CashKeyService::makePayload(*key, self->userIdText(), self->m_env.clock()->now());
}

// Decides by the amount what the safe-payment settings demand. Nothing is returned when the user
// cancels or must set up a key first, and runPayment() then stops without an order.
QCoro::Task<std::optional<czk::SafepayForm>> PurchaseCenterModel::safepayForm(Money amount)
{
    QPointer<PurchaseCenterModel> self = this;
    auto safepay = m_safepayService;
    auto cashKeys = m_cashKeyService;
    const czk::SafepaySettings settings = co_await safepay->fetchSettings();
    requireModel(self);
    // Tested before the password, so the user is not asked for a key that would not be enough.
    // handlePaymentFailure() turns this error into the advice to pick another method.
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
    // Unlike a balance key, this one was checked only for its six digits; it goes into the form
    // without a request to the service beforehand.
    co_return settings.form(amount, key);
}

void PurchaseCenterModel::openSecurityKeySetup(const czk::SecurityKeyStatus &status)
{
    // Called for a status that is not usable. A key that is set must then be reset, while a
    // missing one must be set for the first time.
    setCheckoutError(AppLanguageBundle::localized(status.isSet ? QStringLiteral("安全升级，请先重置安全密钥，再进行操作")
                                                               : QStringLiteral("请先设置安全密钥再进行操作")));
    openKeySettings();
}

void PurchaseCenterModel::openKeySettings()
{
    openPage(QStringLiteral("安全密钥设置"), keySettingsURL());
}

QCoro::Task<std::optional<QString>> PurchaseCenterModel::promptKey(KeyPromptKind kind)
{
    setKeyPromptError(std::nullopt);
    setKeyPrompt(kind);
    // One payment asks at a time; an older wait would otherwise never end.
    resumeKey(std::nullopt);
    // Shared by the model, which answers it, and by the awaiter, which reads it.
    auto wait = std::make_shared<KeyWait>();
    // Stored only after the older wait was answered; the other way round, resumeKey() would take
    // out this new wait and end it without a key.
    m_pendingKey = wait;
    co_return co_await KeyWait::Awaiter{wait};
}

void PurchaseCenterModel::resumeKey(std::optional<QString> key)
{
    // The member is emptied before the answer is given, so a later cancel finds nothing to resume.
    // With no pending wait the key is dropped.
    if (auto wait = std::exchange(m_pendingKey, nullptr))
        wait->resume(std::move(key));
}

bool PurchaseCenterModel::isSixDigitKey(const QString &key)
{
    // Counted in code points, so a digit outside the basic plane counts as one character and not
    // as two.
    const QList<uint> characters = key.toUcs4();
    if (characters.size() != 6)
        return false;
    for (uint c : characters) {
        const int digit = QChar::digitValue(char32_t(c));
        // Both tests are needed: "½" is a number character but has no digit value, so it is
        // refused, while the full-width "１２３４５６" passes.
        if (!QChar::isNumber(char32_t(c)) || digit < 0 || digit > 9)
            return false;
    }
    return true;
}

// Rewrites an accepted key in ASCII digits: the full-width "１２３" part of a key becomes "123". A
// key that fails the check gives an empty string.
QString PurchaseCenterModel::keyValue(const QString &key)
{
    if (!isSixDigitKey(key))
        return {};
    QString digits;
    for (uint c : key.toUcs4())
        digits.append(QChar(u'0' + QChar::digitValue(char32_t(c))));
    return digits;
}

// Characters are kept as typed and not converted; keyValue() does that on submission. For example
// "12-34 5678" gives "123456": separators are skipped and reading stops at the sixth number.
QString PurchaseCenterModel::keyDigits(const QString &text)
{
    QList<uint> kept;
    for (uint c : text.toUcs4()) {
        if (kept.size() == 6)
            break;
        if (QChar::isNumber(char32_t(c)))
            kept.append(c);
    }
    // The length is passed along because the list has no terminating zero; an empty list gives an
    // empty string.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
}

QUrl PurchaseCenterModel::keySettingsURL()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // The host is read at each call, so the address follows the service hosts currently in force.
    url.setHost(czk::ServiceHosts::current().mainSite);
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("nav=safe&open=superpwd&mode=my_set"));
    return url;
}

void PurchaseCenterModel::submitSecurityKey(const QString &key)
{
    // A refused entry leaves the waiting payment suspended, so the user can correct the key in the
    // same prompt.
    if (!m_keyPrompt || !isSixDigitKey(key)) {
        setKeyPromptError(AppLanguageBundle::localized(QStringLiteral("请输入 6 位数字安全密钥")));
        return;
    }
    setKeyVerifying(true);
    // Passes on the ASCII form of the key, so the service and the payload get plain digits
    // whatever script was typed.
    runKeyVerification(this, *m_keyPrompt, keyValue(key));
}

QCoro::Task<void> PurchaseCenterModel::runKeyVerification(QPointer<PurchaseCenterModel> self, KeyPromptKind kind,
                                                          QString key)
{
    // Only a balance key is sent to the service; a Korrin key skips this block and answers the
    // prompt directly.
    if (kind == KeyPromptKind::balance) {
        auto cashKeys = self->m_cashKeyService;
        std::optional<QString> failure;
        try {
            co_await cashKeys->verifySecurityKey(key);
        } catch (const czk::APIError &error) {
            failure = error.userMessage();
        } catch (...) {
            failure = AppLanguageBundle::localized(QStringLiteral("安全密钥验证失败"));
        }
        // Returns instead of throwing, since nobody awaits this task. The test follows both
        // outcomes of the request, as the model may have gone in either case.
        if (!self)
            co_return;
        // The prompt stays open and the payment keeps waiting, so another key can be tried.
        if (failure) {
            self->setKeyPromptError(failure);
            self->setKeyVerifying(false);
            co_return;
        }
    }
    // The prompt is closed before the answer is given, so the payment goes on with no prompt
    // showing.
    self->setKeyPrompt(std::nullopt);
    self->resumeKey(key);
    self->setKeyVerifying(false);
}

// The missing key travels up through promptKey() to runPayment(), which ends without an order and
// clears the submitting flag. With no prompt open the call has no waiter to answer.
void PurchaseCenterModel::cancelKeyPrompt()
{
    setKeyPrompt(std::nullopt);
    resumeKey(std::nullopt);
}

// Drops the order and the cashier before going back to browsing. It leaves a pending key wait and
// the submitting flag as they are.
void PurchaseCenterModel::resetPayment()
{
    setPreOrder(std::nullopt);
    setCashier(std::nullopt);
    setPhase({Phase::browsing, {}});
}

} // namespace quorvel

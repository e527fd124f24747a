// The purchase centre's follow-up of a submitted payment: the WeChat QR code's refresh, the web
// cashier window, the order's polling and the pushes that hurry it, the
// status texts, the late re-check of an order left unpaid, the refresh after a paid order, and
// the signing flow of auto-renew products.
#include "Quorvel/features/purchase/PurchasePayment.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/purchase/PurchaseCenterTasks.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "platform/log/LogCaught.h"
#include "platform/notify/DesktopNotifications.h"

#include <QCoreApplication>

namespace quorvel {

using czk::AppLanguageBundle;
using PollKind = czk::OrderPollState::Kind;

namespace {
// With 4 failures reported the status line still says the payment is awaited; from the 5th it
// speaks of an unstable network.
constexpr int kUnstableNetworkFailures = 5;

bool isWaiting(const czk::OrderPollState &state)
{
    return state.kind == PollKind::waiting;
}
} // namespace

// Clears what the previous attempt left in the status line before it looks at the surface, then
// starts the follow-up which that surface needs. Without a pre-order and a cashier surface it
// changes nothing.
void PurchasePayment::presentCashier()
{
    if (!m_preOrder || !m_cashier)
        return;
    setPollState({});
    m_qr->setScanned(false);
    setPayNetworkFailures(0);
    setRenewalAlreadySigned(false);
    setPollChecking(false);
    forgetUserCheck();
    setPaidAt(std::nullopt);
    // The branches below hold pointers into this copy, so they stay valid even if m_cashier is
    // replaced while a branch runs.
    const czk::CashierSurface surface = *m_cashier;
    if (const auto *qr = std::get_if<czk::CashierSurface::WeChatQR>(&surface.value)) {
        m_qr->show(qr->payload);
        m_qr->startCountdown();
        startPolling(*m_preOrder);
    } else if (const auto *web = std::get_if<czk::CashierSurface::ExternalWeb>(&surface.value)) {
        openCashierWindow(web->url, web->form);
        startPolling(*m_preOrder);
    } else if (const auto *renewal = std::get_if<czk::CashierSurface::RenewalQR>(&surface.value)) {
        // The image stays empty until runRenewalSigning has found the user unsigned; someone who
        // has already signed is shown no code.
        m_qr->setImage({});
        m_qr->startCountdown();
        startRenewalSigning(renewal->image, renewal->alipay);
    } else {
        // No other surface leaves anything to wait for, so the state goes straight to paid without
        // a poller.
        setPollState({PollKind::paid, {}});
    }
}

// ---- the QR code

void PurchasePayment::refreshQRCode()
{
    // One refresh runs at a time, and an order that has stopped waiting gets no new code.
    if (!m_preOrder || m_qr->refreshing() || !isWaiting(m_pollState))
        return;
    m_qr->setRefreshing(true);
    runQRRefresh(this, *m_preOrder);
}

// Takes the order by value because the coroutine outlives its caller. A signing fetches a new sign
// image; any other surface submits the same order again and takes the code from the answer.
QCoro::Task<void> PurchasePayment::runQRRefresh(QPointer<PurchasePayment> self, czk::PreOrder order)
{
    try {
        const auto *renewal = self->m_cashier ? std::get_if<czk::CashierSurface::RenewalQR>(&self->m_cashier->value) : nullptr;
        const auto product = self->m_center.catalogue().selectedProduct();
        if (renewal && product) {
            // Copied before the first suspension: renewal points into m_cashier, which may be
            // replaced while the fetch runs.
            const bool alipay = renewal->alipay;
            auto service = self->m_renewalService;
            const QString userId = self->m_center.userIdText();
            const QByteArray image = alipay ? co_await service->fetchAlipaySignQRCode(product->id, userId)
                                            : co_await service->fetchWeChatSignQRCode(product->id, userId);
            requireModel(self);
            self->setCashier(czk::CashierSurface{czk::CashierSurface::RenewalQR{image, alipay}});
            self->m_qr->setImage(QImage::fromData(image));
            self->m_qr->setScanned(false);
            self->m_qr->restartValidity();
            self->m_qr->setRefreshing(false);
            co_return;
        }
        auto payments = self->m_paymentService;
        const czk::CashierSurface surface = co_await payments->submit(order);
        requireModel(self);
        // Only a WeChat code replaces the one on show. With any other surface the old code and its
        // countdown stay, and just the refreshing flag is cleared.
        if (const auto *qr = std::get_if<czk::CashierSurface::WeChatQR>(&surface.value)) {
            self->setCashier(surface);
            self->m_qr->show(qr->payload);
            self->m_qr->setScanned(false);
            self->m_qr->restartValidity();
        }
        self->m_qr->setRefreshing(false);
    } catch (...) {
        platform::logCaught("PurchasePayment：刷新二维码");
        // The object may have gone during the wait, hence the check. Clearing the flag matters,
        // since refreshQRCode refuses to start while it is set.
        if (self)
            self->m_qr->setRefreshing(false);
    }
}

// ---- polling

czk::OrderPoller::Fetch PurchasePayment::countedQueries(czk::OrderPoller::Fetch fetch)
{
    // Each new poller counts from zero. A check noted against the old count is dropped, because
    // the two numbers could not be compared.
    m_statusQueries = 0;
    m_userCheckAfter.reset();
    QPointer<PurchasePayment> self = this;
    return [self, fetch = std::move(fetch)](qint64 appId, qint64 orderId) {
        // Counted when the query is sent, not when it is answered; pollProgress relies on this to
        // tell which query an answer belongs to.
        if (self)
            ++self->m_statusQueries;
        return fetch(appId, orderId);
    };
}

// Builds the callback that the poller runs as it goes. It keeps the failure count current and
// decides when a check the user asked for has been answered.
czk::OrderPoller::Update PurchasePayment::pollProgress()
{
    QPointer<PurchasePayment> self = this;
    return [self](const czk::OrderPollState &, int failures) {
        if (!self)
            return;
        self->setPayNetworkFailures(failures);
        // If 3 queries were sent when the user pressed, m_userCheckAfter is 3. An answer that
        // arrives with the count still at 3 is passed over and the checking text stays; once the
        // count is 4, the answer settles the check.
        if (self->m_userCheckAfter) {
            // An answer to a query sent before the user's press does not answer the check: the
            // nudge sends the next one at once.
            if (self->m_statusQueries <= *self->m_userCheckAfter)
                return;
            self->m_userCheckAfter.reset();
            // A query that failed tells nothing of the order; the status line counts it.
            if (failures == 0)
                self->setCheckedUnpaid(true);
        }
        // Reached after a failed query too, so the checking text does not hang until one succeeds.
        self->setPollChecking(false);
    };
}

void PurchasePayment::startPolling(const czk::PreOrder &order)
{
    // A run whose token is cancelled returns before pollEnded, so the answer for an earlier order
    // cannot overwrite the state of this one.
    if (m_pollTask)
        m_pollTask->cancel();
    auto payments = m_paymentService;
    // Held by both the field and the running coroutine, so the poller outlives its removal from
    // m_poller until the run returns.
    m_poller = std::make_shared<czk::OrderPoller>(
        countedQueries([payments](qint64 appId, qint64 orderId) { return payments->fetchOrderStatus(appId, orderId); }),
        m_services.screen.clock);
    // A web cashier delays the first query by kWebCashierFirstQuery; other surfaces are queried
    // with no delay.
    const bool web = m_cashier && std::holds_alternative<czk::CashierSurface::ExternalWeb>(m_cashier->value);
    platform::CancelToken token = m_center.lifetime().child();
    m_pollTask = token;
    runPoll(this, token, m_poller, order, web ? PurchaseCenterModel::kWebCashierFirstQuery : 0);
}

QCoro::Task<void> PurchasePayment::runPoll(QPointer<PurchasePayment> self, platform::CancelToken token,
                                               std::shared_ptr<czk::OrderPoller> poller, czk::PreOrder order, double delay)
{
    // Taken while self is known to be alive, like the progress callback, so the sleep does not
    // depend on the object.
    auto clock = self->m_services.screen.clock;
    const auto progress = self->pollProgress();
    bool interrupted = false;
    if (delay > 0) {
        try {
            co_await clock->sleep(delay, token);
        } catch (const platform::CancellationError &) {
            // Cancelled, or the thread or the program ending: no query after it.
            interrupted = true;
        }
    }
    if (!self || interrupted || token.isCancelled())
        co_return;
    const czk::OrderPollState state =
        co_await poller->poll(order.appId, order.orderId, double(order.timeoutSeconds), progress);
    // The poll may return after a cancel or after the object has gone; its state is then dropped.
    if (!self || token.isCancelled())
        co_return;
    co_await self->pollEnded(state);
}

// The common end of order polling and of signing. Only a paid state leads further; the others stay
// in m_pollState, where paymentStatusText reads them.
QCoro::Task<void> PurchasePayment::pollEnded(czk::OrderPollState state)
{
    setPollState(state);
    setPollChecking(false);
    forgetUserCheck();
    if (state.kind == PollKind::paid)
        co_await finishPaid();
}

// Shows the result first and refreshes the account last, so the paid phase does not wait for the
// network calls in refreshAfterPurchase.
QCoro::Task<void> PurchasePayment::finishPaid()
{
    setPaidAt(m_services.screen.clock->now());
    if (m_cashierWindow)
        m_cashierWindow->closeWhenSettled(PurchaseCenterModel::kCashierSettleWait);
    m_qr->stopCountdown();
    m_center.setPhase({Phase::paid, {}});
    co_await refreshAfterPurchase();
}

// Both steps count: the cancelled token makes the run discard its result, and cancelling the
// poller ends the poll itself. With m_poller emptied, later presses and pushes find nothing to
// nudge.
void PurchasePayment::cancelPoll()
{
    if (m_pollTask)
        m_pollTask->cancel();
    if (auto poller = std::exchange(m_poller, nullptr))
        poller->cancel();
}

// Notes how many queries have been sent so far, so that only the answer to a later one counts as
// the reply. The earlier unpaid verdict is withdrawn while the new check runs.
void PurchasePayment::checkPaymentNow()
{
    if (!m_poller)
        return;
    m_userCheckAfter = m_statusQueries;
    setCheckedUnpaid(false);
    nudgePoller();
}

// Drops both a check still open and the verdict of one already answered.
void PurchasePayment::forgetUserCheck()
{
    m_userCheckAfter.reset();
    setCheckedUnpaid(false);
}

// Shows the checking text at once but nudges on a later turn of the event loop. pollProgress or
// pollEnded turns the text off again.
void PurchasePayment::nudgePoller()
{
    if (!m_poller)
        return;
    setPollChecking(true);
    // Weak, so a queued nudge does not keep alive a poller that has been dropped in the meantime.
    std::weak_ptr<czk::OrderPoller> poller = m_poller;
    QMetaObject::invokeMethod(
        this,
        [poller] {
            if (auto p = poller.lock())
                p->nudge();
        },
        Qt::QueuedConnection);
}

// A push never marks the order as paid; it only brings the next status query forward, and the
// poller's answer decides.
void PurchasePayment::handlePaymentPush(const QString &event, const QString &productId)
{
    if (m_center.phase().kind != Phase::paying || !isWaiting(m_pollState))
        return;
    const auto product = m_center.catalogue().selectedProduct();
    // A push that names a product other than the selected one is ignored, except on the korrin
    // tab. A push without a product id passes, as does any push when no product is selected.
    if (!productId.isEmpty() && product && product->id != productId
        && m_center.catalogue().activeTab() != czk::PurchaseTab::korrin)
        return;
    if (event == QStringLiteral("dpm_qrcode_success")) {
        // A scan says more than the user's check could: its answer no longer overrides it.
        m_qr->setScanned(true);
        forgetUserCheck();
        // Nudges directly instead of through nudgePoller, which would turn on the checking text,
        // and that text ranks above the scanned one.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_poller)
                    m_poller->nudge();
            },
            Qt::QueuedConnection);
    } else if (event == QStringLiteral("dpm_qrcode_pay_success")) {
        nudgePoller();
    }
}

// ---- the cashier window

void PurchasePayment::openCashierWindow(const QUrl &url, const QMap<QString, QString> &form)
{
    std::shared_ptr<CashierWindow> window =
        m_center.hooks().makeCashierWindow(url, form, m_center.sessionCookies(), AppLanguageBundle::localized(QStringLiteral("收银台")));
    // presentCashier starts polling even when no window was made, so the order is still followed.
    if (!window)
        return;
    QPointer<PurchasePayment> self = this;
    // Identifies the window inside its own callback. A late close of a window that has since been
    // replaced fails the comparison and leaves the new one alone; a shared pointer here would make
    // the window keep itself alive.
    CashierWindow *raw = window.get();
    window->onClosed = [self, raw] {
        if (!self || self->m_cashierWindow.get() != raw)
            return;
        // Released on a later turn: the window is still inside its own closing.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [keep = std::move(self->m_cashierWindow)] {},
                                  Qt::QueuedConnection);
        emit self->cashierWindowOpenChanged();
    };
    const bool wasOpen = cashierWindowOpen();
    // Stored before show(), so that a close during show() already finds the window in the field.
    m_cashierWindow = window;
    window->show(m_center.window());
    if (!wasOpen)
        emit cashierWindowOpenChanged();
}

void PurchasePayment::closeCashierWindow()
{
    // Moved out before close(): if onClosed runs, it no longer finds its window in the field and
    // returns, so the release and the signal happen once, here.
    std::shared_ptr<CashierWindow> window = std::move(m_cashierWindow);
    if (!window)
        return;
    window->close();
    // The queued call holds the last reference until a later turn, so the window is not destroyed
    // while close() may still be unwinding.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [window] {}, Qt::QueuedConnection);
    emit cashierWindowOpenChanged();
}

void PurchasePayment::reopenCashierWindow()
{
    const auto *web = m_cashier ? std::get_if<czk::CashierSurface::ExternalWeb>(&m_cashier->value) : nullptr;
    if (!web)
        return;
    // Copied because web points into m_cashier, and both values must outlast the closing of the
    // old window.
    const QUrl url = web->url;
    const QMap<QString, QString> form = web->form;
    closeCashierWindow();
    openCashierWindow(url, form);
}

// ---- closing the payment

void PurchasePayment::dismissPayment()
{
    m_qr->endCountdown();
    // Noted before anything is cancelled, so the choices below rest on the state the sheet was
    // closed in.
    const czk::OrderPollState noted = m_pollState;
    // In both states the money has been taken. Only then is the target account reset; after an
    // unpaid close it is kept.
    const bool taken = noted.kind == PollKind::paid || noted.kind == PollKind::chargeFailed;
    cancelPoll();
    closeCashierWindow();
    // The user may still finish paying on the phone after the sheet is closed, so a waiting order
    // gets one later query. The order is read before resetPayment runs.
    if (isWaiting(noted) && m_preOrder)
        scheduleLateRecheck(*m_preOrder);
    if (taken)
        m_center.targetAccount().reset();
    resetPayment();
}

void PurchasePayment::scheduleLateRecheck(const czk::PreOrder &order)
{
    // One re-check is pending at a time, that of the order dismissed last. Its token is separate
    // from m_pollTask, so cancelPoll does not stop it.
    if (m_lateRecheckTask)
        m_lateRecheckTask->cancel();
    platform::CancelToken token = m_center.lifetime().child();
    m_lateRecheckTask = token;
    runLateRecheck(this, token, order);
}

QCoro::Task<void> PurchasePayment::runLateRecheck(QPointer<PurchasePayment> self, platform::CancelToken token,
                                                      czk::PreOrder order)
{
    // Both are taken before the sleep, since self may be gone when it ends; the query below uses
    // only these locals.
    auto clock = self->m_services.screen.clock;
    auto payments = self->m_paymentService;
    try {
        co_await clock->sleep(PurchaseCenterModel::kLateRecheckDelay, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (token.isCancelled())
        co_return;
    const auto status = co_await optionally(payments->fetchOrderStatus(order.appId, order.orderId, token));
    // An empty status, left by a failed query, also differs from 1. So only a definite 1 goes on
    // to the refresh and the notice.
    if (!self || token.isCancelled() || status != 1)
        co_return;
    // Refreshed before the notice is posted, so the account data has been asked for again by the
    // time the user reads it.
    co_await self->refreshAfterPurchase();
    if (!self)
        co_return;
    if (const auto &notifications = self->m_services.notifications) {
        platform::DesktopNotice notice;
        notice.title = AppLanguageBundle::localized(QStringLiteral("支付成功"));
        notice.body = AppLanguageBundle::localized(order.subject) + QLatin1Char(' ')
                      + AppLanguageBundle::localized(QStringLiteral("已开通"));
        notifications->post(notice);
    }
}

QCoro::Task<void> PurchasePayment::refreshAfterPurchase()
{
    // Each await may outlast the object, so self is checked after every one and used in place of
    // this.
    QPointer<PurchasePayment> self = this;
    co_await m_services.screen.account.refreshUserInfo();
    if (!self)
        co_return;
    co_await self->m_center.membership().refreshBalances();
    if (!self)
        co_return;
    co_await self->m_center.membership().refreshSpaceInfo();
    if (!self)
        co_return;
    self->m_center.catalogue().load(true);
    // Sent last, so that listeners read the balances and space figures after they have been
    // refreshed.
    AppEvents &events = self->m_services.screen.events;
    emit events.userProfileChanged();
    emit events.spaceUsageChanged();
    emit events.cloudQuotaChanged();
}

// ---- texts of the payment sheet

QString PurchasePayment::paymentStatusText() const
{
    const auto text = [](const char *key) { return AppLanguageBundle::localized(QString::fromUtf8(key)); };
    switch (m_pollState.kind) {
    case PollKind::waiting:
        // The order of these tests is the order of precedence. After a scan, a check by the user
        // shows the query text and then the unpaid text; the scanned text returns once a new scan
        // push clears the check.
        if (m_renewalAlreadySigned)
            return text("你已开通自动续费，无需再次签约");
        if (m_pollChecking)
            return text("正在查询支付结果…");
        if (m_checkedUnpaid)
            return text("支付未完成");
        if (m_qr->scanned())
            return text("已扫码，请在手机上完成支付");
        return m_payNetworkFailures < kUnstableNetworkFailures ? text("等待支付…") : text("网络不稳定，仍在查询支付结果…");
    case PollKind::paid:
        return text("支付成功");
    case PollKind::chargeFailed:
        return text("支付成功但开通异常，请联系客服");
    case PollKind::expired:
        return text("订单已超时，请重新下单");
    case PollKind::notFound:
        return text("订单不存在，请重新下单");
    case PollKind::cancelled:
        return text("已取消");
    case PollKind::failed:
        // The one state that brings its own text.
        return m_pollState.message;
    }
    return {};
}

std::optional<QString> PurchasePayment::orderNumberText() const
{
    if (m_cashier) {
        // The pay order id in the WeChat payload takes precedence over the pre-order's own id.
        if (const auto *qr = std::get_if<czk::CashierSurface::WeChatQR>(&m_cashier->value); qr && qr->payload.payOrderId)
            return QString::number(*qr->payload.payOrderId);
    }
    // An id of 0 or below counts as no number.
    if (m_preOrder && m_preOrder->orderId > 0)
        return QString::number(m_preOrder->orderId);
    return std::nullopt;
}

// ---- auto-renew signing

void PurchasePayment::startRenewalSigning(QByteArray imageData, bool isAlipay)
{
    // Signing shares m_pollTask with order polling, so starting either one replaces the other and
    // cancelPoll stops both.
    if (m_pollTask)
        m_pollTask->cancel();
    platform::CancelToken token = m_center.lifetime().child();
    m_pollTask = token;
    runRenewalSigning(this, token, std::move(imageData), isAlipay);
}

// Asks for the renewal info only when the sign status says no. Errors are not caught here and go
// on to the caller.
QCoro::Task<bool> PurchasePayment::isRenewalSigned(std::shared_ptr<czk::RenewalService> renewal, QString userId)
{
    if (co_await renewal->fetchSignStatus(userId))
        co_return true;
    const czk::RenewalInfo info = co_await renewal->fetchRenewalInfo(userId);
    co_return info.isSigned();
}

// Turns signing into an order status, 1 for signed and 0 for not yet, so that the order poller can
// follow it.
QCoro::Task<qint64> PurchasePayment::signingStatus(std::shared_ptr<czk::RenewalService> renewal, QString userId,
                                                       bool askAlipay)
{
    if (askAlipay && co_await renewal->fetchAlipaySignResult())
        co_return 1;
    co_return (co_await isRenewalSigned(renewal, userId)) ? 1 : 0;
}

QCoro::Task<void> PurchasePayment::runRenewalSigning(QPointer<PurchasePayment> self, platform::CancelToken token,
                                                         QByteArray imageData, bool isAlipay)
{
    auto renewal = self->m_renewalService;
    auto clock = self->m_services.screen.clock;
    const QString userId = self->m_center.userIdText();
    const auto progress = self->pollProgress();
    // A failed query counts as not signed, so the user still gets a code instead of a dead end.
    bool alreadySigned = co_await optionally(renewal->fetchSignStatus(userId)) == true;
    if (!alreadySigned) {
        const auto info = co_await optionally(renewal->fetchRenewalInfo(userId));
        alreadySigned = info && info->isSigned();
    }
    if (!self || token.isCancelled())
        co_return;
    // Ends without an image or a poller. The state stays waiting, and the flag alone gives the
    // status text.
    if (alreadySigned) {
        self->m_log.info(QStringLiteral("连续包月：进入支付面板时已签约，不出码不轮询（#73482 / #73634）"));
        self->setRenewalAlreadySigned(true);
        co_return;
    }
    self->m_qr->setImage(QImage::fromData(imageData));
    // An earlier Alipay signing can already answer yes here. Polling that query would then report
    // success before the user has signed anything.
    bool oldRecord = false;
    if (isAlipay) {
        oldRecord = co_await optionally(renewal->fetchAlipaySignResult()) == true;
        if (oldRecord && self && !token.isCancelled())
            self->m_log.info(
                QStringLiteral("连续包月：sign_result 进面板时已是 code 0（旧签约记录），本次签约以 get_info 为准（#73526）"));
    }
    if (!self || token.isCancelled())
        co_return;
    // With an old record, askAlipay is false and only isRenewalSigned decides. It is false for
    // WeChat as well.
    const bool askAlipay = isAlipay && !oldRecord;
    auto poller = std::make_shared<czk::OrderPoller>(
        self->countedQueries([renewal, userId, askAlipay](qint64, qint64) { return signingStatus(renewal, userId, askAlipay); }),
        clock);
    // From here on the user's check and the pushes reach the signing's poller.
    self->m_poller = poller;
    // The ids are 0 because the fetch above ignores them and asks by user instead.
    const czk::OrderPollState state = co_await poller->poll(0, 0, PurchaseCenterModel::kRenewalTimeout, progress);
    if (!self || token.isCancelled())
        co_return;
    co_await self->pollEnded(state);
}

// ---- values for the views

QVariant PurchasePayment::preOrderValue() const
{
    if (!m_preOrder)
        return {};
    return QVariantMap{{QStringLiteral("orderId"), m_preOrder->orderId},
                       {QStringLiteral("amountCNY"), m_preOrder->amountCNY},
                       {QStringLiteral("subject"), m_preOrder->subject},
                       {QStringLiteral("payment"), m_preOrder->payment}};
}

QVariant PurchasePayment::cashierValue() const
{
    return m_cashier ? QVariant(PurchaseCenterModel::toVariant(*m_cashier)) : QVariant();
}

} // namespace quorvel

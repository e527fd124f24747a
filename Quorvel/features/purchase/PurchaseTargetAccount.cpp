/*
 * Turns the typed text into the account a purchase is made for, asking the service only once
 * typing has paused. inputDidChange starts runPause, which calls check, which starts runCheck;
 * ensureResolved makes the same lookup without the pause and lets its caller wait for the outcome.
 * Each new request raises m_requestSeq, and a coroutine acts only while its own number is still
 * the current one. Answers reach the account and state fields through settle.
 */
#include "Quorvel/features/purchase/PurchaseTargetAccount.h"

#include "CoreZarnKit/api/APIError.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseCenterTasks.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/Clock.h"

namespace quorvel {

namespace {

// A lookup's failure as the account field shows it: the lookup's own reasons ("请输入正确的手机号")
// travel as decoding errors, whose general text would hide them.
QString lookupFailureText(const std::exception_ptr &error)
{
    // An exception_ptr can be examined only by rethrowing it, and it must not be null. settle
    // comes here only without an account, which is the case when lookUp threw.
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        // A decoding error with an empty text leaves the try block and gets the general text
        // below, like any other exception.
        if (e.kind() == czk::APIError::Case::decoding && !e.text().isEmpty())
            return e.text();
    } catch (...) {
    }
    return errorText(error);
}

} // namespace

PurchaseTargetAccount::PurchaseTargetAccount(PurchaseCenterModel &center,
                                             std::shared_ptr<czk::TargetAccountService> service,
                                             std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_center(center), m_service(std::move(service)), m_clock(std::move(clock))
{
}

QVariant PurchaseTargetAccount::accountValue() const
{
    return m_account ? QVariant(PurchaseCenterModel::toVariant(*m_account)) : QVariant();
}

QVariantMap PurchaseTargetAccount::stateValue() const
{
    // Indexed by the enum's value, so the order must follow PurchaseTargetState::Kind: checking is
    // 2 and gives names[2].
    static const char *const names[] = {"failed", "idle", "checking", "ok"};
    return {{QStringLiteral("kind"), QString::fromLatin1(names[int(m_state.kind)])},
            {QStringLiteral("message"), m_state.message}};
}

void PurchaseTargetAccount::setInput(const QString &text)
{
    // Stores the text and nothing more; the pause and the lookup start with inputDidChange.
    if (setIfChanged(m_input, text))
        emit inputChanged();
}

void PurchaseTargetAccount::setAccount(std::optional<czk::TargetAccount> value)
{
    if (m_account == value)
        return;
    m_account = std::move(value);
    emit accountChanged();
}

void PurchaseTargetAccount::setState(PurchaseTargetState value)
{
    if (m_state == value)
        return;
    m_state = std::move(value);
    emit stateChanged();
}

void PurchaseTargetAccount::settle(std::optional<czk::TargetAccount> found, const std::exception_ptr &failure)
{
    if (found) {
        // The account goes before the state, so a listener that sees "ok" can already read the
        // account.
        setAccount(std::move(found));
        setState({PurchaseTargetState::Kind::ok, {}});
    } else {
        setAccount(std::nullopt);
        setState(PurchaseTargetState::failed(lookupFailureText(failure)));
    }
}

QCoro::Task<czk::TargetAccount> PurchaseTargetAccount::lookUp(QString input)
{
    // A copy in the coroutine's frame keeps the service alive if this object is destroyed during
    // the wait.
    auto accounts = m_service;
    const platform::CancelToken lifetime = m_center.lifetime();
    if (m_center.catalogue().activeTab() == czk::PurchaseTab::korrin)
        co_return co_await accounts->lookupKorrinAccount(input, lifetime);
    co_return co_await accounts->resolve(input, m_center.isXiaomiCoBranded(), lifetime);
}

void PurchaseTargetAccount::inputDidChange()
{
    setAccount(std::nullopt);
    setState({});
    m_center.setCheckoutError(std::nullopt);
    cancel();
    // Outdates whatever is still running. If typing makes this 1, the pause calls check only while
    // it is still 1, and check then raises it to 2 for its own lookup.
    const quint64 seq = ++m_requestSeq;
    if (m_input.trimmed().isEmpty())
        return;
    platform::CancelToken token = m_center.lifetime().child();
    m_task = token;
    runPause(this, token, seq);
}

QCoro::Task<void> PurchaseTargetAccount::runPause(QPointer<PurchaseTargetAccount> self, platform::CancelToken token,
                                                  quint64 seq)
{
    auto clock = self->m_clock;
    try {
        co_await clock->sleep(kPause, token);
    } catch (const platform::CancellationError &) {
    }
    // self is null once the object is gone, so it is tested before the number is read through it.
    if (self && !token.isCancelled() && self->m_requestSeq == seq)
        self->check();
}

void PurchaseTargetAccount::check()
{
    const QString input = m_input.trimmed();
    if (!input.isEmpty() && m_account && m_state.kind == PurchaseTargetState::Kind::ok)
        return;
    cancel();
    const quint64 seq = ++m_requestSeq;
    if (input.isEmpty()) {
        setAccount(std::nullopt);
        setState({});
        m_center.coupons().refreshDiscount();
        return;
    }
    setState({PurchaseTargetState::Kind::checking, {}});
    platform::CancelToken token = m_center.lifetime().child();
    m_task = token;
    runCheck(this, token, seq, input);
}

QCoro::Task<void> PurchaseTargetAccount::runCheck(QPointer<PurchaseTargetAccount> self, platform::CancelToken token,
                                                  quint64 seq, QString input)
{
    std::optional<czk::TargetAccount> found;
    std::exception_ptr failure;
    try {
        found = co_await self->lookUp(input);
    } catch (...) {
        failure = std::current_exception();
    }
    // An answer to an older input ends here, leaving the account and state to the newer request.
    if (!self || token.isCancelled() || self->m_requestSeq != seq)
        co_return;
    self->settle(std::move(found), failure);
}

QCoro::Task<bool> PurchaseTargetAccount::ensureResolved()
{
    QPointer<PurchaseTargetAccount> self = this;
    const QString input = m_input.trimmed();
    // An empty field counts as resolved, since there is nothing to look up.
    if (input.isEmpty() || (m_account && m_state.kind == PurchaseTargetState::Kind::ok))
        co_return true;
    cancel();
    const quint64 seq = ++m_requestSeq;
    setState({PurchaseTargetState::Kind::checking, {}});
    std::optional<czk::TargetAccount> found;
    std::exception_ptr failure;
    try {
        found = co_await lookUp(input);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->m_requestSeq != seq)
        co_return false;
    // Read before the move on the next line, and kept in a local for the return.
    const bool resolved = found.has_value();
    self->settle(std::move(found), failure);
    co_return resolved;
}

void PurchaseTargetAccount::reset()
{
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    // Also drops a lookup started by ensureResolved, which has no token in m_task.
    ++m_requestSeq;
    setInput(QString());
    setAccount(std::nullopt);
    setState({});
}

void PurchaseTargetAccount::cancel()
{
    if (m_task)
        m_task->cancel();
}

} // namespace quorvel

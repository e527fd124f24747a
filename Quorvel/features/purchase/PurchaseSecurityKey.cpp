/*
 * Suspends a payment coroutine until the user answers a key prompt, then hands it the digits.
 * ask() raises the prompt and stores the wait; submit() checks the entry, has the service verify
 * it for the balance kind, and resumes the wait with the key. cancel() and endWait() resume it
 * without one, so the payment must handle an empty answer.
 */
#include "Quorvel/features/purchase/PurchaseSecurityKey.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/log/LogCaught.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QCoreApplication>

#include <coroutine>

namespace quorvel {

using czk::AppLanguageBundle;

// One suspension of the payment until the key prompt answers. resume() hands over the key (or
// none) once; a second call does nothing. The waiting coroutine resumes on a later turn of the
// event loop, never inside the call that answered.
class PurchaseSecurityKey::Wait {
public:
    void resume(std::optional<QString> key)
    {
        if (m_done)
            return;
        m_done = true;
        m_value = std::move(key);
        // Empty if the answer came before the coroutine suspended; await_ready then sees m_done
        // and does not suspend at all.
        if (auto waiter = std::exchange(m_waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    struct Awaiter {
        // Keeps the wait alive after PurchaseSecurityKey::resume has emptied m_pending.
        std::shared_ptr<Wait> wait;
        bool await_ready() const noexcept { return wait->m_done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { wait->m_waiter = handle; }
        // Moves the key out, so the wait no longer holds it.
        std::optional<QString> await_resume() { return std::exchange(wait->m_value, std::nullopt); }
    };

private:
    bool m_done = false;
    std::optional<QString> m_value;
    std::coroutine_handle<> m_waiter;
};

PurchaseSecurityKey::PurchaseSecurityKey(std::shared_ptr<czk::CashKeyService> cashKeys, QObject *parent)
    : QObject(parent), m_cashKeys(std::move(cashKeys))
{
}

PurchaseSecurityKey::~PurchaseSecurityKey() = default;

void PurchaseSecurityKey::setPrompt(std::optional<Kind> value)
{
    if (setIfChanged(m_prompt, value))
        emit promptChanged();
}

void PurchaseSecurityKey::setPromptError(std::optional<QString> value)
{
    if (setIfChanged(m_promptError, std::move(value)))
        emit promptErrorChanged();
}

void PurchaseSecurityKey::setVerifying(bool value)
{
    if (setIfChanged(m_verifying, value))
        emit verifyingChanged();
}

QCoro::Task<std::optional<QString>> PurchaseSecurityKey::ask(Kind kind)
{
    setPromptError(std::nullopt);
    setPrompt(kind);
    // One payment asks at a time; an older wait would otherwise never end.
    resume(std::nullopt);
    auto wait = std::make_shared<Wait>();
    m_pending = wait;
    co_return co_await Wait::Awaiter{wait};
}

void PurchaseSecurityKey::resume(std::optional<QString> key)
{
    // The field is emptied before the answer is given, so a second call finds no wait.
    if (auto wait = std::exchange(m_pending, nullptr))
        wait->resume(std::move(key));
}

bool PurchaseSecurityKey::isSixDigitKey(const QString &key)
{
    // Counts code points rather than UTF-16 units, so a digit stored as a surrogate pair counts as
    // one.
    const QList<uint> characters = key.toUcs4();
    if (characters.size() != 6)
        return false;
    for (uint c : characters) {
        // Decimal digits of any script pass, full-width １ for example. A sign such as ½ is a
        // number but has no digit value, so it is refused.
        const int digit = QChar::digitValue(char32_t(c));
        if (!QChar::isNumber(char32_t(c)) || digit < 0 || digit > 9)
            return false;
    }
    return true;
}

// Rewrites an accepted key in ASCII digits: １２３４５６ becomes 123456. Anything else gives an empty
// string.
QString PurchaseSecurityKey::keyValue(const QString &key)
{
    if (!isSixDigitKey(key))
        return {};
    QString digits;
    for (uint c : key.toUcs4())
        digits.append(QChar(u'0' + QChar::digitValue(char32_t(c))));
    return digits;
}

// Reduces typed text to its first six number characters: 12a3-4567 becomes 123456. They are kept
// as typed; keyValue converts them later.
QString PurchaseSecurityKey::keyDigits(const QString &text)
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

QUrl PurchaseSecurityKey::keySettingsURL(const czk::ServiceHosts &hosts)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(hosts.mainSite);
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("nav=safe&open=superpwd&mode=my_set"));
    return url;
}

void PurchaseSecurityKey::submit(const QString &key)
{
    if (!m_prompt || !isSixDigitKey(key)) {
        setPromptError(AppLanguageBundle::localized(QStringLiteral("请输入 6 位数字安全密钥")));
        return;
    }
    setVerifying(true);
    // The kind is passed by value, because the prompt may change while the verification runs.
    runVerification(this, *m_prompt, keyValue(key));
}

QCoro::Task<void> PurchaseSecurityKey::runVerification(QPointer<PurchaseSecurityKey> self, Kind kind, QString key)
{
    if (kind == Kind::balance) {
        auto cashKeys = self->m_cashKeys;
        std::optional<QString> failure;
        try {
            co_await cashKeys->verifySecurityKey(key);
        } catch (const czk::APIError &error) {
            // An API error brings its own message for the user; anything else is logged and gets a
            // general text.
            failure = error.userMessage();
        } catch (...) {
            platform::logCaught("PurchasePayment：验证安全密钥");
            failure = AppLanguageBundle::localized(QStringLiteral("安全密钥验证失败"));
        }
        if (!self)
            co_return;
        // The prompt stays open and the wait stays pending, so the user can enter the key again.
        if (failure) {
            self->setPromptError(failure);
            self->setVerifying(false);
            co_return;
        }
    }
    // Reached at once for kinds other than balance, without a call to the service. The prompt is
    // closed before the payment continues.
    self->setPrompt(std::nullopt);
    self->resume(key);
    self->setVerifying(false);
}

void PurchaseSecurityKey::cancel()
{
    setPrompt(std::nullopt);
    resume(std::nullopt);
}

void PurchaseSecurityKey::endWait()
{
    resume(std::nullopt);
    setPrompt(std::nullopt);
}

} // namespace quorvel

#include "Quorvel/features/security/ForgotLockPasswordModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/SavedLoginStore.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/security/AppLockManager.h"
#include "Quorvel/features/security/LockPasswordSheetModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <algorithm>

namespace quorvel {

ForgotLockPasswordModel::ForgotLockPasswordModel(ForgotLockPasswordServices services, AppLockManager &lock,
                                                 Purpose purpose, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_lock(&lock), m_purpose(purpose), m_newPassword(new LockPasswordSheetModel(this))
{
    m_newPassword->setLock(&lock);
    connect(m_newPassword, &LockPasswordSheetModel::done, this, &ForgotLockPasswordModel::done);
    connect(m_newPassword, &LockPasswordSheetModel::stateChanged, this, [this] {
        if (!m_newPassword->error().isEmpty())
            setError(m_newPassword->error());
    });
    // The card's texts follow a change of language while the sheet is open.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &ForgotLockPasswordModel::textsChanged);
    loadSavedLogin();
}

QCoro::Task<void> ForgotLockPasswordModel::loadSavedLogin()
{
    QPointer<ForgotLockPasswordModel> self = this;
    const std::optional<czk::SavedLoginCredential> saved = co_await m_services.savedLogins.loadAsync();
    if (!self)
        co_return;
    if (saved && !saved->account.isEmpty()) {
        m_savedAccount = saved->account;
        m_savedUserId = saved->userId;
        if (!signedIn()) {
            m_account = saved->account;
            m_savedAccountFixed = true;
        }
    }
    emit stateChanged();
}

bool ForgotLockPasswordModel::signedIn() const
{
    return m_services.screen.account.session().has_value();
}

QString ForgotLockPasswordModel::cardName() const
{
    const auto &info = m_services.screen.account.userInfo();
    return info ? info->name : czk::AppLanguageBundle::localized(QStringLiteral("当前账号"));
}

QString ForgotLockPasswordModel::cardAccountLine() const
{
    const auto &session = m_services.screen.account.session();
    return czk::AppLanguageBundle::localized(QStringLiteral("Zarn账号：")) + (session ? QString::number(session->userId) : QString());
}

QUrl ForgotLockPasswordModel::avatarURL() const
{
    const auto &info = m_services.screen.account.userInfo();
    return info && info->avatarURL ? *info->avatarURL : QUrl();
}

void ForgotLockPasswordModel::setAccount(const QString &account)
{
    if (accountFixed() || signedIn() || m_account == account)
        return;
    m_account = account;
    emit stateChanged();
}

QString ForgotLockPasswordModel::accountForVerification() const
{
    if (const auto &session = m_services.screen.account.session()) {
        if (m_savedAccount && m_savedUserId == session->userId)
            return *m_savedAccount;
        return QString::number(session->userId);
    }
    return m_account.trimmed();
}

QString ForgotLockPasswordModel::explanation() const
{
    const bool reset = m_purpose == Purpose::reset;
    if (signedIn()) {
        return reset ? QStringLiteral("输入当前登录账号的密码验证身份，验证通过后可重新设置锁定密码。")
                     : QStringLiteral("输入当前登录账号的密码验证身份，验证通过后将关闭应用锁并清除已保存的锁定密码。");
    }
    return reset ? QStringLiteral("输入 Zarn 账号与密码验证身份，验证通过后可重新设置锁定密码。")
                 : QStringLiteral("输入 Zarn 账号与密码验证身份，验证通过后将关闭应用锁并清除已保存的锁定密码。");
}

QUrl ForgotLockPasswordModel::captchaURL() const
{
    const czk::APIClient &client = m_services.screen.api;
    return QUrl(QStringLiteral("https://") + client.hosts().captcha + QStringLiteral("/?ac=ali_captcha&client=")
                + client.clientInfo().clientType);
}

bool ForgotLockPasswordModel::isCaptchaRequired(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &apiError) {
        const auto code = apiError.code();
        return apiError.kind() == czk::APIError::Case::server && code
               && std::ranges::find(kCaptchaCodes, *code) != std::end(kCaptchaCodes);
    } catch (...) {
        return false;
    }
}

void ForgotLockPasswordModel::verify(const QString &password, const QString &ticket)
{
    if (m_verifying || m_verified)
        return;
    const QString account = accountForVerification();
    if (account.isEmpty() || password.isEmpty()) {
        setError(QStringLiteral("请输入账号和密码"));
        return;
    }
    m_verifying = true;
    m_error.clear();
    emit stateChanged();
    check(account, password, ticket.isEmpty() ? std::nullopt : std::optional<QString>(ticket));
}

QCoro::Task<void> ForgotLockPasswordModel::check(QString account, QString password, std::optional<QString> ticket)
{
    QPointer<ForgotLockPasswordModel> self = this;
    std::optional<qint64> expected;
    if (const auto &session = m_services.screen.account.session())
        expected = session->userId;
    else if (m_savedAccountFixed)
        expected = m_savedUserId;
    std::exception_ptr failure;
    try {
        co_await m_services.auth.verifyPassword(std::move(account), std::move(password), expected, ticket);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_verifying = false;
    if (!failure) {
        emit passwordCleared();
        if (m_purpose == Purpose::disable) {
            if (m_lock)
                m_lock->clearPassword();
            emit stateChanged();
            emit done(true);
            co_return;
        }
        m_verified = true;
        emit stateChanged();
        co_return;
    }
    const bool captcha = isCaptchaRequired(failure);
    if (captcha && !ticket) {
        m_showCaptcha = true;
        emit stateChanged();
        co_return;
    }
    emit passwordCleared();
    if (captcha) {
        setError(QStringLiteral("人机验证未通过，请重试"));
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const czk::APIError &error) {
        setError(error.userMessage());
    } catch (const std::exception &error) {
        setError(QString::fromUtf8(error.what()));
    } catch (...) {
        setError(QStringLiteral("验证失败"));
    }
}

void ForgotLockPasswordModel::captchaFinished(const QString &password, const QString &ticket)
{
    m_showCaptcha = false;
    emit stateChanged();
    if (!ticket.isEmpty())
        verify(password, ticket);
}

void ForgotLockPasswordModel::saveNewPassword(const QString &password, const QString &confirm)
{
    if (m_verified)
        m_newPassword->save(password, confirm);
}

void ForgotLockPasswordModel::cancel()
{
    emit done(false);
}

void ForgotLockPasswordModel::setError(const QString &error)
{
    m_error = error;
    emit stateChanged();
}

} // namespace quorvel

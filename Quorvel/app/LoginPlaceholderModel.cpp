/*
 * Runs a password sign-in as a coroutine and publishes its progress through setState, which
 * changes the busy flag and the error text together under one signal. The busy flag admits one
 * attempt at a time, and a session obtained goes to the environment.
 */
#include "Quorvel/app/LoginPlaceholderModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"

#include <QPointer>

namespace quorvel {

LoginPlaceholderModel::LoginPlaceholderModel(AppEnvironment &env, QObject *parent) : QObject(parent), m_env(env) {}

void LoginPlaceholderModel::setState(bool busy, QString error)
{
    m_busy = busy;
    m_errorMessage = std::move(error);
    emit stateChanged();
}

void LoginPlaceholderModel::signIn(const QString &account, const QString &password)
{
    signInTask(account, password);
}

// The texts are taken by value because the coroutine outlives the caller's references.
QCoro::Task<void> LoginPlaceholderModel::signInTask(QString account, QString password)
{
    if (m_busy)
        co_return;
    // Only the account is trimmed; spaces in a password count.
    if (account.trimmed().isEmpty() || password.isEmpty()) {
        setState(false, czk::AppLanguageBundle::localized(QStringLiteral("请输入账号和密码")));
        co_return;
    }
    setState(true, {});
    // The model may be destroyed during the wait. The result is then dropped, even a successful
    // one.
    QPointer<LoginPlaceholderModel> self = this;
    AppEnvironment *env = &m_env;
    QString error;
    std::optional<czk::Session> session;
    try {
        const czk::LoginOutcome outcome = co_await env->authService().loginWithPassword(account.trimmed(), password);
        if (const auto *success = outcome.as<czk::LoginOutcome::Success>())
            session = success->session;
        else
            error = czk::AppLanguageBundle::localized(QStringLiteral("该账号需要进一步验证，请稍后在完整的登录界面中登录"));
    } catch (const czk::APIError &e) {
        error = e.userMessage();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    self->setState(false, error);
    // Uses the saved pointer rather than m_env, as a slot of stateChanged could have deleted the
    // model.
    if (session)
        env->completeLogin(session->cookies, session->userId);
}

} // namespace quorvel

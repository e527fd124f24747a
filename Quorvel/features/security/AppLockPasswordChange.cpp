#include "Quorvel/features/security/AppLockPasswordChange.h"

#include "Quorvel/features/security/AppLockManager.h"

namespace quorvel {

AppLockPasswordChange::AppLockPasswordChange(ForgotLockPasswordServices services, AppLockManager &lock,
                                             Destinations::SheetPresenter present, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_lock(lock), m_present(std::move(present))
{
}

QCoro::Task<bool> AppLockPasswordChange::run(bool enabling)
{
    const std::optional<QVariant> answer = co_await m_present(
        QUrl(QStringLiteral("qrc:/Quorvel/features/security/AppLockPasswordChangeSheet.qml")),
        {{QStringLiteral("lock"), QVariant::fromValue(&m_lock)}, {QStringLiteral("enabling"), enabling},
         {QStringLiteral("change"), QVariant::fromValue(this)}},
        {});
    co_return answer && answer->toBool();
}

void AppLockPasswordChange::forgotPassword(QObject *sheet)
{
    runForgot(sheet);
}

QCoro::Task<void> AppLockPasswordChange::runForgot(QPointer<QObject> over)
{
    QPointer<AppLockPasswordChange> self = this;
    ForgotLockPasswordModel model(m_services, m_lock, ForgotLockPasswordModel::Purpose::disable);
    const std::optional<QVariant> answer =
        co_await m_present(QUrl(QStringLiteral("qrc:/Quorvel/features/security/AppLockForgotPasswordSheet.qml")),
                           {{QStringLiteral("model"), QVariant::fromValue(&model)}}, SheetHost::Over(over.data()));
    // Only while the removing sheet still shows: its answer is the change's.
    if (self && over && answer && answer->toBool())
        emit self->removedByForgottenPassword();
}

} // namespace quorvel

#include "Quorvel/features/security/LockPasswordSheetModel.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QTextBoundaryFinder>

namespace quorvel {

void LockPasswordSheetModel::setLock(AppLockManager *lock)
{
    if (setIfChanged(m_lock, lock))
        emit lockChanged();
}

int LockPasswordSheetModel::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString LockPasswordSheetModel::newPasswordError(const QString &password, const QString &confirm)
{
    if (characterCount(password) < kMinimumLength)
        return QStringLiteral("密码至少需要 4 位");
    if (password != confirm)
        return QStringLiteral("两次输入的密码不一致");
    return {};
}

void LockPasswordSheetModel::save(const QString &password, const QString &confirm)
{
    if (m_saving || !m_lock)
        return;
    const QString error = newPasswordError(password, confirm);
    if (!error.isEmpty()) {
        setError(error);
        return;
    }
    store(password);
}

QCoro::Task<void> LockPasswordSheetModel::store(QString password)
{
    QPointer<LockPasswordSheetModel> self = this;
    m_saving = true;
    emit stateChanged();
    const bool stored = co_await m_lock->setPassword(std::move(password));
    if (!self)
        co_return;
    m_saving = false;
    if (!stored) {
        setError(QStringLiteral("无法保存锁定密码，请确认系统密钥环可用"));
        co_return;
    }
    emit stateChanged();
    emit done(true);
}

bool LockPasswordSheetModel::disable(const QString &password)
{
    if (!m_lock || !m_lock->verify(password)) {
        setError(QStringLiteral("密码错误"));
        return false;
    }
    m_lock->clearPassword();
    emit done(true);
    return true;
}

void LockPasswordSheetModel::cancel()
{
    emit done(false);
}

void LockPasswordSheetModel::setError(const QString &error)
{
    m_error = error;
    emit stateChanged();
}

} // namespace quorvel

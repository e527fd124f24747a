#pragma once

#include "Quorvel/features/security/AppLockManager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

// What the lock-password sheets do with their entries: a new password (at least four
// characters as the reader sees them, nothing trimmed, both entries equal) stored through the
// lock, or the current one checked before the stored password is removed. The entries are
// handed in and not kept. Main thread.
class LockPasswordSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::AppLockManager *lock READ lock WRITE setLock NOTIFY lockChanged FINAL)
    // The message under the fields; empty when none.
    Q_PROPERTY(QString error READ error NOTIFY stateChanged FINAL)
    // A new password is being written to the keyring.
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged FINAL)
public:
    static constexpr int kMinimumLength = 4;

    using QObject::QObject;

    AppLockManager *lock() const { return m_lock; }
    void setLock(AppLockManager *lock);
    QString error() const { return m_error; }
    bool saving() const { return m_saving; }

    // User-perceived characters (grapheme clusters) of a text.
    static int characterCount(const QString &text);
    // The message for a new password and its repetition ("" when they may be stored): the
    // length is looked at first, on the first entry only.
    static QString newPasswordError(const QString &password, const QString &confirm);

    // Validates and stores a new password; `done(true)` once the keyring has it.
    Q_INVOKABLE void save(const QString &password, const QString &confirm);
    // Removes the stored password when `password` is the right one (`done(true)`); else
    // "密码错误". Whether it was right.
    Q_INVOKABLE bool disable(const QString &password);
    // The sheet was cancelled: `done(false)`.
    Q_INVOKABLE void cancel();

signals:
    void lockChanged();
    void stateChanged();
    void done(bool succeeded);

private:
    QCoro::Task<void> store(QString password);
    void setError(const QString &error);

    QPointer<AppLockManager> m_lock;
    QString m_error;
    bool m_saving = false;
};

} // namespace quorvel

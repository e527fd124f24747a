#pragma once

#include "Quorvel/features/security/ForgotLockPasswordModel.h"
#include "Quorvel/foundation/ui/Destinations.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

class AppLockManager;

// One change of the lock's password asked for from elsewhere (the settings' lock switch): the
// set-password sheet, or the sheet that removes the password with the current one, and the
// forgotten-password sheet over the latter, each shown through the asker's presenter. Lives as
// long as its `run`. Main thread.
class AppLockPasswordChange : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for one change of the lock's password")
public:
    AppLockPasswordChange(ForgotLockPasswordServices services, AppLockManager &lock,
                          Destinations::SheetPresenter present, QObject *parent = nullptr);

    // Shows the sheet: whether it stored (`enabling`) or removed the password.
    QCoro::Task<bool> run(bool enabling);

    // The removing sheet's forgotten-password request: the forgotten-password sheet over `sheet`.
    Q_INVOKABLE void forgotPassword(QObject *sheet);

signals:
    // The forgotten-password sheet removed the password: the removing sheet below succeeded.
    void removedByForgottenPassword();

private:
    QCoro::Task<void> runForgot(QPointer<QObject> over);

    ForgotLockPasswordServices m_services;
    AppLockManager &m_lock;
    Destinations::SheetPresenter m_present;
};

} // namespace quorvel

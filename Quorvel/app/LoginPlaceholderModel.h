#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

class AppEnvironment;

// The login screen's stand-in until the login screens land: a password sign-in through the
// account service that ends, like every login, in AppEnvironment::completeLogin. A login that
// needs a further step (two-step code, mobile binding) is reported as not possible here.
// Main thread.
class LoginPlaceholderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
public:
    explicit LoginPlaceholderModel(AppEnvironment &env, QObject *parent = nullptr);

    bool isBusy() const { return m_busy; }
    QString errorMessage() const { return m_errorMessage; }

    Q_INVOKABLE void signIn(const QString &account, const QString &password);
    QCoro::Task<void> signInTask(QString account, QString password);

signals:
    void stateChanged();

private:
    void setState(bool busy, QString error);

    AppEnvironment &m_env;
    bool m_busy = false;
    QString m_errorMessage;
};

} // namespace quorvel

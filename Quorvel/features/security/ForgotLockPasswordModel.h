#pragma once

#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {
class AuthService;
class SavedLoginStore;
} // namespace czk

namespace quorvel {

class AppLockManager;
class LockPasswordSheetModel;

// What the forgotten-password check uses: the screens' services, the saved login it may be
// bound to and the passport's password check.
struct ForgotLockPasswordServices {
    ScreenServices screen;
    czk::SavedLoginStore &savedLogins;
    czk::AuthService &auth;
};

// `ForgotAppLockPasswordSheet`'s model: the way out for a user who forgot the lock password,
// who proves the account with its service password instead; then the lock password is removed
// (purpose disable) or a new one is asked for (purpose reset).
//
// Signed in, only the signed-in account passes. Signed out with a saved login, only that
// login's account passes (its field is fixed and its user id expected), since the login screen
// would sign that account in with its saved password after the lock is gone; signed out without
// one, any account the service accepts passes. A human check asked by the passport shows the
// captcha page; its ticket repeats the check once. Main thread.
class ForgotLockPasswordModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the lock screen and the disable sheet")
    Q_PROPERTY(Purpose purpose READ purpose CONSTANT FINAL)
    Q_PROPERTY(bool signedIn READ signedIn CONSTANT FINAL)
    // The card of the signed-in account.
    Q_PROPERTY(QString cardName READ cardName NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString cardAccountLine READ cardAccountLine NOTIFY textsChanged FINAL)
    Q_PROPERTY(QUrl avatarURL READ avatarURL CONSTANT FINAL)
    // The account typed while signed out (fixed to the saved login's when there is one).
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool accountFixed READ accountFixed NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString accountForVerification READ accountForVerification NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString explanation READ explanation CONSTANT FINAL)
    Q_PROPERTY(QUrl captchaURL READ captchaURL CONSTANT FINAL)
    Q_PROPERTY(bool verifying READ verifying NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showCaptcha READ showCaptcha NOTIFY stateChanged FINAL)
    // The check passed (purpose reset): the new-password step shows.
    Q_PROPERTY(bool verified READ verified NOTIFY stateChanged FINAL)
public:
    enum class Purpose { reset, disable };
    Q_ENUM(Purpose)

    // Passport codes that ask for a human check before the password is judged.
    static constexpr qint64 kCaptchaCodes[] = {20026, 40103000, 40101064};

    ForgotLockPasswordModel(ForgotLockPasswordServices services, AppLockManager &lock, Purpose purpose,
                            QObject *parent = nullptr);

    Purpose purpose() const { return m_purpose; }
    bool signedIn() const;
    QString cardName() const;
    QString cardAccountLine() const;
    QUrl avatarURL() const;
    QString account() const { return m_account; }
    void setAccount(const QString &account);
    bool accountFixed() const { return m_savedUserId.has_value() || m_savedAccountFixed; }
    QString accountForVerification() const;
    QString explanation() const;
    QUrl captchaURL() const;
    bool verifying() const { return m_verifying; }
    QString error() const { return m_error; }
    bool showCaptcha() const { return m_showCaptcha; }
    bool verified() const { return m_verified; }

    // Checks the service password (with the captcha page's ticket when given).
    Q_INVOKABLE void verify(const QString &password, const QString &ticket = QString());
    // The captcha page ended: with a ticket the check runs again with the password kept in its
    // field; without one nothing more happens.
    Q_INVOKABLE void captchaFinished(const QString &password, const QString &ticket);
    // The new-password step's "确定".
    Q_INVOKABLE void saveNewPassword(const QString &password, const QString &confirm);
    Q_INVOKABLE void cancel();

    static bool isCaptchaRequired(const std::exception_ptr &error);

signals:
    void stateChanged();
    void textsChanged(); // on a change of language
    // The password field should be emptied.
    void passwordCleared();
    void done(bool succeeded);

private:
    QCoro::Task<void> loadSavedLogin();
    QCoro::Task<void> check(QString account, QString password, std::optional<QString> ticket);
    void setError(const QString &error);

    ForgotLockPasswordServices m_services;
    QPointer<AppLockManager> m_lock;
    Purpose m_purpose;
    QString m_account;
    // A saved login's account and user id, when one exists: while signed out only it passes.
    std::optional<QString> m_savedAccount;
    std::optional<qint64> m_savedUserId;
    bool m_savedAccountFixed = false;
    bool m_verifying = false;
    QString m_error;
    bool m_showCaptcha = false;
    bool m_verified = false;
    // The new-password step: the set sheet's rules and storing.
    LockPasswordSheetModel *m_newPassword = nullptr;
};

} // namespace quorvel

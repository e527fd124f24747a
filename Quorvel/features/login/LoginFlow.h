#pragma once

#include "CoreZarnKit/auth/Country.h"
#include "CoreZarnKit/auth/ThirdPartyProvider.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"
#include "platform/log/Logger.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace czk {
class AuthService;
class QRLoginService;
class SavedLoginStore;
} // namespace czk

namespace quorvel {

// What the sign-in flows use of the program: the screens' services (the API client for its
// hosts, the account for the session), the sign-in calls, the saved login, and the program's
// hold on the session: where a sign-in ends, and the automatic sign-in switch it keeps. The
// shell fills it; every reference outlives the login view model.
struct LoginServices {
    ScreenServices screen;
    czk::AuthService &auth;
    czk::SavedLoginStore &savedLogins;
    czk::QRLoginService &qrLogin;
    // The session of the cookies and user id the service answered becomes the program's.
    std::function<void(std::map<QString, QString> cookies, qint64 userId)> completeLogin;
    std::function<bool()> autoLoginEnabled;
    std::function<void(bool enabled)> setAutoLoginEnabled;
    // The one automatic sign-in a start may make: true the first time it is asked for.
    std::function<bool()> takePendingAutoLogin;
    // Why the last session ended, once, when the service ended it ("登录已过期，请重新登录").
    std::function<std::optional<QString>()> takeSignOutNotice;
};

// What the sign-in flows of the login screens share, and what a flow asks of the login view
// model that owns it: the services, the clock every wait goes through, the lifetime that ends
// every call and wait, the busy flag and the error alert, the terms gate, the captcha hand-off,
// the country of the phone-number fields, and the hand-offs from one flow to another (a login
// that asks for a number, for a two-step code, or for the QR code again). The view model
// outlives its flows. Main thread.
class LoginFlowHost {
public:
    virtual ~LoginFlowHost() = default;

    virtual const LoginServices &services() const = 0;
    virtual const platform::Logger &log() const = 0;
    virtual const std::shared_ptr<platform::Clock> &clock() const = 0;
    // Cancelled when the view model goes.
    virtual const platform::CancelToken &lifetime() const = 0;

    virtual bool isBusy() const = 0;
    virtual void setBusy(bool busy) = 0;
    // The window's alert shows the text; none closes it.
    virtual void setErrorMessage(std::optional<QString> text) = 0;
    // The terms gate: true when the flow may go on; otherwise the action is parked (replacing
    // an earlier one) and the prompt shown.
    virtual bool ensureAgreed(std::function<void()> then) = 0;
    // Parks a continuation for the captcha sheet and shows it.
    virtual void askCaptcha(std::function<void(std::optional<QString>)> completion) = 0;
    // The country of the phone-number fields, and whether a number is one of its numbers.
    virtual const czk::Country &country() const = 0;
    virtual bool isMobileValid(const QString &mobile) const = 0;
    // Every flow ends here: the session is the program's.
    virtual void completeLogin(const std::map<QString, QString> &cookies, qint64 userId) = 0;

    // ---- hand-offs between the flows
    virtual void beginBindMobile(std::optional<QString> token) = 0;
    virtual void beginThirdPartyBind() = 0;
    virtual void enterTwoStep(qint64 userId, std::optional<QString> mobile, bool isOLogin, bool fromPassword) = 0;
    virtual void persistSavedLogin(qint64 userId) = 0;
    virtual void startQRLogin() = 0;
    virtual czk::ThirdPartyProvider thirdPartyProvider() const = 0;
    virtual QCoro::Task<void> thirdPartyLogin(std::optional<QString> mobile, std::optional<QString> smsCode) = 0;
};

// The user text of a failed call: APIError's own, else the error's description.
QString loginErrorText(const std::exception_ptr &error);
QString loginErrorText(const std::exception &error);
// True only for a server error whose code is one the service asks a captcha by.
bool loginRequiresCaptcha(const std::exception_ptr &error);
// A developer's description of a failure, for log lines.
QString describeLoginFailure(const std::exception_ptr &error);
// The service codes by which a call asks for a captcha.
const QList<qint64> &captchaRequiredCodes();

// Starts a flow as a task of its own; flows catch their own failures.
void detachLoginFlow(QCoro::Task<void> task);

// A continuation that, given a ticket, starts `flow` with it on the flow's owner; given none,
// or once the owner is gone, it does nothing.
template<typename Owner>
std::function<void(std::optional<QString>)> rerunWithTicket(Owner *owner,
                                                            std::type_identity_t<QCoro::Task<void> (*)(Owner &, QString)> flow)
{
    QPointer<Owner> self = owner;
    return [self, flow](std::optional<QString> ticket) {
        if (!self || !ticket)
            return;
        detachLoginFlow(flow(*self, *ticket));
    };
}

// The resend countdown of a code field: seconds from 60 down to 0, one a second on the clock.
constexpr int kCodeCountdownSeconds = 60;

template<typename Owner>
void setCountdown(Owner &owner, int Owner::*counter, void (Owner::*changed)(), int value)
{
    if (owner.*counter == value)
        return;
    owner.*counter = value;
    (owner.*changed)();
}

template<typename Owner>
QCoro::Task<void> runCountdown(QPointer<Owner> self, int Owner::*counter, void (Owner::*changed)(),
                               platform::CancelToken token, std::shared_ptr<platform::Clock> clock)
{
    while (self && !token.isCancelled() && (*self).*counter >= 1) {
        try {
            co_await clock->sleep(1, token);
        } catch (...) {
            platform::logCaught("runCountdown：等待一秒");
            // An interrupted second is no error; the checks below decide.
        }
        if (token.isCancelled() || !self)
            co_return;
        setCountdown(*self, counter, changed, (*self).*counter - 1);
    }
}

// counter := 60, the old task cancelled, a new one that lowers the counter once a second while
// it is 1 or more.
template<typename Owner>
void startCountdown(Owner *owner, int Owner::*counter, void (Owner::*changed)(),
                    std::optional<platform::CancelToken> &task, const LoginFlowHost &host)
{
    setCountdown(*owner, counter, changed, kCodeCountdownSeconds);
    if (task)
        task->cancel();
    platform::CancelToken token = host.lifetime().child();
    task = token;
    detachLoginFlow(runCountdown(QPointer<Owner>(owner), counter, changed, token, host.clock()));
}

// Assigns and tells when the value changed.
template<typename Owner, typename T>
void assignField(Owner &owner, T &field, T value, void (Owner::*changed)())
{
    if (field == value)
        return;
    field = std::move(value);
    (owner.*changed)();
}

} // namespace quorvel

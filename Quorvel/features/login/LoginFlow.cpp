/*
 * Turns failures of sign-in calls into user text, log text or the decision to ask for a captcha,
 * and starts flows nobody awaits.
 */
#include "Quorvel/features/login/LoginFlow.h"

#include "CoreZarnKit/api/APIError.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

const QList<qint64> &captchaRequiredCodes()
{
    static const QList<qint64> codes{20026, 40103000, 40101064};
    return codes;
}

QString loginErrorText(const std::exception &error)
{
    return errorText(error);
}

QString loginErrorText(const std::exception_ptr &error)
{
    return errorText(error, QStringLiteral("未知错误"));
}

QString describeLoginFailure(const std::exception_ptr &error)
{
    return errorDescription(error, QStringLiteral("unknown failure"));
}

// `error` must hold an exception, since rethrowing a null pointer is undefined. Failures of other
// types, and APIErrors of another kind, give false.
bool loginRequiresCaptcha(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        return e.kind() == czk::APIError::Case::server && captchaRequiredCodes().contains(e.serverCode());
    } catch (...) {
        return false;
    }
}

// The task is passed as a parameter, not captured: a parameter lives in the coroutine's frame,
// while a capture would die with the temporary lambda at the first suspension.
void detachLoginFlow(QCoro::Task<void> task)
{
    // A task runs on when its handle goes; the flows catch their own failures.
    [](QCoro::Task<void> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (...) {
            platform::logCaught("detachLoginFlow：登录流程");
        }
    }(std::move(task));
}

} // namespace quorvel

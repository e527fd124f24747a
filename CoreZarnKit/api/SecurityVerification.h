#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/SharedTask.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {

// An answer that demands a security verification of the account (code 911).
struct SecurityVerificationChallenge {
    std::optional<QString> serverVerifyURL;
    bool operator==(const SecurityVerificationChallenge &) const = default;
};

// Recognises a verification demand in a successful answer's body. Pure; any thread.
class SecurityVerificationDetector {
public:
    static constexpr qsizetype kMaxInspectedBytes = 8191;
    static std::optional<SecurityVerificationChallenge> challenge(const QByteArray &body);
    // Truth of a "state" value; an absent value (nullptr) is true.
    static bool isTruthy(const nlohmann::json *value);
    static std::optional<qint64> integerValue(const nlohmann::json *value);
};

// Lets one verification run at a time: callers that arrive while one runs wait for it and
// share its outcome. The verification runs on its own and is not stopped when a waiting
// caller goes away; a caller stops waiting when its token is cancelled (CancellationError).
// Use from one thread (the main thread).
class SecurityVerificationGate {
public:
    QCoro::Task<bool> run(std::function<QCoro::Task<bool>()> operation, platform::CancelToken token = {});
    bool isRunning() const { return m_running->isValid(); }

private:
    // Empties the slot when the run ends, whether or not anybody still waits for it.
    static QCoro::Task<void> forgetWhenFinished(platform::SharedTask<bool> run,
                                                std::weak_ptr<platform::SharedTask<bool>> slot);

    std::shared_ptr<platform::SharedTask<bool>> m_running = std::make_shared<platform::SharedTask<bool>>();
};

} // namespace czk

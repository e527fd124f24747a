#include "CoreZarnKit/api/SecurityVerification.h"

#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "platform/log/LogCaught.h"

#include <cmath>
#include <limits>

namespace czk {

namespace {

// The integer value of a JSON number with its fraction dropped, or nothing when it has none.
std::optional<qint64> truncatedNumber(const nlohmann::json &value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) {
        const auto v = value.get<quint64>();
        return v > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(v);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d))
            return std::nullopt;
        if (d >= 9223372036854775808.0)
            return std::numeric_limits<qint64>::max();
        if (d < -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(d);
    }
    return std::nullopt;
}

} // namespace

bool SecurityVerificationDetector::isTruthy(const nlohmann::json *value)
{
    if (!value)
        return true;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return truncatedNumber(*value).value_or(1) != 0;
    if (value->is_string()) {
        const auto &s = value->get_ref<const std::string &>();
        return !(s.empty() || s == "0" || s == "false");
    }
    return true;
}

std::optional<qint64> SecurityVerificationDetector::integerValue(const nlohmann::json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number() || value->is_boolean())
        return truncatedNumber(*value);
    if (value->is_string())
        return signedDecimal(QString::fromStdString(value->get_ref<const std::string &>()));
    return std::nullopt;
}

std::optional<SecurityVerificationChallenge> SecurityVerificationDetector::challenge(const QByteArray &body)
{
    if (body.size() > kMaxInspectedBytes)
        return std::nullopt;
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
    if (!object.is_object())
        return std::nullopt;
    if (isTruthy(findMember(object, "state")))
        return std::nullopt;
    if (integerValue(findMember(object, "code")) != 911)
        return std::nullopt;
    SecurityVerificationChallenge challenge;
    if (const auto *data = findMember(object, "data"); data && data->is_object()) {
        auto url = data->find("url");
        if (url != data->end() && url->is_string())
            challenge.serverVerifyURL = QString::fromStdString(url->get_ref<const std::string &>());
    }
    return challenge;
}

QCoro::Task<bool> SecurityVerificationGate::run(std::function<QCoro::Task<bool>()> operation,
                                                platform::CancelToken token)
{
    token.throwIfCancelled();
    platform::SharedTask<bool> joined = *m_running;
    if (!joined.isValid()) {
        joined = platform::SharedTask<bool>(operation());
        *m_running = joined;
        forgetWhenFinished(joined, m_running);
    }
    auto waiting = joined.result(token);
    co_return co_await waiting;
}

QCoro::Task<void> SecurityVerificationGate::forgetWhenFinished(platform::SharedTask<bool> run,
                                                               std::weak_ptr<platform::SharedTask<bool>> slot)
{
    try {
        co_await run;
    } catch (...) {
        platform::logCaught("SecurityVerificationGate：一次安全验证");
    }
    // The first awaiter of a run is this one, so nothing has replaced the run in the slot yet.
    if (auto running = slot.lock())
        *running = {};
}

} // namespace czk

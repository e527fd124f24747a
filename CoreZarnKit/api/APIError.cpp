#include "CoreZarnKit/api/APIError.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/async/CancelToken.h"
#include "platform/log/LogCaught.h"

namespace czk {

namespace {

const QString kRateLimitWord = QStringLiteral("频繁");
const QString kTimeoutWord = QStringLiteral("超时");
constexpr qint64 kUnauthorizedStatus = 401;

// Lets platform::isCancellation recognise APIError::cancelled and the log describe the
// service's errors, once per process.
const bool kRegistered = [] {
    platform::registerCancellationPredicate([](const std::exception &e) {
        auto *error = dynamic_cast<const APIError *>(&e);
        return error && error->isCancelled();
    });
    platform::registerFailureDescriber([](const std::exception &e) -> std::optional<QString> {
        if (auto *error = dynamic_cast<const APIError *>(&e))
            return error->description();
        return std::nullopt;
    });
    return true;
}();

std::string describe(APIError::Case kind, qint64 number, const QString &text)
{
    switch (kind) {
    case APIError::Case::server:
        return QStringLiteral("server(code: %1, message: %2)").arg(number).arg(text).toStdString();
    case APIError::Case::http:
        return QStringLiteral("http(status: %1)").arg(number).toStdString();
    case APIError::Case::decoding:
        return QStringLiteral("decoding(%1)").arg(text).toStdString();
    case APIError::Case::network:
        return QStringLiteral("network(%1)").arg(text).toStdString();
    case APIError::Case::notLoggedIn:
        return "notLoggedIn";
    case APIError::Case::cancelled:
        return "cancelled";
    }
    return "unknown";
}

} // namespace

APIError::APIError(Case kind, qint64 number, QString text)
    : std::runtime_error(describe(kind, number, text)), m_case(kind), m_number(number), m_text(std::move(text))
{
    (void)kRegistered;
}

APIError APIError::server(qint64 code, const QString &message) { return APIError(Case::server, code, message); }
APIError APIError::http(qint64 status) { return APIError(Case::http, status, {}); }
APIError APIError::decoding(const QString &description) { return APIError(Case::decoding, 0, description); }
APIError APIError::network(const QString &text) { return APIError(Case::network, 0, text); }
APIError APIError::notLoggedIn() { return APIError(Case::notLoggedIn, 0, {}); }
APIError APIError::cancelled() { return APIError(Case::cancelled, 0, {}); }

APIError APIError::businessFailure(qint64 code, const QString &message)
{
    return code == kNotLoggedInCode ? notLoggedIn() : server(code, message);
}

std::optional<qint64> APIError::code() const
{
    switch (m_case) {
    case Case::server:
    case Case::http:
        return m_number;
    case Case::notLoggedIn:
        return kNotLoggedInCode;
    default:
        return std::nullopt;
    }
}

UserText APIError::userText() const
{
    switch (m_case) {
    case Case::server:
        // The service's own message stands as it came; a fallback of ours (said when the
        // service gave none) is a key of the tables.
        if (!m_text.isEmpty())
            return UserText{m_text, {}};
        // An answer without a code or a message we can read (a field of the wrong type
        // reads as none) tells the user nothing but what they can do.
        if (m_number == 0)
            return UserText::of(QStringLiteral("操作失败，服务器没有说明原因，请稍后重试"));
        return UserText::of(QStringLiteral("操作失败（%lld）"), m_number);
    case Case::http:
        if (m_number == kUnauthorizedStatus)
            return UserText::of(QStringLiteral("登录已过期，请重新登录"));
        return UserText::of(QStringLiteral("服务暂不可用（HTTP %lld）"), m_number);
    case Case::decoding:
        return UserText::of(QStringLiteral("数据解析失败"));
    case Case::network:
        return UserText::of(QStringLiteral("网络异常：%@"), m_text);
    case Case::notLoggedIn:
        return UserText::of(QStringLiteral("登录已过期，请重新登录"));
    case Case::cancelled:
        return UserText::of(QStringLiteral("已取消"));
    }
    return {};
}

bool APIError::isLoginExpired() const
{
    if (m_case == Case::notLoggedIn)
        return true;
    // The service answers a call whose session it no longer accepts with 401 as well as with
    // its business codes: either way the sign-in has lapsed.
    if (m_case == Case::http)
        return m_number == kUnauthorizedStatus;
    if (m_case != Case::server)
        return false;
    for (qint64 code : kLoginExpiredCodes) {
        if (m_number == code)
            return true;
    }
    return false;
}

bool APIError::isTransient() const
{
    switch (m_case) {
    case Case::http:
        return m_number == 405 || m_number == 408 || m_number == 429 || (m_number >= 500 && m_number <= 599);
    case Case::network:
        return true;
    case Case::server:
        return !isLoginExpired() && (m_text.contains(kRateLimitWord) || m_text.contains(kTimeoutWord));
    default:
        return false;
    }
}

bool APIError::isRateLimited() const
{
    if (m_case == Case::server)
        return m_text.contains(kRateLimitWord);
    if (m_case == Case::http)
        return m_number == 429 || m_number == 405;
    return false;
}

QString APIError::category() const
{
    switch (m_case) {
    case Case::server:
        return m_text.contains(kTimeoutWord) ? QStringLiteral("timeout") : QStringLiteral("server");
    case Case::http:
        return QStringLiteral("http");
    case Case::decoding:
        return QStringLiteral("decoding");
    case Case::network:
        return QStringLiteral("network");
    case Case::notLoggedIn:
        return QStringLiteral("auth");
    case Case::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

QString APIError::description() const
{
    return QString::fromStdString(what());
}

bool APIError::operator==(const APIError &other) const
{
    if (m_case != other.m_case)
        return false;
    switch (m_case) {
    case Case::server:
        return m_number == other.m_number && m_text == other.m_text;
    case Case::http:
        return m_number == other.m_number;
    case Case::decoding:
    case Case::network:
        return m_text == other.m_text;
    case Case::notLoggedIn:
    case Case::cancelled:
        return true;
    }
    return false;
}

} // namespace czk

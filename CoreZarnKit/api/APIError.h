#pragma once

#include "CoreZarnKit/support/UserText.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace czk {

// The one error of every call the kit makes to the service. Each case has one user text
// (userMessage, looked up in the interface language on every read) and answers whether the
// user must be signed out (isLoginExpired) and whether the call is worth another attempt
// (isTransient). A plain value: copyable, comparable, safe between threads.
class APIError : public std::runtime_error {
public:
    enum class Case { server, http, decoding, network, notLoggedIn, cancelled };

    static constexpr qint64 kNotLoggedInCode = 990009;
    static constexpr qint64 kLoginExpiredCodes[] = {40101032, 40101037};

    // The service answered with a business failure (its code and message as given).
    static APIError server(qint64 code, const QString &message);
    // The answer's HTTP status was not 200-299.
    static APIError http(qint64 status);
    // The answer did not decode; the text says why.
    static APIError decoding(const QString &description);
    // The exchange failed below HTTP or no request could be built; the text is a user text.
    static APIError network(const QString &text);
    static APIError notLoggedIn();
    static APIError cancelled();
    // What a business failure the service reported becomes: notLoggedIn for code 990009,
    // otherwise server with the code and message.
    static APIError businessFailure(qint64 code, const QString &message);

    Case kind() const { return m_case; }
    // server: its code; http: its status; notLoggedIn: 990009; otherwise none.
    std::optional<qint64> code() const;
    // The payloads of the cases: server message, decoding description or network text.
    const QString &text() const { return m_text; }
    qint64 serverCode() const { return m_number; }
    qint64 httpStatus() const { return m_number; }

    // The user text, kept as its key and values (userText) or worded now (userMessage).
    UserText userText() const;
    QString userMessage() const { return userText().worded(); }
    bool isLoginExpired() const;
    bool isTransient() const;
    bool isRateLimited() const;
    bool isCancelled() const { return m_case == Case::cancelled; }
    bool isBusinessFailure() const { return m_case == Case::server || m_case == Case::notLoggedIn; }
    // "server", "timeout", "http", "decoding", "network", "auth" or "cancelled".
    QString category() const;
    // A developer's description (for log lines), not a user text.
    QString description() const;

    // The wait the answer asked for (its Retry-After), when it named one; not compared.
    std::optional<double> retryAfter() const { return m_retryAfter; }
    APIError withRetryAfter(std::optional<double> seconds) const
    {
        APIError copy = *this;
        copy.m_retryAfter = seconds;
        return copy;
    }

    bool operator==(const APIError &other) const;

private:
    APIError(Case kind, qint64 number, QString text);

    Case m_case;
    qint64 m_number;
    QString m_text;
    std::optional<double> m_retryAfter;
};

} // namespace czk

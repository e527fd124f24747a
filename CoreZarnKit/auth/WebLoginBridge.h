#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/KitDefaults.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <optional>
#include <variant>
#include <vector>

namespace czk {

// The text protocol of the loopback bridge through which the service's web pages (in the user's
// browser) ask whether the client runs and who is signed in, and ask it to authorise or withdraw
// a web login: the request parser with its byte limits, the answers with their CORS headers, the
// status body, the origin test, the rate gate and the uid rule. The listener that reads the
// connections and calls these pieces is the application's.
//
// All pieces are pure functions except RateGate::allow, which changes its gate.
struct WebLoginBridge {
    // The most bytes waited for while no complete header block has arrived (and the longest
    // header block taken), and the largest body length a request may declare.
    static constexpr qsizetype kMaxHeaderBytes = 16384;
    static constexpr qint64 kMaxBodyBytes = 16384;
    // The longest uid an authorise or cancel request may carry.
    static constexpr qsizetype kMaxUidLength = 128;

    struct Request {
        // POST /authorize: sign the web page's QR session in.
        struct Authorize {
            QString uid;
            qint64 time = 0;
            QString sign;
            bool operator==(const Authorize &) const = default;
        };
        // POST /cancel: withdraw it.
        struct Cancel {
            QString uid;
            bool operator==(const Cancel &) const = default;
        };
        // OPTIONS to any path.
        struct Preflight {
            bool operator==(const Preflight &) const = default;
        };
        // GET /status.
        struct Status {
            bool operator==(const Status &) const = default;
        };

        std::variant<Authorize, Cancel, Preflight, Status> value;
        bool operator==(const Request &) const = default;
    };

    struct ParsedRequest {
        Request request;
        // The request's Origin header.
        std::optional<QString> origin;
        bool operator==(const ParsedRequest &) const = default;
    };

    enum class ParseError { badRequest, notFound, methodNotAllowed };
    // 400, 404, 405.
    static int statusCode(ParseError error);

    struct ParseOutcome {
        // Refuse the request; the origin, when known, goes into the refusal's CORS headers.
        struct Failure {
            ParseError error = ParseError::badRequest;
            std::optional<QString> origin;
            bool operator==(const Failure &) const = default;
        };
        struct Success {
            ParsedRequest request;
            bool operator==(const Success &) const = default;
        };
        // More bytes are needed.
        struct Incomplete {
            bool operator==(const Incomplete &) const = default;
        };

        std::variant<Failure, Success, Incomplete> value;
        bool operator==(const ParseOutcome &) const = default;
    };

    // The body of the status answer.
    struct StatusPayload {
        struct User {
            qint64 userId = 0;
            QString nickname;
            std::optional<QString> avatar;
            bool operator==(const User &) const = default;
        };

        QString app = WebLoginBridgeDefaults::kApp;
        QString platform = WebLoginBridgeDefaults::kPlatform;
        QString version;
        bool loggedIn = true;
        User user;

        StatusPayload(QString version, User user) : version(std::move(version)), user(std::move(user)) {}
        bool operator==(const StatusPayload &) const = default;
    };

    // Admits at most kRateLimit requests in any window of kRateWindow. Stamps are times of a
    // monotonic clock (platform::Clock::monotonic), so changes of the wall clock neither open
    // nor close the gate. One owner, one thread at a time.
    struct RateGate {
        static constexpr int kRateLimit = 5;
        static constexpr std::chrono::nanoseconds kRateWindow = std::chrono::seconds(1);

        // The admitted requests still inside the window, oldest first.
        std::vector<std::chrono::nanoseconds> stamps;

        // Whether to admit one more request now; only admitted requests are stamped.
        bool allow(std::chrono::nanoseconds now);
        bool operator==(const RateGate &) const = default;
    };

    // The ports the service's web pages try, in their order.
    static constexpr std::array<quint16, 3> candidatePorts{52011, 52012, 52013};

    // The service's main web domain and its intranet domain.
    static QStringList allowedDomains(const ServiceHosts &hosts = ServiceHosts::current());
    static QString reasonPhrase(int statusCode);

    // All bytes received on one connection so far.
    static ParseOutcome parseRequest(const QByteArray &bytes);
    // The whole answer; CORS headers only for an allowed origin.
    static QByteArray httpResponse(int statusCode, const QString &body, const std::optional<QString> &origin,
                                   const ServiceHosts &hosts = ServiceHosts::current());
    static QString jsonBody(const StatusPayload &payload);
    // An https origin on an allowed domain or one of its subdomains, without control characters.
    static bool isAllowedOrigin(const std::optional<QString> &origin,
                                const ServiceHosts &hosts = ServiceHosts::current());
    // Every character an ASCII letter or digit (true for the empty text).
    static bool isPlainIdentifier(const QString &text);
};

} // namespace czk

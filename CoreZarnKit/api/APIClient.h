#pragma once

#include "CoreZarnKit/api/APIEnvelope.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ClientInfo.h"
#include "CoreZarnKit/api/Endpoint.h"
#include "CoreZarnKit/api/RequestThrottle.h"
#include "CoreZarnKit/api/SecurityVerification.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/api/URLRequest.h"
#include "platform/async/CancelToken.h"
#include "platform/log/Logger.h"
#include "platform/net/HttpExchange.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace czk {

// What APIClient::send may do again on its own before it hands an answer back. Every switch is
// on unless a call turns it off by name: client.send(endpoint, {.verify911 = false}).
struct APISendOptions {
    // Sends once more after a successful answer that reports the gateway's transient
    // login time-out (the refreshed cookie then goes with it).
    bool retryWAF = true;
    // Sends once more, after the throttle's cooldown, when the answer is HTTP 429 or 405.
    bool retryRateLimit = true;
    // Runs the security verification on an answer that asks for it and, once passed,
    // sends the request again.
    bool verify911 = true;
};

// The one object through which every request of the kit goes out: builds the request of an
// Endpoint (cookies, user agent, environment rewrites), waits out the throttle, sends it,
// takes over the answer's cookies, screens the answer (gateway time-outs, rate limits,
// security verification, unsuccessful statuses, transport failures) and decodes envelopes.
//
// Lives on the main thread with its network manager; its coroutines resume there. The
// switches may be changed from any thread and apply to requests built afterwards.
class APIClient {
public:
    enum class LanguageCookie { simplifiedChinese, traditionalChinese, english };
    static QString toRaw(LanguageCookie language);
    static std::optional<LanguageCookie> languageCookieFromRaw(const QString &raw);

    // Called after every ordinary 2xx answer with the request that was sent.
    using RequestSucceededHandler = std::function<void(const URLRequest &)>;
    // Shows the captcha page and returns the text it produced; nothing when the user gave up.
    // The token is cancelled by the client's shutdown(): the page is then taken down and the
    // handler finishes with nothing.
    using SecurityVerificationHandler =
        std::function<QCoro::Task<std::optional<QString>>(QUrl, platform::CancelToken)>;

    APIClient(std::shared_ptr<SessionStore> sessionStore, ClientInfo clientInfo,
              std::shared_ptr<RequestThrottle> throttle, ServiceHosts hosts = ServiceHosts::current());
    ~APIClient();
    APIClient(const APIClient &) = delete;
    APIClient &operator=(const APIClient &) = delete;

    SessionStore &sessionStore() const { return *m_sessionStore; }
    std::shared_ptr<SessionStore> sessionStorePtr() const { return m_sessionStore; }
    const ClientInfo &clientInfo() const { return m_clientInfo; }
    RequestThrottle &throttle() const { return *m_throttle; }
    const ServiceHosts &hosts() const { return m_hosts; }
    const platform::Logger &log() const { return m_log; }
    QNetworkAccessManager &network() const { return *m_network; }

    bool grayEnvironment() const { return m_grayEnvironment.load(); }
    void setGrayEnvironment(bool on) { m_grayEnvironment.store(on); }
    bool intranetEnvironment() const { return m_intranetEnvironment.load(); }
    void setIntranetEnvironment(bool on) { m_intranetEnvironment.store(on); }
    LanguageCookie languageCookie() const { return m_languageCookie.load(); }
    void setLanguageCookie(LanguageCookie language) { m_languageCookie.store(language); }
    bool eczarnEnabled() const { return m_eczarnEnabled.load(); }
    void setEczarnEnabled(bool on) { m_eczarnEnabled.store(on); }
    // Seconds without any byte moving after which a request fails with a time-out (60).
    double requestTimeout() const { return m_requestTimeout.load(); }
    void setRequestTimeout(double seconds) { m_requestTimeout.store(seconds); }

    RequestSucceededHandler onRequestSucceeded;
    SecurityVerificationHandler onSecurityVerificationRequired;

    // The request to send for an endpoint; throws APIError::network for an invalid address.
    URLRequest makeRequest(const Endpoint &endpoint) const;
    // Host followed by path of the URL that is sent, or the address text when none builds.
    QString logKey(const Endpoint &endpoint) const;
    // The Cookie header: the session's cookies with the client's language, or the language
    // cookie alone; "; PLANKTORUS=1" in the grey environment. For download requests the
    // legacy one-time download cookies of the session are left out.
    QString cookieHeader(bool leaveOutLegacyDownloadCookies = false) const;
    // The URL moved to the intranet domain, or nothing when its host is not a service host.
    std::optional<QUrl> intranetURL(const QUrl &url) const;
    // An address the service handed out, moved to the intranet when that environment is on.
    QUrl intranetDirectLink(const QUrl &url) const;
    // What intranetDirectLink goes by, as it stands now, for an answer that may come after the
    // client is gone (a download's link exchange outlives its engine and the environment).
    struct DirectLinkRule {
        bool intranet = false;
        ServiceHosts hosts;
        platform::Logger log;
        QUrl apply(const QUrl &url) const;
    };
    DirectLinkRule directLinkRule() const;
    // Whether the session's cookies may go to this host: the service's own domains only.
    bool isOwnHost(const QString &host) const;

    using SendOptions = APISendOptions;

    // Sends the endpoint and screens the answer. Throws the building error, the throttle's
    // platform::CancellationError, APIError::cancelled / network / http, and APIError::decoding
    // for an answer past the endpoint's maxAnswerBytes (read no further); business failures,
    // rate-limit answers and failed verifications come back as answers. The request ends when
    // the token or the client's shutdown() cancels it, whichever comes first.
    QCoro::Task<platform::HttpResponse> send(Endpoint endpoint, SendOptions options = {},
                                             platform::CancelToken token = {});

    // What a successful answer whose payload does not decode is: a decoding failure, or (for
    // the calls whose services have their own rule for a missing payload) an envelope
    // without data.
    enum class UnreadablePayload { fails, isAbsent };

    // Sends with every switch on and decodes the envelope; a business failure is returned
    // (and logged), an undecodable answer throws APIError::decoding, and so by default does
    // a successful one whose payload does not decode.
    template<typename T>
    QCoro::Task<APIEnvelope<T>> request(Endpoint endpoint, platform::CancelToken token = {},
                                        UnreadablePayload unreadable = UnreadablePayload::fails)
    {
        const QString key = logKey(endpoint);
        const platform::HttpResponse response = co_await send(std::move(endpoint), {}, token);
        try {
            APIEnvelope<T> envelope = APIEnvelope<T>::decode(response.body);
            if (!envelope.state)
                logBusinessFailure(key, envelope.code, envelope.message);
            // A successful answer whose payload cannot be read is an error, never an empty
            // result: callers that read the payload themselves would show nothing. It fails
            // as unwrapping it would.
            if (envelope.state && envelope.dataError && unreadable == UnreadablePayload::fails) {
                m_log.error(QStringLiteral("解码失败 %{public}s: %{public}s"), key, *envelope.dataError);
                throw APIError::decoding(QStringLiteral("响应缺少 data 字段"));
            }
            co_return envelope;
        } catch (const EnvelopeDecodingError &e) {
            const QString description = QString::fromUtf8(e.what());
            m_log.error(QStringLiteral("解码失败 %{public}s: %{public}s"), key, description);
            throw APIError::decoding(description);
        }
    }

    // Sends with every switch on and returns the body as it is.
    QCoro::Task<QByteArray> requestData(Endpoint endpoint, platform::CancelToken token = {});

    // The captcha verification and unlock call; true when the service unlocked the account.
    // shutdown() ends it (false).
    QCoro::Task<bool> performSecurityVerification();

    static bool isTransientWAFLoginTimeout(const QByteArray &body);
    static std::optional<QString> businessRateLimitMessage(const QByteArray &body);
    void absorbResponseCookies(const platform::HttpResponse &response, const std::optional<QUrl> &url) const;
    // The program's text of a URL error, as its key in the tables.
    static QString networkErrorKey(int urlErrorCode);

    // Cancels every request in flight and every one sent afterwards, whatever token it was
    // given, and the security verification with the requests waiting for it, so that none is
    // left waiting when the program ends. Their coroutines end at later
    // turns of the event loop (an exchange's abort is queued), which must run before the
    // client is destroyed.
    void shutdown();
    bool isShutDown() const { return m_lifetime.isCancelled(); }

    // The once-per-process summary of the session's cookies; tests reset it.
    static void resetSessionCookieSummary();

private:
    void logBusinessFailure(const QString &key, qint64 code, const QString &message) const;
    void logSessionSummaryOnce() const;
    // The address of the endpoint as it is sent (moved to the intranet when that is on); throws
    // as Endpoint::makeURL does.
    QUrl sentURL(const Endpoint &endpoint) const;
    // The stored session with the client's language cookie set, or nothing while signed out.
    std::optional<Session> sessionWithLanguage() const;

    platform::Logger m_log;
    std::shared_ptr<SessionStore> m_sessionStore;
    ClientInfo m_clientInfo;
    ServiceHosts m_hosts;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::atomic<bool> m_grayEnvironment{false};
    std::atomic<bool> m_intranetEnvironment{false};
    std::atomic<LanguageCookie> m_languageCookie{LanguageCookie::simplifiedChinese};
    std::atomic<bool> m_eczarnEnabled{true};
    std::atomic<double> m_requestTimeout{60.0};
    SecurityVerificationGate m_verificationGate;
    std::shared_ptr<RequestThrottle> m_throttle;
    // Cancelled by shutdown(); every request's token is a child of it.
    platform::CancelToken m_lifetime;
};

// The answer's source headers (server, via, trace ids, date, length) as "name=value" pairs.
QString responseSourceSummary(const platform::HttpResponse &response);

} // namespace czk

#include "CoreZarnKit/api/APIClient.h"

#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/RetryAfter.h"
#include "platform/net/UrlError.h"

#include <algorithm>

namespace czk {

namespace {

// Answers larger than this are not screened for time-outs, rate limits or verifications.
constexpr qsizetype kScreenedBodyBytes = 8191;
constexpr qint64 kGatewayLoginTimeoutCodes[] = {990001, 99};
const QString kRateLimitWord = QStringLiteral("频繁");
constexpr qsizetype kBodySnippetBytes = 400;
const char *const kSourceHeaderNames[] = {"server", "via", "eagleid", "x-request-id", "request-id", "x-trace-id",
                                         "x-eagleeye-traceid", "date", "content-length"};

std::atomic<bool> g_didLogSessionCookies{false};

std::optional<APIEnvelope<EmptyData>> screenedEnvelope(const QByteArray &body)
{
    if (body.size() > kScreenedBodyBytes)
        return std::nullopt;
    try {
        return APIEnvelope<EmptyData>::decode(body);
    } catch (const EnvelopeDecodingError &) {
        return std::nullopt;
    }
}

QString hostAndPath(const QUrl &url)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return url.host() + path;
}

} // namespace

QString APIClient::toRaw(LanguageCookie language)
{
    switch (language) {
    case LanguageCookie::simplifiedChinese:
        return QStringLiteral("zh");
    case LanguageCookie::traditionalChinese:
        return QStringLiteral("big5");
    case LanguageCookie::english:
        return QStringLiteral("en");
    }
    return QStringLiteral("zh");
}

std::optional<APIClient::LanguageCookie> APIClient::languageCookieFromRaw(const QString &raw)
{
    if (raw == QLatin1String("zh"))
        return LanguageCookie::simplifiedChinese;
    if (raw == QLatin1String("big5"))
        return LanguageCookie::traditionalChinese;
    if (raw == QLatin1String("en"))
        return LanguageCookie::english;
    return std::nullopt;
}

APIClient::APIClient(std::shared_ptr<SessionStore> sessionStore, ClientInfo clientInfo,
                     std::shared_ptr<RequestThrottle> throttle, ServiceHosts hosts)
    : m_log(KitLog::make(KitLog::kAPICategory)), m_sessionStore(std::move(sessionStore)),
      m_clientInfo(std::move(clientInfo)), m_hosts(std::move(hosts)), m_network(platform::makeNetworkAccessManager()),
      m_throttle(std::move(throttle))
{
}

APIClient::~APIClient() = default;

void APIClient::shutdown()
{
    m_lifetime.cancel();
}

void APIClient::resetSessionCookieSummary()
{
    g_didLogSessionCookies.store(false);
}

bool APIClient::isOwnHost(const QString &host) const
{
    if (ServiceHosts::isInDomains(host, m_hosts.serviceDomains() << m_hosts.intranetDomain))
        return true;
    const QString h = host.toLower();
    if (h.isEmpty())
        return false;
    for (const auto &explicitHost : m_hosts.hostNames()) {
        if (h == explicitHost.toLower())
            return true;
    }
    return false;
}

namespace {

std::optional<QUrl> movedToIntranet(const QUrl &url, const ServiceHosts &hosts)
{
    const QString host = url.host();
    if (!url.isValid() || host.isEmpty())
        return std::nullopt;
    const QString &domain = hosts.serviceDomain;
    if (host != domain && !host.endsWith(QLatin1Char('.') + domain))
        return std::nullopt;
    QUrl moved(url);
    moved.setHost(host.left(host.size() - domain.size()) + hosts.intranetDomain);
    return moved;
}

} // namespace

std::optional<QUrl> APIClient::intranetURL(const QUrl &url) const
{
    return movedToIntranet(url, m_hosts);
}

QUrl APIClient::intranetDirectLink(const QUrl &url) const
{
    return directLinkRule().apply(url);
}

APIClient::DirectLinkRule APIClient::directLinkRule() const
{
    return DirectLinkRule{intranetEnvironment(), m_hosts, m_log};
}

QUrl APIClient::DirectLinkRule::apply(const QUrl &url) const
{
    if (!intranet)
        return url;
    const QUrl result = movedToIntranet(url, hosts).value_or(url);
    const QString from = url.host().isEmpty() ? QStringLiteral("?") : url.host();
    const QString to = result.host().isEmpty() ? QStringLiteral("?") : result.host();
    log.info(QStringLiteral("内网直链 %{public}s → %{public}s"), from, to);
    return result;
}

std::optional<Session> APIClient::sessionWithLanguage() const
{
    auto session = m_sessionStore->session();
    if (session)
        session->cookies[SessionStore::kLanguageCookieName] = toRaw(languageCookie());
    return session;
}

QString APIClient::cookieHeader(bool leaveOutLegacyDownloadCookies) const
{
    const auto session = sessionWithLanguage();
    QString header;
    if (session)
        header = leaveOutLegacyDownloadCookies ? SessionStore::downloadCookieHeader(*session) : SessionStore::cookieHeader(*session);
    if (header.isEmpty())
        header = SessionStore::kLanguageCookieName + QLatin1Char('=') + toRaw(languageCookie());
    if (grayEnvironment())
        header += QStringLiteral("; PLANKTORUS=1");
    return header;
}

void APIClient::logSessionSummaryOnce() const
{
    const auto session = sessionWithLanguage();
    if (!session)
        return;
    if (g_didLogSessionCookies.exchange(true))
        return;
    const Session &copy = *session;
    QString domain = QStringLiteral("?");
    if (auto uid = copy.cookies.find(QStringLiteral("UID")); uid != copy.cookies.end()) {
        const QStringList pieces = uid->second.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        if (pieces.size() >= 2)
            domain = pieces[1];
    }
    QStringList four;
    for (const char *name : {"UID", "CID", "SEID", "KID"}) {
        if (copy.cookies.count(QString::fromLatin1(name)))
            four << QString::fromLatin1(name);
    }
    const QString text = SessionStore::cookieHeader(copy);
    m_log.info(QStringLiteral("会话域=%{public}s 携带四件套=%{public}s Cookie 共%{public}ld条/%{public}ld字节"), domain,
               four.join(QLatin1Char(',')), qint64(copy.cookies.size()), qint64(text.toUtf8().size()));
}

QUrl APIClient::sentURL(const Endpoint &endpoint) const
{
    QUrl url = endpoint.makeURL();
    if (intranetEnvironment()) {
        if (auto moved = intranetURL(url))
            url = *moved;
    }
    return url;
}

URLRequest APIClient::makeRequest(const Endpoint &endpoint) const
{
    const QUrl url = sentURL(endpoint);
    URLRequest request;
    request.url = url;
    request.timeoutInterval = requestTimeout();
    request.httpMethod = Endpoint::toRaw(endpoint.method).toLatin1();
    request.setValue("application/json, text/plain, */*", "Accept");
    request.setValue(m_clientInfo.userAgent().toUtf8(), "User-Agent");
    // The session's cookies go only to the service's own hosts.
    if (isOwnHost(url.host()))
        request.setValue(cookieHeader().toUtf8(), "Cookie");
    logSessionSummaryOnce();
    if (endpoint.rawBody) {
        request.setValue(endpoint.contentType.value_or(QStringLiteral("application/octet-stream")).toUtf8(), "Content-Type");
        request.httpBody = *endpoint.rawBody;
    } else if (endpoint.form) {
        request.setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
        request.httpBody = Endpoint::formEncoded(*endpoint.form);
    }
    return request;
}

QString APIClient::logKey(const Endpoint &endpoint) const
{
    try {
        return hostAndPath(sentURL(endpoint));
    } catch (const APIError &) {
        return endpoint.urlString;
    }
}

bool APIClient::isTransientWAFLoginTimeout(const QByteArray &body)
{
    auto envelope = screenedEnvelope(body);
    if (!envelope || envelope->state)
        return false;
    return std::find(std::begin(kGatewayLoginTimeoutCodes), std::end(kGatewayLoginTimeoutCodes), envelope->code)
        != std::end(kGatewayLoginTimeoutCodes);
}

std::optional<QString> APIClient::businessRateLimitMessage(const QByteArray &body)
{
    auto envelope = screenedEnvelope(body);
    if (!envelope || envelope->state || !envelope->message.contains(kRateLimitWord))
        return std::nullopt;
    return envelope->message;
}

void APIClient::absorbResponseCookies(const platform::HttpResponse &response, const std::optional<QUrl> &url) const
{
    if (!url)
        return;
    const auto cookies = response.setCookies();
    if (cookies.isEmpty())
        return;
    std::map<QString, QString> merged;
    for (const auto &cookie : cookies) {
        const QString name = QString::fromUtf8(cookie.name());
        if (SessionStore::isLegacyDownloadCookieName(name))
            continue;
        merged[name] = QString::fromUtf8(cookie.value());
    }
    if (!merged.empty())
        m_sessionStore->mergeCookies(merged);
}

QString APIClient::networkErrorKey(int code)
{
    using namespace platform::UrlErrorCode;
    const char *key = "网络连接失败，请检查网络后重试";
    switch (code) {
    case notConnectedToInternet:
        key = "网络连接已断开，请检查网络后重试";
        break;
    case networkConnectionLost:
        key = "网络连接中断，请重试";
        break;
    case timedOut:
        key = "网络连接超时，请稍后重试";
        break;
    case cannotConnectToHost:
        key = "无法连接到服务器，请稍后重试";
        break;
    case cannotFindHost:
    case dnsLookupFailed:
        key = "无法解析服务器地址，请检查网络";
        break;
    case dataNotAllowed:
        key = "当前网络不允许访问数据";
        break;
    case internationalRoamingOff:
        key = "国际漫游已关闭，无法访问网络";
        break;
    case secureConnectionFailed:
    case serverCertificateUntrusted:
    case serverCertificateHasBadDate:
    case serverCertificateHasUnknownRoot:
    case serverCertificateNotYetValid:
        key = "安全连接失败，请稍后重试";
        break;
    case badServerResponse:
        key = "服务器响应异常，请稍后重试";
        break;
    case resourceUnavailable:
    case badURL:
        key = "请求地址异常，请稍后重试";
        break;
    default:
        break;
    }
    return QString::fromUtf8(key);
}

QString responseSourceSummary(const platform::HttpResponse &response)
{
    std::vector<std::pair<QString, QString>> picked;
    for (const auto &[name, value] : response.headers) {
        const QByteArray lower = name.toLower();
        for (const char *wanted : kSourceHeaderNames) {
            if (lower == wanted) {
                picked.emplace_back(QString::fromUtf8(name), QString::fromUtf8(value));
                break;
            }
        }
    }
    std::stable_sort(picked.begin(), picked.end(), [](const auto &a, const auto &b) { return codePointLess(a.first, b.first); });
    QStringList parts;
    for (const auto &[name, value] : picked)
        parts << name + QLatin1Char('=') + value;
    return parts.join(QLatin1Char(' '));
}

QCoro::Task<platform::HttpResponse> APIClient::send(Endpoint endpoint, SendOptions options,
                                                   platform::CancelToken callerToken)
{
    const URLRequest request = makeRequest(endpoint);
    const QString key = RequestThrottle::key(request.url);
    // The caller's token and the client's lifetime both end this request; the retries below
    // take the caller's token and make their own.
    const platform::CancelToken token = m_lifetime.child();
    const platform::CancelToken::Registration forward = callerToken.onCancel([token] { token.cancel(); });
    co_await m_throttle->wait(key, token);

    platform::HttpRequest http;
    http.url = *request.url;
    http.method = request.httpMethod;
    http.headers = request.headers;
    http.body = request.httpBody.value_or(QByteArray());
    http.idleTimeout = std::chrono::milliseconds(qint64(request.timeoutInterval * 1000));
    http.redirects = platform::RedirectMode::follow;
    http.maxBodyBytes = endpoint.maxAnswerBytes.value_or(-1);

    std::optional<platform::HttpResponse> answer;
    std::optional<APIError> failure;
    try {
        answer = co_await platform::exchange(*m_network, std::move(http), token);
    } catch (const platform::CancellationError &) {
        failure = APIError::cancelled();
    } catch (const platform::NetworkError &e) {
        if (e.code() == platform::UrlErrorCode::cancelled)
            failure = APIError::cancelled();
        else if (e.code() == platform::UrlErrorCode::dataLengthExceedsMaximum && endpoint.maxAnswerBytes)
            failure = APIError::decoding(e.detail());
        else
            failure = APIError::network(networkErrorKey(e.code()));
    } catch (const std::exception &) {
        failure = APIError::network(QStringLiteral("网络连接失败，请检查网络后重试"));
    }
    if (failure)
        throw *failure;
    platform::HttpResponse response = std::move(*answer);

    absorbResponseCookies(response, request.url);
    const int status = response.status;

    if (status >= 200 && status <= 299) {
        if (options.retryWAF && isTransientWAFLoginTimeout(response.body)) {
            m_log.info(QStringLiteral("瞬时WAF登录超时(acw_tc已刷新)，自动重试一次"));
            options.retryWAF = false;
            co_return co_await send(std::move(endpoint), options, callerToken);
        }
        if (auto message = businessRateLimitMessage(response.body)) {
            const double cooldown = m_throttle->penalize(key);
            m_log.error(QStringLiteral("频控业务码 %{public}s 冷却 %{public}fs msg=%{public}s"), key, cooldown, *message);
            co_return response;
        }
        m_throttle->reset(key);
        if (options.verify911) {
            if (auto challenge = SecurityVerificationDetector::challenge(response.body)) {
                m_log.error(QStringLiteral("账号风控 911 %{public}s 服务端验证地址=%{public}s"), logKey(endpoint),
                            challenge->serverVerifyURL.value_or(QStringLiteral("无")));
                bool verified = false;
                try {
                    verified = co_await m_verificationGate.run([this] { return performSecurityVerification(); }, token);
                } catch (const platform::CancellationError &) {
                    failure = APIError::cancelled();
                }
                if (failure)
                    throw *failure;
                if (verified) {
                    m_log.info(QStringLiteral("安全验证通过，重发原请求 %{public}s"), logKey(endpoint));
                    options.verify911 = false;
                    co_return co_await send(std::move(endpoint), options, callerToken);
                }
                co_return response;
            }
        }
        if (onRequestSucceeded)
            onRequestSucceeded(request);
        co_return response;
    }

    const QUrl &url = *request.url;
    m_log.error(QStringLiteral("HTTP %{public}ld %{public}s %{public}s%{public}s"), qint64(status),
                request.httpMethod.isEmpty() ? QByteArray("?") : request.httpMethod,
                url.host().isEmpty() ? QStringLiteral("?") : url.host(), url.path());
    if (status >= 400 && status <= 599) {
        QList<QByteArray> names;
        for (const auto &[name, value] : response.headers)
            names << name;
        std::sort(names.begin(), names.end());
        QString snippet = QString::fromUtf8(response.body.left(kBodySnippetBytes));
        snippet.replace(QLatin1Char('\r'), QLatin1Char(' '));
        snippet.replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_log.error(QStringLiteral("%{public}ld 来源 %{public}s 请求头字节=%{public}ld 头名单=[%{public}s] body=「%{public}s」"),
                    qint64(status), responseSourceSummary(response), request.headerBytes(),
                    QString::fromUtf8(names.join(',')), snippet);
    }
    // A busy service says how long to wait (Retry-After): a rate limit waits at least that
    // long, and an unavailable service that names a wait is asked once more after it.
    const std::optional<double> serverWait = platform::retryAfterSeconds(response.headers, QDateTime::currentDateTimeUtc());
    if (status == 429 || status == 405 || (status == 503 && serverWait)) {
        const double cooldown = m_throttle->penalize(key, serverWait);
        m_log.error(QStringLiteral("频控 HTTP %{public}ld %{public}s 冷却 %{public}fs%{public}s"), qint64(status), key,
                    cooldown,
                    options.retryRateLimit ? QStringLiteral("，退避后重试一次") : QStringLiteral("，重试额度已用尽"));
        if (options.retryRateLimit) {
            options.retryRateLimit = false;
            co_return co_await send(std::move(endpoint), options, callerToken);
        }
    }
    throw APIError::http(status);
}

QCoro::Task<QByteArray> APIClient::requestData(Endpoint endpoint, platform::CancelToken token)
{
    const platform::HttpResponse response = co_await send(std::move(endpoint), {}, token);
    co_return response.body;
}

void APIClient::logBusinessFailure(const QString &key, qint64 code, const QString &message) const
{
    // The session cookie itself never reaches the log: only whether it is there and its length.
    QString seid = QStringLiteral("nil");
    if (auto session = m_sessionStore->session()) {
        auto it = session->cookies.find(QStringLiteral("SEID"));
        if (it != session->cookies.end())
            seid = QStringLiteral("present(len=%1)").arg(it->second.size());
    }
    m_log.error(QStringLiteral("业务失败 %{public}s code=%{public}ld msg=%{public}s SEID=%{public}s…"), key, code, message,
                seid);
}

QCoro::Task<bool> APIClient::performSecurityVerification()
{
    if (!onSecurityVerificationRequired || m_lifetime.isCancelled())
        co_return false;
    const QUrl page(QStringLiteral("https://") + m_hosts.captcha + QStringLiteral("/?ac=ali_captcha&client=")
                        + m_clientInfo.clientType,
                    QUrl::StrictMode);
    if (!page.isValid())
        co_return false;
    const std::optional<QString> result = co_await onSecurityVerificationRequired(page, m_lifetime);
    if (m_lifetime.isCancelled())
        co_return false;
    if (!result || result->isEmpty()) {
        m_log.info(QStringLiteral("安全验证被用户取消"));
        co_return false;
    }
    const Endpoint unlock = Endpoint::post(QStringLiteral("https://") + m_hosts.webAPI + QStringLiteral("/user/ali_captcha"), {},
                                           QMap<QString, QString>{{QStringLiteral("verify"), *result},
                                                                  {QStringLiteral("scene"), QStringLiteral("login")},
                                                                  {QStringLiteral("ctype"), QStringLiteral("web")},
                                                                  {QStringLiteral("device_id"), m_clientInfo.deviceId}});
    std::optional<platform::HttpResponse> answer;
    QString failure;
    try {
        answer = co_await send(unlock, {.verify911 = false});
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!answer) {
        m_log.error(QStringLiteral("安全验证解锁请求失败：%{public}s"), failure);
        co_return false;
    }
    try {
        const auto envelope = APIEnvelope<EmptyData>::decode(answer->body);
        if (envelope.state)
            co_return true;
        m_log.error(QStringLiteral("安全验证解锁失败 code=%{public}ld msg=%{public}s"), envelope.code, envelope.message);
    } catch (const EnvelopeDecodingError &e) {
        m_log.error(QStringLiteral("安全验证解锁请求失败：%{public}s"), QString::fromUtf8(e.what()));
    }
    co_return false;
}

} // namespace czk

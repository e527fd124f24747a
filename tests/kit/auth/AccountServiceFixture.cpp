#include "tests/kit/auth/AccountServiceFixture.h"

#include "tests/kit/api/VirtualTimeThrottle.h"

#include "platform/net/HttpExchange.h"
#include "platform/net/NetworkAccess.h"

#include <QUrl>

namespace quorvel::test {

void AccountServiceTest::SetUp()
{
    // The service is shared between tests, so what an earlier one left there must go before its
    // hosts are routed again.
    service().reset();
    service().routeAllHosts();
    czk::APIClient::resetSessionCookieSummary();
    m_throttleClock->setAutoAdvance(true);
    // Filled in before the client is constructed from m_info.
    m_info.deviceId = kDeviceId;
    m_info.deviceName = kDeviceName;
    auto throttle = virtualTimeThrottle(m_throttleClock);
    m_store = std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>());
    m_client = std::make_unique<czk::APIClient>(m_store, m_info, throttle, czk::ServiceHosts());
    m_controlNetwork = platform::makeNetworkAccessManager();
}

nlohmann::json AccountServiceTest::control(const QByteArray &method, const QString &host, const QString &path,
                                           const nlohmann::json &body)
{
    platform::HttpRequest request;
    request.url = QUrl(QStringLiteral("https://") + host + path);
    request.method = method;
    // The default nullptr argument becomes a JSON null, which means no body and no content type.
    if (!body.is_null()) {
        request.body = QByteArray::fromStdString(body.dump());
        request.setHeader("Content-Type", "application/json");
    }
    const auto response = platform::runSync(platform::exchange(*m_controlNetwork, request), std::chrono::seconds(10));
    if (response.status != 200)
        throw std::runtime_error("stand-in control " + path.toStdString() + " answered "
                                 + std::to_string(response.status) + ": " + response.body.toStdString());
    return nlohmann::json::parse(response.body.constBegin(), response.body.constEnd());
}

void AccountServiceTest::script(const QString &host, const QString &path, const QByteArray &json, int times)
{
    service().scriptJson(path, json, times, 200, host);
}

czk::Session AccountServiceTest::signIn(qint64 userId)
{
    // The cookies come from the service, so it recognises the session put into the store.
    czk::Session session{service().signIn(userId), userId};
    m_store->setSession(session);
    return session;
}

nlohmann::json AccountServiceTest::smsOutbox()
{
    return control("GET", kPassport, QStringLiteral("/__test/passport/sms"));
}

QString AccountServiceTest::lastSmsCode(const QString &tpl)
{
    const auto outbox = smsOutbox();
    // The newest message is last, so the search runs backwards and stops at the first match.
    for (auto it = outbox.rbegin(); it != outbox.rend(); ++it) {
        if ((*it)["tpl"] == tpl.toStdString())
            return QString::fromStdString((*it)["code"].get<std::string>());
    }
    // Marks the test as failed but does not stop it; the caller goes on with an empty code.
    ADD_FAILURE() << "no SMS of template " << tpl.toStdString();
    return {};
}

std::vector<LoggedRequest> AccountServiceTest::requestsTo(const QString &pathSuffix) const
{
    return service().requestsTo(pathSuffix);
}

QMap<QString, QString> AccountServiceTest::form(const LoggedRequest &request)
{
    return request.formItems();
}

QMap<QString, QString> AccountServiceTest::query(const LoggedRequest &request)
{
    return request.queryItems();
}

} // namespace quorvel::test

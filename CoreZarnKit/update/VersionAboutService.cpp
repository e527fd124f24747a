/*
 * Asks the version host for the address of the page about the running version. The request carries
 * the version in both path and query; the parsed answer either yields an absolute URL or ends in
 * an APIError, so callers never receive an empty address.
 */
#include "CoreZarnKit/update/VersionAboutService.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/update/VersionHostAnswers.h"

namespace czk {

VersionAboutService::VersionAboutService(APIClient &client, QString appVersion, QString platformSegment,
                                         QString clientType)
    : m_client(client), m_appVersion(std::move(appVersion)), m_platformSegment(std::move(platformSegment)),
      m_clientType(std::move(clientType))
{
}

QCoro::Task<QUrl> VersionAboutService::fetchAboutURL()
{
    const ServiceHosts &hosts = m_client.hosts();
    // The version goes into the path as the bundle has it, not normalised.
    const QString address = QStringLiteral("https://%1/1/%2/%3/api/getVersionAbout")
                                .arg(hosts.version, m_platformSegment, m_appVersion);
    const QMap<QString, QString> query{
        {QStringLiteral("client"), m_clientType},
        {QStringLiteral("client_version"), m_appVersion},
        {QStringLiteral("type"), hosts.versionAboutType},
    };
    // Members are copied into the request before this wait, and the code after it works from the
    // response alone.
    const auto response = co_await m_client.send(Endpoint::get(address, query));
    const VersionHostAnswers::VersionAbout answer = VersionHostAnswers::readVersionAbout(response.body);
    if (answer.state == 1 && answer.goURL && !answer.goURL->isEmpty()) {
        const QUrl url(*answer.goURL, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            co_return url;
    }
    // An answer with state 1 but an empty, malformed or scheme-less address also ends here, with
    // -1 when it carries no code.
    const qint64 code = answer.code.value_or(-1);
    if (code == 990009)
        throw APIError::notLoggedIn();
    throw APIError::server(code, QStringLiteral("获取版本介绍失败"));
}

} // namespace czk

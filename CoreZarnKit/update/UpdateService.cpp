/*
 * Asks the version host whether a newer client exists and turns the answer into an UpdateInfo. One
 * clock reading is hashed with the shared salt into a token, the request goes out through the API
 * client, and the body is then judged without further network use. A refused answer becomes an
 * exception, while an offer that is not newer becomes an empty result.
 */
#include "CoreZarnKit/update/UpdateService.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/update/VersionHostAnswers.h"

#include <QCryptographicHash>

namespace czk {

namespace {
constexpr qint64 kNotLoggedIn = 990009;
} // namespace

UpdateService::UpdateService(APIClient &client, AppVersion currentVersion, QString appOS, QString osVersion,
                             QString platformSegment, std::function<QDateTime()> now)
    : m_client(client), m_currentVersion(std::move(currentVersion)), m_appOS(std::move(appOS)),
      m_osVersion(std::move(osVersion)), m_platformSegment(std::move(platformSegment)), m_now(std::move(now))
{
}

QString UpdateService::makeToken(const QString &appOS, const QString &salt, qint64 time)
{
    // The parts are joined without separators, so their order is part of the format: app_os "x",
    // salt "s" and time 12 hash the text "xs12".
    const QByteArray text = (appOS + salt + QString::number(time)).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex());
}

UpdateUrgency UpdateService::urgency(const std::optional<QString> &versionType)
{
    // An empty optional equals no string, so a missing type drops through both tests to manual.
    if (versionType == QStringLiteral("2"))
        return UpdateUrgency::force;
    if (versionType == QStringLiteral("0"))
        return UpdateUrgency::optional;
    return UpdateUrgency::manual;
}

std::optional<UpdateInfo> UpdateService::readAnswer(const QByteArray &body, const AppVersion &current)
{
    const VersionHostAnswers::GetVer answer = VersionHostAnswers::readGetVer(body);
    // A true state without data is handled as a failure too, with -1 standing in when err_code is
    // absent.
    if (!answer.state || !answer.data) {
        const qint64 code = answer.errCode.value_or(-1);
        if (code == kNotLoggedIn)
            throw APIError::notLoggedIn();
        throw APIError::server(code, answer.error.value_or(AppLanguageBundle::localized(QStringLiteral("版本检查失败"))));
    }
    const auto &data = *answer.data;
    const AppVersion offered(data.versionCode);
    // The comparison is strict, so being offered the running version again is no update.
    if (!(current < offered))
        return std::nullopt;
    UpdateInfo info;
    info.latest = offered;
    info.latestString = data.versionCode;
    info.notes = data.versionDesc.value_or(QString());
    // An unusable address only leaves downloadURL empty; the update is still reported. The scheme
    // test is needed because a text such as "pkg.deb" is a valid relative URL.
    if (data.versionURL && !data.versionURL->isEmpty()) {
        const QUrl url(*data.versionURL, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            info.downloadURL = url;
    }
    info.urgency = urgency(data.versionType);
    info.minOSVersion = data.appOSMinVersion.value_or(QString());
    return info;
}

QCoro::Task<std::optional<UpdateInfo>> UpdateService::checkForUpdate()
{
    // Read once, because the same second must appear in both the query and the token.
    const qint64 time = m_now().toSecsSinceEpoch();
    const ServiceHosts &hosts = m_client.hosts();
    const QString address = QStringLiteral("https://%1/1/%2/%3/api/getVer")
                                .arg(hosts.version, m_platformSegment, m_currentVersion.toString());
    const QMap<QString, QString> query{
        {QStringLiteral("ac"), QStringLiteral("get")},
        {QStringLiteral("os_ver"), m_osVersion},
        {QStringLiteral("app_os"), m_appOS},
        {QStringLiteral("time"), QString::number(time)},
        {QStringLiteral("token"), makeToken(m_appOS, hosts.versionTokenSalt, time)},
    };
    // The coroutine uses its members again after this wait, so the service and its client must
    // outlive the task.
    const auto response = co_await m_client.send(Endpoint::get(address, query));
    co_return readAnswer(response.body, m_currentVersion);
}

} // namespace czk

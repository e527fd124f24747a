#include "CoreZarnKit/api/ServiceBases.h"

namespace czk {

QUrl ServiceBases::cloudDownload(const ServiceHosts &hosts)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(hosts.cloudDownload);
    url.setPath(QStringLiteral("/web/"));
    return url;
}

QUrl ServiceBases::familyShare(const ServiceHosts &hosts)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(hosts.webAPI);
    url.setPath(QStringLiteral("/usershare"));
    return url;
}

} // namespace czk

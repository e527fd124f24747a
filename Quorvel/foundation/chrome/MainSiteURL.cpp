#include "Quorvel/foundation/chrome/MainSiteURL.h"

#include "CoreZarnKit/api/ServiceHosts.h"

namespace quorvel {

QUrl mainSiteURL(const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(czk::ServiceHosts::current().mainSite);
    url.setPath(path);
    return url;
}

} // namespace quorvel

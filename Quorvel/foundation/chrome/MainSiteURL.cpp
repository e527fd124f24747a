/*
 * Assembles an https URL from parts; the host must come without a scheme.
 */
#include "Quorvel/foundation/chrome/MainSiteURL.h"

namespace quorvel {

QUrl mainSiteURL(const QString &mainSite, const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(mainSite);
    url.setPath(path);
    return url;
}

} // namespace quorvel

#include "CoreZarnKit/audio/AudioStreamHeaders.h"

namespace czk {

namespace {
bool onDomains(const QString &host, const QStringList &domains)
{
    const QString h = host.toLower();
    for (const QString &domain : domains) {
        const QString d = domain.toLower();
        if (!d.isEmpty() && (h == d || h.endsWith(u'.' + d)))
            return true;
    }
    return false;
}
} // namespace

std::map<QString, QString> audioStreamHeaders(const QUrl &address, const QString &loginCookie,
                                              const QMap<QString, QString> &cdnCookies, const QString &userAgent,
                                              const QStringList &serviceDomains)
{
    QString cookie = onDomains(address.host(), serviceDomains) ? loginCookie : QString();
    // QMap iterates in key order: the cookies are sorted by name.
    for (auto it = cdnCookies.constBegin(); it != cdnCookies.constEnd(); ++it) {
        if (!cookie.isEmpty())
            cookie += QStringLiteral("; ");
        cookie += it.key() + u'=' + it.value();
    }
    std::map<QString, QString> headers;
    if (!cookie.isEmpty())
        headers[QStringLiteral("Cookie")] = cookie;
    headers[QStringLiteral("User-Agent")] = userAgent;
    return headers;
}

} // namespace czk

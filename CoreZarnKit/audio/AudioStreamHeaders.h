#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <map>

namespace czk {

// The request headers of an audio stream: the login's cookie text followed by the address's
// CDN cookies (sorted by name, "; " between), and the user agent. The login's cookies are
// sent only to addresses on the service's own domains (a host equal to one of them or under
// it): any other host gets only its CDN cookies, so a stream handed out on a foreign host
// never learns the session.
std::map<QString, QString> audioStreamHeaders(const QUrl &address, const QString &loginCookie,
                                              const QMap<QString, QString> &cdnCookies, const QString &userAgent,
                                              const QStringList &serviceDomains);

} // namespace czk

#pragma once

#include <QString>
#include <QUrl>

namespace quorvel {

// The path on the service's main web site `mainSite` (a host name).
QUrl mainSiteURL(const QString &mainSite, const QString &path);

} // namespace quorvel

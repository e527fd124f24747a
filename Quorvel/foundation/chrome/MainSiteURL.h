#pragma once

#include <QString>
#include <QUrl>

namespace quorvel {

// The service's main web site with the path.
QUrl mainSiteURL(const QString &path);

} // namespace quorvel

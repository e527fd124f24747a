#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace czk {

// The address a running download transfers from: the final URL, its CDN cookies, when it was
// fetched and when it expires.
struct DownloadActiveAddress {
    QUrl url;
    std::map<QString, QString> cookies;
    QDateTime fetchedAt;
    std::optional<QDateTime> expiresAt;
    bool operator==(const DownloadActiveAddress &) const = default;
};

} // namespace czk

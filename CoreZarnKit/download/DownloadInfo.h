#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace czk {

// The resolved download address of one file.
struct DownloadInfo {
    // As the service reports it; empty when it reports none.
    QString fileName;
    // Bytes; 0 when the service reports none.
    qint64 fileSize = 0;
    QUrl url;
    // Cookies the address needs, by name.
    std::map<QString, QString> cdnCookies;
    // The SHA-1 text the service reports, in whatever case it sends it.
    std::optional<QString> expectedSHA1;
    // Whether the address is an intermediate link still to be exchanged for the final one.
    bool isIntermediate = false;

    bool operator==(const DownloadInfo &) const = default;

    // When a final address expires: its first query item "t", read whole as a C-locale
    // number of seconds since 1970, when above 0. Nothing for an intermediate address, and
    // for a "t" that is missing, unreadable, 0 or negative.
    std::optional<QDateTime> expiresAt() const;

    // Whether an address is one a download may be fetched from: http or https, nothing that
    // would open a local file or another protocol.
    static bool isWebAddress(const QUrl &url);
};

} // namespace czk

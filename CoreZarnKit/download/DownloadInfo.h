#pragma once

#include <QString>
#include <QUrl>

#include <map>

namespace czk {

// The resolved download address of one file.
struct DownloadInfo {
    QString fileName;
    // Bytes; 0 or less when unknown.
    qint64 fileSize = 0;
    QUrl url;
    // Cookies the address needs, by name.
    std::map<QString, QString> cdnCookies;
    QString expectedSHA1;
    // Whether the address is an intermediate link still to be exchanged.
    bool isIntermediate = false;

    bool operator==(const DownloadInfo &) const = default;
};

} // namespace czk

#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace czk {

// One entry of a shared folder or of a share someone else made. Identity: fid.
struct ShareDetailFile {
    QString fid;
    QString name;
    bool isFolder = false;
    // Empty where the listing carries none (a received share's entries).
    QString pickCode;
    qint64 size = 0;
    std::optional<QDateTime> modTime;
    QString uploaderName;
    QString uploaderUid;
    QString ext;
    bool isVideo = false;
    qint64 playLong = 0;
    QString sha1;
    std::optional<QUrl> thumbURL;
    // The service's review state; 0 means none.
    qint64 fvs = 0;
    bool operator==(const ShareDetailFile &) const = default;
};

} // namespace czk

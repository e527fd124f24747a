#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace czk {

// The content-review state of a file in a shared folder.
enum class ShareFileReviewStatus { processing, reviewing, violation };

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
    // The service's review value; 0 means none.
    qint64 fvs = 0;

    // 9 and 10 are violations, -1 still processing, -11 under review; others none.
    std::optional<ShareFileReviewStatus> reviewStatus() const
    {
        if (isViolation())
            return ShareFileReviewStatus::violation;
        if (fvs == -1)
            return ShareFileReviewStatus::processing;
        if (fvs == -11)
            return ShareFileReviewStatus::reviewing;
        return std::nullopt;
    }
    // Files under violation may not be downloaded or saved.
    bool isViolation() const { return fvs == 9 || fvs == 10; }

    bool operator==(const ShareDetailFile &) const = default;
};

// A shared file as the viewers take it: a file of no folder, with its identity, size, time,
// extension, digest, pick code, picture and duration; nothing else set.
FileItem fileItem(const ShareDetailFile &file);

// One step of the path of a folder inside a shared folder.
struct ShareCrumb {
    QString cid;
    QString name;
    bool operator==(const ShareCrumb &) const = default;
};

// How the entries of a share are laid out.
enum class ShareViewMode { list, grid };

// One answer of a folder listing: the entries, the folder's reported entry count (or the
// number of entries when none is reported) and the path from the shared folder's top.
struct ShareFileListPage {
    QList<ShareDetailFile> files;
    qint64 totalCount = 0;
    QList<ShareCrumb> path;
};

} // namespace czk

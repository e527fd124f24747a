#pragma once

#include "platform/async/CancelToken.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace czk {

// Fetches an update package (one plain GET, no cookies, no resumption) into a new file of a
// folder, written in 64 KiB blocks on a queue of its own, with progress. Used on the thread it
// was made on; downloads may overlap.
class UpdateDownloader {
public:
    static constexpr qint64 kBlockSize = 65536;
    // The name of a package whose address gives no usable one.
    static inline const QString kFallbackName = QStringLiteral("Quorvel-update");

    UpdateDownloader();

    // The user's Downloads folder (made when missing), else the temporary folder.
    static QString defaultDirectory();

    // Saves the package at `url` (http or https only) into `folder` under the address's last
    // path component (made safe for the file system), never over an existing file: "pkg.deb",
    // then "pkg (1).deb", "pkg (2).deb" and so on. `progress` gets 0, then the fraction after
    // each 64 KiB block when the length is known, then 1, on the download's writing thread.
    // Returns the saved file's path. Throws APIError (network with "非HTTP响应", "无法创建下载
    // 文件", "无法写入下载文件" or "下载中断，请重试"; http for a status outside 200-299) or
    // CancellationError; after a failure no partial file is left.
    QCoro::Task<QString> download(QUrl url, QString folder, std::function<void(double)> progress,
                                  platform::CancelToken token = {});

    // The name a package at the address is saved under (before numbering): the last path
    // component made safe (LocalFileNames::safeLocalName), else kFallbackName.
    static QString fileNameFor(const QUrl &url);

    // The first name of the series above that names no existing file (not reserved).
    static QString uniqueFilePath(const QString &folder, const QString &fileName);

private:
    QNetworkAccessManager m_network;
};

} // namespace czk

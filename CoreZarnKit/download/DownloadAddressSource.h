#pragma once

#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/download/DownloadInfo.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <map>

namespace czk {

// What a file's consumers need of the download addressing: a fresh address for a pick code
// and the header fields that fetching it needs. The download service implements it.
class DownloadAddressSource {
public:
    virtual ~DownloadAddressSource() = default;

    // The address of the file with this pick code, from the service's batched address request.
    // Throws APIError (the error recorded for the pick code, or "获取下载地址失败").
    virtual QCoro::Task<DownloadInfo> downloadInfo(const QString &pickCode) = 0;
    // Sets the user agent and the Cookie field (the session's cookies, then the given CDN
    // cookies) on the request.
    virtual void applyHeaders(URLRequest &request, const std::map<QString, QString> &cdnCookies) const = 0;
};

} // namespace czk

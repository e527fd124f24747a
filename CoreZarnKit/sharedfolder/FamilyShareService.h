#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/sharedfolder/ShareDetailFile.h"
#include "platform/async/CancelToken.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <QDateTime>

#include <optional>

namespace czk {

// What the service tells of a shared ("family") folder; shareId is empty when the folder is
// not shared.
struct ShareInfo {
    QString shareId;
    QString fileId;
    QString fileName;
    bool operator==(const ShareInfo &) const = default;
};

// Where a file of a shared folder downloads from, with the cookies its answer set.
struct ShareDownloadAddress {
    QUrl url;
    QMap<QString, QString> cookies;
    bool operator==(const ShareDownloadAddress &) const = default;
};

// The shared-folder calls under "/usershare" on the web-API host that the file panes use:
// turning a folder into a shared folder or ending its share, and reading a share. Holds only
// its API client, which must outlive it. Failures are APIError (990009 as notLoggedIn).
class FamilyShareService {
public:
    // share_opt 1 shares the folder, 2 ends its share.
    static constexpr int kShareFolder = 1;
    static constexpr int kEndShare = 2;

    explicit FamilyShareService(APIClient &client) : m_client(client) {}

    // The share id (empty when the answer names none).
    QCoro::Task<QString> createShare(QString fileId, int shareOption, bool ignoreWarning,
                                     std::optional<QString> safePassword = std::nullopt);
    QCoro::Task<ShareInfo> shareInfo(std::optional<QString> shareId, std::optional<QString> fileId);
    // POST "/usershare/download" (pick_code, share_id): the file's address and the cookies the
    // answer set. A refusal, or a success without a usable "url", is errno/error (the default
    // text "获取下载地址失败"); 990009 is notLoggedIn.
    QCoro::Task<ShareDownloadAddress> downloadURL(QString pickCode, QString shareId, platform::CancelToken token = {});

private:
    QString address(const QString &path) const;
    APIClient &m_client;
};

} // namespace czk

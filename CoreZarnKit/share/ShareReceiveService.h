#pragma once

#include "CoreZarnKit/sharedfolder/ShareDetailFile.h"
#include "platform/async/CancelToken.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace czk {

class APIClient;

struct ShareJudgeResult {
    bool rightShareCode = false;
    bool hasReceiveCode = false;
    bool rightReceiveCode = false;
    bool operator==(const ShareJudgeResult &) const = default;
};

struct ShareOwner {
    QString userId;
    QString userName;
    std::optional<QUrl> face;
    bool operator==(const ShareOwner &) const = default;
};

struct ShareSnapInfo {
    QString snapId;
    QString title;
    qint64 fileSize = 0;
    qint64 shareState = 0;
    bool hasReceiveCode = false;
    qint64 fileCategory = 0;
    bool isPermanent = false;
    std::optional<QDateTime> expireTime;
    bool operator==(const ShareSnapInfo &) const = default;
};

// One folder page of a share: its owner and summary, the entries and the folder's count.
struct ShareSnapPage {
    ShareOwner owner;
    ShareSnapInfo info;
    QList<ShareDetailFile> files;
    qint64 totalCount = 0;
    bool operator==(const ShareSnapPage &) const = default;
};

struct ShareReceiveResult {
    QString pid;
    qint64 folderCount = 0;
    qint64 fileCount = 0;
    QString title;
    qint64 size = 0;
    bool operator==(const ShareReceiveResult &) const = default;
};

// Share links that other users made: checks codes, lists a share folder by folder, saves
// entries into the user's drive and reports a share. Stateless; each operation sends one
// request (the save repeats it on the service's "busy" codes, waiting through `sleep`) and
// throws APIError (990009 → notLoggedIn, another refusal → server). Main thread.
class ShareReceiveService {
public:
    // Waits the seconds (or throws, for example platform::CancellationError).
    using Sleep = std::function<QCoro::Task<void>(double seconds, platform::CancelToken token)>;

    // The codes on which a save is sent again, and the waits before the second and third send.
    static constexpr qint64 kRetryCodes[] = {99, 990001};
    static constexpr double kRetryWaits[] = {5.0, 10.0};

    ShareReceiveService(APIClient &client, Sleep sleep);

    QCoro::Task<ShareJudgeResult> judge(QString shareCode, std::optional<QString> receiveCode, platform::CancelToken token = {});
    QCoro::Task<ShareSnapPage> snap(QString shareCode, std::optional<QString> receiveCode, QString cid, qint64 offset, qint64 limit,
                                    QString order, bool ascending, platform::CancelToken token = {});
    // An empty fileIds saves the whole share; cid "0" or empty saves into the drive's root.
    QCoro::Task<ShareReceiveResult> receive(qint64 userId, QString shareCode, std::optional<QString> receiveCode,
                                            std::optional<QString> cid, QStringList fileIds, bool isCheck,
                                            platform::CancelToken token = {});
    QCoro::Task<void> report(QString snapId, QString beReportUid, QList<ShareDetailFile> files, QString reportType,
                             QString reportReason, QString reportPic, platform::CancelToken token = {});

    // A "share/snap" payload (none: the empty page); throws JsonDecodingError for a strict key
    // of another type.
    static ShareSnapPage decodeSnapPage(const nlohmann::json *data);
    // The report's content: a compact JSON array of {file_id, sha1, file_name, file_size}.
    static QString reportContent(const QList<ShareDetailFile> &files);

private:
    QString url(const QString &path) const;

    APIClient &m_client;
    Sleep m_sleep;
};

} // namespace czk

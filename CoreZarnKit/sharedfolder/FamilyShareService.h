#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/sharedfolder/ShareRecords.h"
#include "platform/async/CancelToken.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// Where a file of a shared folder downloads from, with the cookies its answer set.
struct ShareDownloadAddress {
    QUrl url;
    QMap<QString, QString> cookies;
    bool operator==(const ShareDownloadAddress &) const = default;
};

// The same with the content's SHA-1 when the answer gave one.
struct ShareDownloadInfo {
    QUrl url;
    QMap<QString, QString> cookies;
    std::optional<QString> sha1;
};

// The shared-folder calls under "/usershare" on the web-API host. Holds only its API client,
// which must outlive it; any number may exist. Every item set carries "format" = "json";
// flags travel as "1"/"0", id lists joined with ",". Failures are APIError: a refusal with
// code 990009 is notLoggedIn, any other server with the answer's code and message.
class FamilyShareService {
public:
    // share_opt 1 shares the folder, 2 ends its share.
    static constexpr int kShareFolder = 1;
    static constexpr int kEndShare = 2;
    // copy_type: from the shared folder into the own drive, or the other way.
    static constexpr int kCopyToDrive = 0;
    static constexpr int kCopyIntoShare = 1;

    explicit FamilyShareService(APIClient &client) : m_client(client) {}

    // An avatar or face address: blanks trimmed, "http://" made "https://".
    static std::optional<QUrl> imageURL(const std::optional<QString> &text);

    QCoro::Task<FamilySharePage> fetchShares(qint64 offset, qint64 limit, QString type = QStringLiteral("all"));
    QCoro::Task<ShareInfo> fetchShareInfo(std::optional<QString> shareId, std::optional<QString> fileId);
    // The share id (empty when the answer names none).
    QCoro::Task<QString> createShare(QString fileId, int shareOption, bool ignoreWarning,
                                     std::optional<QString> safePassword = std::nullopt);
    // The new folder's id (empty when the answer names none).
    QCoro::Task<QString> addFolder(QString parentId, QString shareId, QString name);

    QCoro::Task<QList<ShareMember>> fetchMembers(QString shareId);
    QCoro::Task<ShareSelfInfo> fetchMemberInfo(QString shareId);
    // The member's complete new set; the callers add the base bit.
    QCoro::Task<void> setPrivileges(QString shareId, QString memberUid, SharePrivilege privileges);
    QCoro::Task<void> quitShare(QString shareId, bool deleteFile);
    QCoro::Task<void> removeMembers(QString shareId, QStringList memberUids, bool deleteFile);
    QCoro::Task<void> setNotice(QString shareId, bool on);
    QCoro::Task<void> joinShare(QString inviteCode);

    QCoro::Task<ShareInviteInfo> fetchInvite(QString shareId);
    QCoro::Task<ShareInviteInfo> fetchInviteInfo(QString inviteCode, bool fetchWechatLink);
    QCoro::Task<SendInviteResult> sendInvites(QString inviteCode, QStringList receiverUids);
    QCoro::Task<ShareInviteInfo> fetchLastJoin();
    QCoro::Task<ShareActionPage> fetchActions(QString shareId, qint64 offset, qint64 limit);

    // One page of a folder (cid) of the shared folder; type 0 lists every type.
    QCoro::Task<ShareFileListPage> fetchFiles(QString cid, QString shareId, qint64 offset, qint64 limit, bool asc,
                                              QString order, int type);
    QCoro::Task<void> copyToDrive(QString toCid, QString shareId, QStringList fileIds, int copyType);
    QCoro::Task<void> deleteFiles(QString shareId, QStringList fileIds, bool ignoreWarning);
    QCoro::Task<void> setOrder(QString shareId, QString fileId, QString order, bool asc, bool fcMix);

    // POST "/usershare/download" (pick_code, share_id): the file's address, the cookies the
    // answer set and its SHA-1. A refusal, or a success without a usable "url", is
    // errno/error (the default text "获取下载地址失败").
    QCoro::Task<ShareDownloadInfo> downloadInfo(QString pickCode, QString shareId, platform::CancelToken token = {});
    QCoro::Task<ShareDownloadAddress> downloadURL(QString pickCode, QString shareId, platform::CancelToken token = {});

    // The report content of files: a compact JSON array of {"file_id", "sha1", "file_name",
    // "file_size" (decimal text), "be_report_uid"}; "[]" when it cannot be written.
    static QString reportContent(const QList<ShareDetailFile> &files);
    // POST "/files/report_push" (op_type 7) naming the first file's uploader; reportPic is the
    // uploaded screenshots' SHA-1 values joined with ",".
    QCoro::Task<void> reportContent(QList<ShareDetailFile> files, QString reportType, QString reportReason, QString reportPic);

    // Stores one report screenshot: the upload host's initialiser hands out a one-time form
    // authorisation, then the image is posted as a multipart form straight to the address it
    // names (no API-client steps, no cookies, 60 s). The stored image's SHA-1; an unusable
    // initialiser answer is decoding "图片上传初始化失败", an upload answer without a SHA-1
    // (whatever its status) decoding "图片上传失败".
    QCoro::Task<QString> uploadReportImage(QByteArray data, QString filename, qint64 width, qint64 height);
    // The form body of that upload. In the file name a double quote, CR and LF are written
    // %22, %0D and %0A, so that no name breaks the form.
    struct ReportImageForm {
        QString key, policy, accessId, callback, signature;
    };
    static QByteArray reportImageBody(const QByteArray &boundary, const ReportImageForm &form, const QString &filename,
                                      const QByteArray &data);

private:
    QString address(const QString &path) const;
    // The data object of a successful enveloped answer; nothing when absent or of another shape.
    QCoro::Task<std::optional<nlohmann::json>> enveloped(Endpoint endpoint);
    // A plain answer whose state is true; refusals throw.
    QCoro::Task<nlohmann::json> plain(Endpoint endpoint);
    APIClient &m_client;
};

} // namespace czk

#pragma once

// How the shared-folder service reads its answers (private to FamilyShareService). Every key
// may be missing or null; a present key of the wrong kind throws JsonDecodingError, which
// fails a plain answer and makes an envelope's data object count as absent.

#include "CoreZarnKit/sharedfolder/ShareRecords.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk::familyshare::wire {

// An avatar or face address: blanks (spaces, tabs) trimmed, "http://" made "https://",
// nothing when empty or unparseable.
std::optional<QUrl> imageURL(const std::optional<QString> &text);

FamilySharePage sharesPage(const nlohmann::json &data);
ShareInfo shareInfo(const nlohmann::json &data);
QString createdShareId(const nlohmann::json &data);
QList<ShareMember> members(const nlohmann::json &data);
ShareSelfInfo selfInfo(const nlohmann::json &data);
ShareActionPage actionsPage(const nlohmann::json &data);
// fetchInvite and fetchLastJoin: only the address and the code.
ShareInviteInfo inviteAddress(const nlohmann::json &data);
ShareInviteInfo inviteInfo(const nlohmann::json &data, const QString &inviteCode);
SendInviteResult sendResult(const nlohmann::json &data);

// A plain answer: its state, errno and error beside the operation's own keys.
struct PlainAnswer {
    bool state = false;
    std::optional<qint64> code;
    std::optional<QString> error;
    nlohmann::json object;
};
// Throws JsonDecodingError for a body that is not an object with a flag "state" and the
// common keys of their kinds.
PlainAnswer plainAnswer(const QByteArray &body);
QString addedFolderId(const nlohmann::json &object);
ShareFileListPage fileListPage(const nlohmann::json &object);
ShareDetailFile detailFile(const nlohmann::json &value);

struct DownloadData {
    std::optional<QString> url;
    std::optional<QString> sha1;
};
// The "data" object of a download answer (nothing when absent).
std::optional<DownloadData> downloadData(const nlohmann::json &object);

// A usable image-upload initialiser answer: state true, every field present (empty texts
// count), host an address; nothing otherwise.
struct ReportImageAuthorisation {
    QUrl host;
    QString object, accessId, policy, signature, callback;
};
std::optional<ReportImageAuthorisation> reportImageAuthorisation(const QByteArray &body);
// The non-empty data.sha1 of the upload's answer; nothing otherwise.
std::optional<QString> reportImageSha1(const QByteArray &body);

} // namespace czk::familyshare::wire

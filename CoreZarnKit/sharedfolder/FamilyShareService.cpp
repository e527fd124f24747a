/*
 * Carries out the operations on shared folders by building query or form items, sending them to
 * the web API and converting the JSON answers to records. Answers come in two kinds: enveloped()
 * handles those with a data member, plain() those whose fields are read from the whole object, and
 * both throw an APIError on a refusal. After that, converted() treats unreadable data as absent,
 * and each method decides whether absence means an empty result or an error. Downloads and report
 * images need the response itself or another host, so they send their requests on their own.
 */
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"

#include "CoreZarnKit/api/APIEnvelope.h"
#include "CoreZarnKit/api/Endpoint.h"
#include "CoreZarnKit/sharedfolder/FamilyShareWire.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/video/VideoJson.h"
#include "platform/net/HttpExchange.h"

#include <QUuid>

namespace czk {

namespace wire = familyshare::wire;

namespace {

using Items = QMap<QString, QString>;
using nlohmann::json;

// Takes the items by value, so a caller's const map stays as it was. An existing "format" entry
// would be replaced.
Items withFormat(Items items)
{
    items.insert(QStringLiteral("format"), QStringLiteral("json"));
    return items;
}

// The converted data object; a data object of another shape counts as absent.
template<typename Convert>
auto converted(const std::optional<json> &data, Convert convert) -> std::optional<decltype(convert(*data))>
{
    if (!data)
        return std::nullopt;
    // Only errors about the JSON's shape are swallowed; any other exception from the conversion
    // passes through. The caller cannot tell absent data from unreadable data, as both come back
    // as nothing.
    try {
        return convert(*data);
    } catch (const JsonDecodingError &) {
        return std::nullopt;
    } catch (const json::exception &) {
        return std::nullopt;
    }
}

// Returns the error instead of throwing it, so the `throw` stays visible where the method ends.
APIError missingData() { return APIError::decoding(QStringLiteral("响应缺少 data 字段")); }

} // namespace

QString FamilyShareService::address(const QString &path) const
{
    return QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/usershare/") + path;
}

std::optional<QUrl> FamilyShareService::imageURL(const std::optional<QString> &text)
{
    return wire::imageURL(text);
}

QCoro::Task<std::optional<json>> FamilyShareService::enveloped(Endpoint endpoint)
{
    const auto envelope = co_await m_client.request<json>(std::move(endpoint));
    // A refusal throws here, so an empty result from this method means an accepted answer without
    // data. Methods with nothing to read still await it, because that is how a refusal reaches
    // their caller.
    envelope.ensureSuccess();
    co_return envelope.data;
}

// Returns the whole answer object, for the calls whose converters read from it instead of from a
// data member.
QCoro::Task<json> FamilyShareService::plain(Endpoint endpoint)
{
    const auto response = co_await m_client.send(std::move(endpoint));
    wire::PlainAnswer answer;
    try {
        // The body is parsed before its state is known, so an unreadable body is a decoding error
        // and a readable refusal becomes a business failure.
        answer = wire::plainAnswer(response.body);
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
    // A refusal without a code is reported with code 0, and one without a text with an empty
    // message.
    if (!answer.state)
        throw APIError::businessFailure(answer.code.value_or(0), answer.error.value_or(QString()));
    co_return answer.object;
}

QCoro::Task<FamilySharePage> FamilyShareService::fetchShares(qint64 offset, qint64 limit, QString type)
{
    const Items query{{QStringLiteral("offset"), QString::number(offset)},
                      {QStringLiteral("limit"), QString::number(limit)},
                      {QStringLiteral("type"), type}};
    const auto data = co_await enveloped(Endpoint::get(address(QStringLiteral("list")), withFormat(query)));
    // Data that is missing or unreadable shows as an empty page, not as an error; a refusal has
    // already thrown in enveloped().
    co_return converted(data, wire::sharesPage).value_or(FamilySharePage{});
}

QCoro::Task<ShareInfo> FamilyShareService::fetchShareInfo(std::optional<QString> shareId, std::optional<QString> fileId)
{
    // Either id may be given, or both; the method does not check that at least one is set, so that
    // is up to the caller.
    Items query;
    if (shareId)
        query.insert(QStringLiteral("share_id"), *shareId);
    if (fileId)
        query.insert(QStringLiteral("file_id"), *fileId);
    const auto data = co_await enveloped(Endpoint::get(address(QStringLiteral("shareinfo")), withFormat(query)));
    const auto info = converted(data, wire::shareInfo);
    // Unlike the lists, a single share has no sensible empty form, so absent data is an error
    // here.
    if (!info)
        throw missingData();
    co_return *info;
}

QCoro::Task<QString> FamilyShareService::createShare(QString fileId, int shareOption, bool ignoreWarning,
                                                     std::optional<QString> safePassword)
{
    Items form{{QStringLiteral("file_id"), fileId},
               {QStringLiteral("share_opt"), QString::number(shareOption)},
               {QStringLiteral("ignore_warn"), Endpoint::flag(ignoreWarning)}};
    if (safePassword)
        form.insert(QStringLiteral("safe_pwd"), *safePassword);
    const auto data = co_await enveloped(Endpoint::post(address(QStringLiteral("share")), {}, withFormat(form)));
    // An empty text means the share was accepted but no id could be read from the answer. Callers
    // have to test for that before using the id in another call.
    co_return converted(data, wire::createdShareId).value_or(QString());
}

QCoro::Task<QString> FamilyShareService::addFolder(QString parentId, QString shareId, QString name)
{
    const Items form{{QStringLiteral("pid"), parentId}, {QStringLiteral("share_id"), shareId}, {QStringLiteral("cname"), name}};
    const json answer = co_await plain(Endpoint::post(address(QStringLiteral("add_folder")), {}, withFormat(form)));
    // The folder id is read after plain() has finished, outside its own catch, so a wrong shape
    // has to be turned into an APIError once more here.
    try {
        co_return wire::addedFolderId(answer);
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<QList<ShareMember>> FamilyShareService::fetchMembers(QString shareId)
{
    // The "member" address serves many operations, and the action item selects which one; the
    // reads use GET and the changes POST.
    const Items query{{QStringLiteral("action"), QStringLiteral("member_list")}, {QStringLiteral("share_id"), shareId}};
    const auto data = co_await enveloped(Endpoint::get(address(QStringLiteral("member")), withFormat(query)));
    co_return converted(data, wire::members).value_or(QList<ShareMember>{});
}

QCoro::Task<ShareSelfInfo> FamilyShareService::fetchMemberInfo(QString shareId)
{
    const Items query{{QStringLiteral("action"), QStringLiteral("member_info")}, {QStringLiteral("share_id"), shareId}};
    const auto data = co_await enveloped(Endpoint::get(address(QStringLiteral("member")), withFormat(query)));
    // Unreadable data gives a default record, so the caller cannot see from the result that
    // nothing was read.
    co_return converted(data, wire::selfInfo).value_or(ShareSelfInfo{});
}

QCoro::Task<void> FamilyShareService::setPrivileges(QString shareId, QString memberUid, SharePrivilege privileges)
{
    // The member's id is part of the key, not the value: for member 42 the key is "privi_set[42]"
    // and the value is the comma-separated privileges. One call therefore changes one member.
    const Items form{{QStringLiteral("action"), QStringLiteral("priviset")},
                     {QStringLiteral("share_id"), shareId},
                     {QStringLiteral("privi_set[") + memberUid + u']', privileges.commaSeparated()}};
    co_await enveloped(Endpoint::post(address(QStringLiteral("member")), {}, withFormat(form)));
}

QCoro::Task<void> FamilyShareService::quitShare(QString shareId, bool deleteFile)
{
    const Items form{{QStringLiteral("action"), QStringLiteral("quit")},
                     {QStringLiteral("share_id"), shareId},
                     {QStringLiteral("delete_file"), Endpoint::flag(deleteFile)}};
    co_await enveloped(Endpoint::post(address(QStringLiteral("member")), {}, withFormat(form)));
}

QCoro::Task<void> FamilyShareService::removeMembers(QString shareId, QStringList memberUids, bool deleteFile)
{
    // Several members go in one request as a comma-separated text, so {"12", "34"} is sent as
    // "12,34", and the delete_file flag applies to the request as a whole.
    const Items form{{QStringLiteral("action"), QStringLiteral("remove")},
                     {QStringLiteral("share_id"), shareId},
                     {QStringLiteral("member_uid"), memberUids.join(u',')},
                     {QStringLiteral("delete_file"), Endpoint::flag(deleteFile)}};
    co_await enveloped(Endpoint::post(address(QStringLiteral("member")), {}, withFormat(form)));
}

QCoro::Task<void> FamilyShareService::setNotice(QString shareId, bool on)
{
    const Items form{{QStringLiteral("action"), QStringLiteral("noticeset")},
                     {QStringLiteral("share_id"), shareId},
                     {QStringLiteral("notice_set"), Endpoint::flag(on)}};
    co_await enveloped(Endpoint::post(address(QStringLiteral("member")), {}, withFormat(form)));
}

QCoro::Task<void> FamilyShareService::joinShare(QString inviteCode)
{
    const Items form{{QStringLiteral("action"), QStringLiteral("join")}, {QStringLiteral("invite_code"), inviteCode}};
    co_await enveloped(Endpoint::post(address(QStringLiteral("member")), {}, withFormat(form)));
}

QCoro::Task<ShareInviteInfo> FamilyShareService::fetchInvite(QString shareId)
{
    const Items form{{QStringLiteral("share_id"), shareId}};
    const auto data = co_await enveloped(Endpoint::post(address(QStringLiteral("invite")), {}, withFormat(form)));
    auto invite = converted(data, wire::inviteAddress);
    if (!invite)
        throw missingData();
    // The converter sees only the answer's data, so the share id is filled in from the argument;
    // this is why `invite` is not const here.
    invite->shareId = shareId;
    co_return *invite;
}

QCoro::Task<ShareInviteInfo> FamilyShareService::fetchInviteInfo(QString inviteCode, bool fetchWechatLink)
{
    Items query{{QStringLiteral("invite_code"), inviteCode}};
    // The item is left out when the link is not wanted, instead of being sent as "0".
    if (fetchWechatLink)
        query.insert(QStringLiteral("fetch_wechat_link"), QStringLiteral("1"));
    const auto data = co_await enveloped(Endpoint::get(address(QStringLiteral("invite")), withFormat(query)));
    // The lambda adapts a converter with two arguments to converted(), which passes only the data.
    // Capturing by reference is fine because it runs at once, with no suspension in between.
    const auto invite = converted(data, [&](const json &d) { return wire::inviteInfo(d, inviteCode); });
    if (!invite)
        throw missingData();
    co_return *invite;
}

QCoro::Task<SendInviteResult> FamilyShareService::sendInvites(QString inviteCode, QStringList receiverUids)
{
    const Items form{{QStringLiteral("invite_code"), inviteCode}, {QStringLiteral("receiver_uids"), receiverUids.join(u',')}};
    const auto data = co_await enveloped(Endpoint::post(address(QStringLiteral("invite/send")), {}, withFormat(form)));
    co_return converted(data, wire::sendResult).value_or(SendInviteResult{});
}

QCoro::Task<ShareInviteInfo> FamilyShareService::fetchLastJoin()
{
    // This request has no items of its own, so the empty map ends up holding just the format.
    const auto data = co_await enveloped(Endpoint::get(address(QStringLiteral("lastjoin")), withFormat({})));
    // Uses the same converter as fetchInvite(), but there is no share id argument here to fill in
    // afterwards.
    const auto invite = converted(data, wire::inviteAddress);
    if (!invite)
        throw missingData();
    co_return *invite;
}

QCoro::Task<ShareActionPage> FamilyShareService::fetchActions(QString shareId, qint64 offset, qint64 limit)
{
    const Items query{{QStringLiteral("offset"), QString::number(offset)},
                      {QStringLiteral("limit"), QString::number(limit)},
                      {QStringLiteral("share_id"), shareId}};
    const auto data = co_await enveloped(Endpoint::get(address(QStringLiteral("action")), withFormat(query)));
    // As with the share list, unreadable data becomes an empty page, so a caller that loads page
    // after page sees it as the end of the list.
    co_return converted(data, wire::actionsPage).value_or(ShareActionPage{});
}

QCoro::Task<ShareFileListPage> FamilyShareService::fetchFiles(QString cid, QString shareId, qint64 offset, qint64 limit,
                                                              bool asc, QString order, int type)
{
    // Folders and the custom order are always requested; paging, direction, sort key and type come
    // from the caller.
    const Items query{{QStringLiteral("cid"), cid},
                      {QStringLiteral("share_id"), shareId},
                      {QStringLiteral("offset"), QString::number(offset)},
                      {QStringLiteral("limit"), QString::number(limit)},
                      {QStringLiteral("show_dir"), QStringLiteral("1")},
                      {QStringLiteral("asc"), Endpoint::flag(asc)},
                      {QStringLiteral("o"), order},
                      {QStringLiteral("type"), QString::number(type)},
                      {QStringLiteral("custom_order"), QStringLiteral("1")}};
    const json answer = co_await plain(Endpoint::get(address(QStringLiteral("filelist")), withFormat(query)));
    try {
        // Here a wrong shape is an error, not an empty page as in fetchShares(), because this
        // conversion does not go through converted().
        co_return wire::fileListPage(answer);
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> FamilyShareService::copyToDrive(QString toCid, QString shareId, QStringList fileIds, int copyType)
{
    // The ids are joined with bare commas into one item, so a single request covers all the files
    // and an id must not contain a comma.
    const Items form{{QStringLiteral("to_cid"), toCid},
                     {QStringLiteral("share_id"), shareId},
                     {QStringLiteral("file_ids"), fileIds.join(u',')},
                     {QStringLiteral("copy_type"), QString::number(copyType)}};
    co_await enveloped(Endpoint::post(address(QStringLiteral("copy")), {}, withFormat(form)));
}

QCoro::Task<void> FamilyShareService::deleteFiles(QString shareId, QStringList fileIds, bool ignoreWarning)
{
    const Items form{{QStringLiteral("share_id"), shareId},
                     {QStringLiteral("file_ids"), fileIds.join(u',')},
                     {QStringLiteral("ignore_warn"), Endpoint::flag(ignoreWarning)}};
    co_await enveloped(Endpoint::post(address(QStringLiteral("delete")), {}, withFormat(form)));
}

QCoro::Task<void> FamilyShareService::setOrder(QString shareId, QString fileId, QString order, bool asc, bool fcMix)
{
    const Items form{{QStringLiteral("share_id"), shareId},
                     {QStringLiteral("file_id"), fileId},
                     {QStringLiteral("user_order"), order},
                     {QStringLiteral("user_asc"), Endpoint::flag(asc)},
                     {QStringLiteral("fc_mix"), Endpoint::flag(fcMix)}};
    co_await enveloped(Endpoint::post(address(QStringLiteral("order")), {}, withFormat(form)));
}

QCoro::Task<ShareDownloadInfo> FamilyShareService::downloadInfo(QString pickCode, QString shareId, platform::CancelToken token)
{
    const Items form{{QStringLiteral("pick_code"), pickCode}, {QStringLiteral("share_id"), shareId}};
    // plain() does not fit here: it takes no cancel token and drops the response, whose cookies
    // are needed below.
    const auto response = co_await m_client.send(Endpoint::post(address(QStringLiteral("download")), {}, withFormat(form)),
                                                 {}, token);
    wire::PlainAnswer answer;
    std::optional<wire::DownloadData> data;
    try {
        answer = wire::plainAnswer(response.body);
        // The download data is read before the state is checked, so a wrongly shaped answer is a
        // decoding error even when it is also a refusal.
        data = wire::downloadData(answer.object);
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
    if (answer.state && data) {
        // An address that cannot be parsed does not return; control falls through to the failure
        // at the end, just as for an answer without data.
        if (const auto url = videojson::parsedAddress(data->url)) {
            std::optional<QString> sha1;
            // An empty checksum is turned into none, so a caller that finds a value can rely on it
            // having text.
            if (data->sha1 && !data->sha1->isEmpty())
                sha1 = data->sha1;
            // The cookies the response set travel with the address, so the caller can send them
            // along with the download.
            co_return ShareDownloadInfo{*url, videojson::responseCookies(response), sha1};
        }
    }
    // Refusals and accepted answers without a usable address both end here. The latter are
    // reported with the answer's own code or 0, and with the localized text when the answer has no
    // error message.
    throw APIError::businessFailure(answer.code.value_or(0),
                                    answer.error.value_or(AppLanguageBundle::localized(QStringLiteral("获取下载地址失败"))));
}

QCoro::Task<ShareDownloadAddress> FamilyShareService::downloadURL(QString pickCode, QString shareId, platform::CancelToken token)
{
    // Runs the full request and drops the checksum. The arguments are moved because this method
    // has no further use for them.
    const ShareDownloadInfo info = co_await downloadInfo(std::move(pickCode), std::move(shareId), std::move(token));
    co_return ShareDownloadAddress{info.url, info.cookies};
}

QString FamilyShareService::reportContent(const QList<ShareDetailFile> &files)
{
    json content = json::array();
    for (const ShareDetailFile &file : files) {
        // A list of two-element lists that each begin with a string makes nlohmann build an
        // object, so each file becomes one object in the array. The size is written as text: 1024
        // becomes "1024".
        content.push_back({{"file_id", file.fid.toStdString()},
                           {"sha1", file.sha1.toStdString()},
                           {"file_name", file.name.toStdString()},
                           {"file_size", std::to_string(file.size)},
                           {"be_report_uid", file.uploaderUid.toStdString()}});
    }
    // The strict handler throws on text that is not valid UTF-8 instead of replacing it. In that
    // case the whole list becomes "[]", the same result as for no files. An indent of -1 keeps the
    // output on one line.
    try {
        return QString::fromStdString(content.dump(-1, ' ', false, json::error_handler_t::strict));
    } catch (const json::exception &) {
        return QStringLiteral("[]");
    }
}

QCoro::Task<void> FamilyShareService::reportContent(QList<ShareDetailFile> files, QString reportType, QString reportReason,
                                                    QString reportPic)
{
    // The call inside picks the overload that builds the JSON text. The form's own be_report_uid
    // is the uploader of the first file, while the JSON names the uploader for each file; with no
    // files the id is empty.
    const Items form{{QStringLiteral("report_content"), reportContent(files)},
                     {QStringLiteral("op_type"), QStringLiteral("7")},
                     {QStringLiteral("be_report_uid"), files.isEmpty() ? QString() : files.first().uploaderUid},
                     {QStringLiteral("report_reason"), reportReason},
                     {QStringLiteral("report_type"), reportType},
                     {QStringLiteral("report_pic"), reportPic}};
    // Built by hand because address() would put the path under /usershare/.
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/report_push");
    co_await enveloped(Endpoint::post(url, {}, withFormat(form)));
}

// Builds a multipart/form-data body: each part opens with "--" and the boundary, a blank line
// separates its headers from its content, and the last boundary ends with another "--". The
// boundary must equal the one in the Content-Type header, or the receiver finds no parts.
QByteArray FamilyShareService::reportImageBody(const QByteArray &boundary, const ReportImageForm &form, const QString &filename,
                                               const QByteArray &data)
{
    QByteArray body;
    // Values go in as UTF-8 without escaping, so neither a name nor a value may contain the
    // boundary.
    const auto part = [&](const char *name, const QString &value) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value.toUtf8() + "\r\n";
    };
    part("key", form.key);
    part("policy", form.policy);
    part("OSSAccessKeyId", form.accessId);
    part("success_action_status", QStringLiteral("200"));
    part("callback", form.callback);
    part("signature", form.signature);
    QByteArray name = filename.toUtf8();
    // The name stands inside a quoted header value, where a quote would end it early and a line
    // break would start a new header. A file called a"b.png is sent as a%22b.png.
    name.replace("\"", "%22").replace("\r", "%0D").replace("\n", "%0A");
    // The file comes last, after the policy and signature, because form uploads to object storage
    // expect the fields before the file.
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name + "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n" + data;
    // The line break before the closing boundary belongs to the delimiter, so the receiver does
    // not count it as part of the image.
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

// Works in two steps: the first request obtains a host and signed form values, the second sends
// the image to that host. The result is the checksum from the second answer, which can serve as
// the picture of a report.
QCoro::Task<QString> FamilyShareService::uploadReportImage(QByteArray data, QString filename, qint64 width, qint64 height)
{
    const auto session = m_client.sessionStore().session();
    // The size sent is the byte count of the data itself, so it matches what the second request
    // uploads. Without a session the user id is 0, and these items go without the format entry.
    const Items form{{QStringLiteral("userid"), QString::number(session ? session->userId : 0)},
                     {QStringLiteral("filename"), filename},
                     {QStringLiteral("filesize"), QString::number(data.size())},
                     {QStringLiteral("width"), QString::number(width)},
                     {QStringLiteral("height"), QString::number(height)},
                     {QStringLiteral("target"), QStringLiteral("U_5_-2")}};
    const QString initialiser = QStringLiteral("https://") + m_client.hosts().upload + QStringLiteral("/3.0/imginitupload.php");
    const auto init = co_await m_client.send(Endpoint::post(initialiser, {}, form));
    const auto authorisation = wire::reportImageAuthorisation(init.body);
    if (!authorisation)
        throw APIError::decoding(QStringLiteral("图片上传初始化失败"));

    // A fresh random id makes it practically impossible for the boundary to occur inside the
    // image's bytes.
    const QByteArray boundary = "----ZarnReport" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    platform::HttpRequest request;
    request.url = authorisation->host;
    request.method = "POST";
    request.idleTimeout = std::chrono::seconds(60);
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    // The values fill the form by position and are all written as text, so swapping two of them
    // could still compile and would put them under the wrong names.
    request.body = reportImageBody(boundary,
                                   {authorisation->object, authorisation->policy, authorisation->accessId,
                                    authorisation->callback, authorisation->signature},
                                   filename, data);
    // The upload goes straight to the network layer, because its target is the host from the
    // authorisation and its body is multipart, not a form map.
    const platform::HttpResponse answer = co_await platform::exchange(m_client.network(), std::move(request));
    // Success is judged by the body alone: without a readable checksum the upload counts as
    // failed, whatever the HTTP status was.
    const auto sha1 = wire::reportImageSha1(answer.body);
    if (!sha1)
        throw APIError::decoding(QStringLiteral("图片上传失败"));
    co_return *sha1;
}

} // namespace czk

/*
 * Turns the JSON of shared-folder answers into typed records. Small readers fetch one member each
 * and give a default when it is absent; entry readers combine them, and listOf runs an entry
 * reader over an array, so a page is built from the bottom up. Some functions take the inner data
 * object, others the whole answer object, and three take raw bytes and parse them first.
 * Structural errors leave as JsonDecodingError, except from the two report-image readers, which
 * turn them into an empty result. No state is kept between calls.
 */
#include "CoreZarnKit/sharedfolder/FamilyShareWire.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QUuid>

#include <algorithm>
#include <iterator>

namespace czk::familyshare::wire {

namespace {

using nlohmann::json;

// Keeps "absent" apart from 0, which callers such as totalOf and detailFile depend on. A member
// that is present goes through FlexibleInt.
std::optional<qint64> lenientInt(const json &object, const char *key)
{
    const json *value = strict::optionalMember(object, key);
    return value ? std::optional<qint64>(FlexibleInt::decode(*value).value) : std::nullopt;
}

std::optional<QString> lenientText(const json &object, const char *key)
{
    const json *value = strict::optionalMember(object, key);
    return value ? std::optional<QString>(FlexibleString::decode(*value).value) : std::nullopt;
}

// Reads through optionalString, without the flexible decoding that lenient applies. Ids go through
// lenient or lenientText, names through text; an absent member gives an empty string in both.
QString text(const json &object, const char *key) { return strict::optionalString(object, key).value_or(QString()); }
qint64 integer(const json &object, const char *key) { return lenientInt(object, key).value_or(0); }
QString lenient(const json &object, const char *key) { return lenientText(object, key).value_or(QString()); }
// An absent member compares unequal to 1, so a missing flag reads as false, and so does any number
// other than 1.
bool isOne(const json &object, const char *key) { return lenientInt(object, key) == 1; }

// Whole seconds since 1970, a time only when positive.
std::optional<QDateTime> timeOf(const json &object, const char *key)
{
    // An absent member becomes 0 here and so falls under the "no time" case below. For example,
    // 1700000000 gives 2023-11-14 22:13:20 UTC, while 0 gives nothing.
    const qint64 seconds = integer(object, key);
    if (seconds <= 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// Creator needs an explicit 1; a missing or different user_role falls back to member, the lesser
// role.
ShareMemberRole roleOf(const json &object) { return isOne(object, "user_role") ? ShareMemberRole::creator : ShareMemberRole::member; }

// The elements of a list member (nothing when absent); one bad element fails the list.
template<typename Read>
auto listOf(const json &object, const char *key, Read read) -> QList<decltype(read(object))>
{
    QList<decltype(read(object))> result;
    const json *value = strict::optionalMember(object, key);
    if (!value)
        return result;
    if (!value->is_array())
        throw JsonDecodingError(std::string("member \"") + key + "\" is not an array");
    for (const json &element : *value) {
        // Checked before read runs, because the entry readers look up members by name straight
        // away. The list's key serves as the name of the element being checked.
        strict::requireObject(element, key);
        result.append(read(element));
    }
    return result;
}

// The reported count when present (0 included), else the number of entries.
qint64 totalOf(const json &object, qsizetype entries) { return lenientInt(object, "count").value_or(entries); }

FamilyShareItem shareItem(const json &raw)
{
    FamilyShareItem item;
    item.shareId = lenient(raw, "share_id");
    item.shareUid = lenient(raw, "share_uid");
    item.shareFid = lenient(raw, "share_fid");
    item.shareState = integer(raw, "share_state");
    item.shareUserName = text(raw, "share_user_name");
    item.shareUserAvatar = imageURL(strict::optionalString(raw, "share_user_avatar"));
    item.joinTime = timeOf(raw, "join_time");
    item.fileName = text(raw, "file_name");
    item.pickCode = text(raw, "pick_code");
    // An absent type counts as a folder; a type that is present but empty stays empty.
    item.fileType = strict::optionalString(raw, "file_type").value_or(QStringLiteral("folder"));
    // Only the exact text "others" selects others. An absent or unknown share_type ends up as
    // mine.
    item.shareKind = strict::optionalString(raw, "share_type") == QStringLiteral("others") ? FamilyShareKind::others
                                                                                          : FamilyShareKind::mine;
    item.fileCount = integer(raw, "file_count");
    item.totalSize = integer(raw, "total_size");
    return item;
}

ShareMember member(const json &raw)
{
    ShareMember m;
    m.userId = lenient(raw, "user_id");
    // Falls back to userId, so user_id has to be read first.
    m.displayUid = lenientText(raw, "display_uid").value_or(m.userId);
    m.userName = text(raw, "user_name");
    m.face = imageURL(strict::optionalString(raw, "face"));
    m.role = roleOf(raw);
    m.privileges = SharePrivilege::fromCommaSeparated(strict::optionalString(raw, "user_privi"));
    return m;
}

ShareActionItem action(const json &raw)
{
    ShareActionItem a;
    // An entry without an id gets a random UUID, so that entries stay distinguishable. Decoding
    // the same answer again gives such an entry a different id, so it cannot identify the entry
    // across fetches.
    a.id = lenientText(raw, "id").value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    a.userId = lenient(raw, "user_id");
    a.detail = text(raw, "action_detail");
    a.createTime = timeOf(raw, "create_time");
    a.userName = text(raw, "user_name");
    a.face = imageURL(strict::optionalString(raw, "face"));
    return a;
}

ShareCrumb crumb(const json &raw) { return ShareCrumb{lenient(raw, "cid"), text(raw, "name")}; }

} // namespace

std::optional<QUrl> imageURL(const std::optional<QString> &raw)
{
    if (!raw)
        return std::nullopt;
    QString address = trimmedSpacesAndTabs(*raw);
    if (address.isEmpty())
        return std::nullopt;
    if (address.startsWith(QLatin1String("http://")))
        address.replace(0, 7, QStringLiteral("https://"));
    return strict::urlFromText(address);
}

FamilySharePage sharesPage(const json &data)
{
    strict::requireObject(data, "data");
    FamilySharePage page;
    page.items = listOf(data, "list", shareItem);
    page.totalCount = totalOf(data, page.items.size());
    return page;
}

ShareInfo shareInfo(const json &data)
{
    strict::requireObject(data, "data");
    ShareInfo info;
    info.shareId = lenient(data, "share_id");
    info.shareUid = lenient(data, "share_uid");
    info.shareFid = lenient(data, "share_fid");
    info.createTime = timeOf(data, "share_ctime");
    info.fileName = text(data, "file_name");
    info.fileCount = integer(data, "file_count");
    info.countLimit = integer(data, "share_count_limit");
    return info;
}

QString createdShareId(const json &data)
{
    strict::requireObject(data, "data");
    return lenient(data, "share_id");
}

QList<ShareMember> members(const json &data)
{
    strict::requireObject(data, "data");
    // The value is discarded and does not affect the returned list, whose length comes from the
    // entries alone.
    integer(data, "count");
    return listOf(data, "list", member);
}

ShareSelfInfo selfInfo(const json &data)
{
    strict::requireObject(data, "data");
    ShareSelfInfo self;
    self.noticeOn = isOne(data, "notice_set");
    self.role = roleOf(data);
    self.privileges = SharePrivilege::fromCommaSeparated(strict::optionalString(data, "user_privi"));
    self.joinTime = timeOf(data, "join_time");
    return self;
}

ShareActionPage actionsPage(const json &data)
{
    strict::requireObject(data, "data");
    ShareActionPage page;
    page.items = listOf(data, "list", action);
    page.totalCount = totalOf(data, page.items.size());
    return page;
}

ShareInviteInfo inviteAddress(const json &data)
{
    strict::requireObject(data, "data");
    ShareInviteInfo info;
    info.inviteUrl = text(data, "invite_url");
    info.inviteCode = text(data, "invite_code");
    return info;
}

ShareInviteInfo inviteInfo(const json &data, const QString &inviteCode)
{
    strict::requireObject(data, "data");
    ShareInviteInfo info;
    info.shareId = lenient(data, "share_id");
    // The code the caller asked with stands in when the answer does not repeat it, so the record
    // still carries a code.
    info.inviteCode = strict::optionalString(data, "invite_code").value_or(inviteCode);
    info.joined = isOne(data, "user_is_joined");
    info.inviterName = text(data, "user_name");
    info.inviterFace = imageURL(strict::optionalString(data, "face"));
    info.fileName = text(data, "file_name");
    info.wechatLink = text(data, "wechat_link");
    return info;
}

SendInviteResult sendResult(const json &data)
{
    strict::requireObject(data, "data");
    SendInviteResult result;
    result.sentCount = integer(data, "sent_count");
    // An absent list leaves failedUids empty. Uids are decoded flexibly, one by one, and keep the
    // answer's order.
    if (const json *failed = strict::optionalMember(data, "failed_uids")) {
        if (!failed->is_array())
            throw JsonDecodingError("member \"failed_uids\" is not an array");
        for (const json &uid : *failed)
            result.failedUids.append(FlexibleString::decode(uid).value);
    }
    return result;
}

// Splits the answer without judging it: a false state is returned, not thrown, along with whatever
// error text and code came with it. A missing state is an error, whereas a missing errno leaves
// code empty instead of 0.
PlainAnswer plainAnswer(const QByteArray &body)
{
    PlainAnswer answer;
    answer.object = strict::parseBody(body);
    strict::requireObject(answer.object, "answer");
    answer.state = strict::requiredBool(answer.object, "state");
    answer.error = strict::optionalString(answer.object, "error");
    answer.code = lenientInt(answer.object, "errno");
    return answer;
}

// Here the id sits at the top level of the answer, not inside a data object.
QString addedFolderId(const json &object) { return lenient(object, "cid"); }

ShareDetailFile detailFile(const json &raw)
{
    strict::requireObject(raw, "file entry");
    ShareDetailFile file;
    // An entry without fid is identified by its cid instead. The fallback applies when fid is
    // absent, not when it is empty.
    file.fid = lenientText(raw, "fid").value_or(lenient(raw, "cid"));
    file.name = text(raw, "n");
    // Uses lenientInt and not integer on purpose: integer turns an absent fc into 0, which would
    // make the entry a folder. As written, fc 0 is a folder, while fc 1 or no fc is a file.
    file.isFolder = lenientInt(raw, "fc") == 0;
    file.pickCode = text(raw, "pc");
    file.size = integer(raw, "s");
    file.modTime = timeOf(raw, "te");
    file.uploaderName = text(raw, "funame");
    file.uploaderUid = lenient(raw, "fuuid");
    file.ext = text(raw, "ico");
    file.isVideo = isOne(raw, "iv");
    file.playLong = integer(raw, "play_long");
    file.sha1 = text(raw, "sha");
    // An empty address means no thumbnail and is never parsed. Unlike avatars, this address skips
    // imageURL, so neither the trimming nor the https rewrite happens here.
    if (const auto thumb = strict::optionalString(raw, "u"); thumb && !thumb->isEmpty())
        file.thumbURL = strict::urlFromText(*thumb);
    file.fvs = integer(raw, "fvs");
    return file;
}

// Expects the whole answer, because the count and the path lie beside the data array, not within
// it.
ShareFileListPage fileListPage(const json &object)
{
    ShareFileListPage page;
    page.files = listOf(object, "data", detailFile);
    page.totalCount = totalOf(object, page.files.size());
    page.path = listOf(object, "path", crumb);
    return page;
}

// An absent data member gives nothing, but one that is not an object throws. The url is passed on
// as raw optional text, so the caller has to decide whether it is usable.
std::optional<DownloadData> downloadData(const json &object)
{
    const json *data = strict::optionalMember(object, "data");
    if (!data)
        return std::nullopt;
    strict::requireObject(*data, "data");
    return DownloadData{strict::optionalString(*data, "url"), strict::optionalString(*data, "sha1")};
}

std::optional<ReportImageAuthorisation> reportImageAuthorisation(const QByteArray &body)
{
    try {
        const json object = strict::parseBody(body);
        strict::requireObject(object, "answer");
        const auto host = strict::optionalString(object, "host");
        ReportImageAuthorisation a;
        // Stores the value and reports whether the member was there. Presence is what counts: an
        // empty string is accepted, a missing member is not.
        const auto read = [&](const char *key, QString &into) {
            const auto value = strict::optionalString(object, key);
            into = value.value_or(QString());
            return value.has_value();
        };
        const bool present[] = {read("object", a.object), read("accessid", a.accessId), read("policy", a.policy),
                                read("signature", a.signature), read("callback", a.callback)};
        const bool complete = std::all_of(std::begin(present), std::end(present), [](bool p) { return p; });
        const auto url = host ? strict::urlFromText(*host) : std::nullopt;
        // Comparing the optional with true rejects both a false and an absent state. One missing
        // form field or an unusable host also voids the whole authorisation, so a caller never
        // receives a partly filled one.
        if (strict::optionalBool(object, "state") != true || !complete || !url)
            return std::nullopt;
        a.host = *url;
        return a;
    } catch (const JsonDecodingError &) {
        return std::nullopt;
    }
}

std::optional<QString> reportImageSha1(const QByteArray &body)
{
    try {
        const json object = strict::parseBody(body);
        strict::requireObject(object, "answer");
        // The value of state does not decide the result: an answer with state false and a
        // non-empty sha1 still returns that sha1.
        strict::optionalBool(object, "state");
        const json *data = strict::optionalMember(object, "data");
        if (!data)
            return std::nullopt;
        strict::requireObject(*data, "data");
        const auto sha1 = strict::optionalString(*data, "sha1");
        // An empty sha1 is treated like a missing one, so a returned value is never empty.
        return sha1 && !sha1->isEmpty() ? sha1 : std::nullopt;
    } catch (const JsonDecodingError &) {
        return std::nullopt;
    }
}

} // namespace czk::familyshare::wire

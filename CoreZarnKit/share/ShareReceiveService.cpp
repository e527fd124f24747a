#include "CoreZarnKit/share/ShareReceiveService.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/share/ShareWire.h"

#include <QRegularExpression>

#include <algorithm>

namespace czk {

using namespace sharewire;
using Json = nlohmann::json;

namespace {

const QString kFormat = QStringLiteral("format");
const QString kJson = QStringLiteral("json");

// A modification time: a whole decimal number of seconds above 0; anything else is none.
std::optional<QDateTime> entryTime(const std::optional<QString> &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!text || !pattern.match(*text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 seconds = text->toLongLong(&ok);
    if (!ok || seconds <= 0)
        return std::nullopt;
    return strict::dateFromUnixSeconds(static_cast<double>(seconds));
}

ShareOwner owner(const Json *user)
{
    ShareOwner o;
    if (!user)
        return o;
    o.userId = lenientText(*user, "user_id").value_or(QString());
    o.userName = text(*user, "user_name").value_or(QString());
    o.face = avatarAddress(text(*user, "face").value_or(QString()), false);
    return o;
}

ShareSnapInfo summary(const Json *info)
{
    ShareSnapInfo s;
    if (!info)
        return s;
    s.snapId = lenientText(*info, "snap_id").value_or(QString());
    s.title = text(*info, "share_title").value_or(QString());
    s.fileSize = lenientInt(*info, "file_size").value_or(0);
    s.shareState = lenientInt(*info, "share_state").value_or(0);
    const auto hasCode = lenientInt(*info, "has_receive_code");
    const auto code = text(*info, "receive_code");
    s.hasReceiveCode = hasCode ? *hasCode == 1 : (code && !code->isEmpty());
    s.fileCategory = lenientInt(*info, "file_category").value_or(0);
    const auto expire = lenientInt(*info, "expire_time");
    s.isPermanent = expire == -1 || lenientInt(*info, "share_duration") == -1;
    if (expire && *expire >= 1 && !s.isPermanent)
        s.expireTime = strict::dateFromUnixSeconds(static_cast<double>(*expire));
    return s;
}

ShareDetailFile entry(const Json &raw, const ShareOwner &owner)
{
    strict::requireObject(raw, "share entry");
    const auto fid = lenientText(raw, "fid");
    const auto cid = lenientText(raw, "cid");
    const auto n = text(raw, "n");
    const auto ns = text(raw, "ns");
    const auto fc = lenientInt(raw, "fc");
    const auto t = lenientText(raw, "t");
    const auto ico = text(raw, "ico");
    const auto sha = text(raw, "sha");
    const auto ms = lenientInt(raw, "ms");
    const auto playLong = lenientInt(raw, "play_long");
    const auto u = text(raw, "u");
    ShareDetailFile file;
    file.isFolder = fc == 0;
    file.fid = (file.isFolder ? (cid ? cid : fid) : (fid ? fid : cid)).value_or(QString());
    file.name = n ? *n : ns.value_or(QString());
    file.size = lenientInt(raw, "s").value_or(0);
    file.modTime = entryTime(t);
    file.uploaderName = owner.userName;
    file.uploaderUid = owner.userId;
    file.ext = ico.value_or(QString());
    file.isVideo = playLong && *playLong > 0 && ms != 1;
    file.playLong = playLong.value_or(0);
    file.sha1 = sha.value_or(QString());
    if (u && !u->isEmpty())
        file.thumbURL = strict::urlFromText(*u);
    return file;
}

bool isRetried(const APIError &error)
{
    return error.kind() == APIError::Case::server &&
           std::find(std::begin(ShareReceiveService::kRetryCodes), std::end(ShareReceiveService::kRetryCodes), error.serverCode()) !=
               std::end(ShareReceiveService::kRetryCodes);
}

} // namespace

ShareReceiveService::ShareReceiveService(APIClient &client, Sleep sleep) : m_client(client), m_sleep(std::move(sleep)) {}

QString ShareReceiveService::url(const QString &path) const
{
    return QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/") + path;
}

QCoro::Task<ShareJudgeResult> ShareReceiveService::judge(QString shareCode, std::optional<QString> receiveCode,
                                                         platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("share_code"), shareCode}, {kFormat, kJson}};
    if (receiveCode && !receiveCode->isEmpty())
        form.insert(QStringLiteral("receive_code"), *receiveCode);
    const auto envelope = co_await m_client.request<Json>(Endpoint::post(url(QStringLiteral("share/judge_code")), {}, form), token);
    const ShareJudgeResult result = succeeded(envelope, [&] {
        ShareJudgeResult r;
        if (const Json *data = objectPayload(envelope)) {
            r.rightShareCode = lenientInt(*data, "right_share_code") == 1;
            r.hasReceiveCode = lenientInt(*data, "is_receive_code") == 1;
            r.rightReceiveCode = lenientInt(*data, "right_receive_code") == 1;
        }
        return r;
    });
    co_return result;
}

QCoro::Task<ShareSnapPage> ShareReceiveService::snap(QString shareCode, std::optional<QString> receiveCode, QString cid, qint64 offset,
                                                     qint64 limit, QString order, bool ascending, platform::CancelToken token)
{
    const QMap<QString, QString> query{{QStringLiteral("share_code"), shareCode},
                                       {QStringLiteral("receive_code"), receiveCode.value_or(QString())},
                                       {QStringLiteral("cid"), cid},
                                       {QStringLiteral("offset"), QString::number(offset)},
                                       {QStringLiteral("limit"), QString::number(limit)},
                                       {QStringLiteral("asc"), ascending ? QStringLiteral("1") : QStringLiteral("0")},
                                       {QStringLiteral("o"), order},
                                       {kFormat, kJson}};
    const auto envelope = co_await m_client.request<Json>(Endpoint::get(url(QStringLiteral("share/snap")), query), token);
    const ShareSnapPage page = succeeded(envelope, [&] { return decodeSnapPage(objectPayload(envelope)); });
    co_return page;
}

ShareSnapPage ShareReceiveService::decodeSnapPage(const Json *data)
{
    ShareSnapPage page;
    if (!data)
        return page;
    strict::requireObject(*data, "payload");
    page.owner = owner(object(*data, "userinfo"));
    page.info = summary(object(*data, "shareinfo"));
    if (const Json *list = array(*data, "list")) {
        for (const Json &raw : *list)
            page.files.append(entry(raw, page.owner));
    }
    page.totalCount = lenientInt(*data, "count").value_or(page.files.size());
    return page;
}

QCoro::Task<ShareReceiveResult> ShareReceiveService::receive(qint64 userId, QString shareCode, std::optional<QString> receiveCode,
                                                             std::optional<QString> cid, QStringList fileIds, bool isCheck,
                                                             platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("user_id"), QString::number(userId)},
                                {QStringLiteral("share_code"), shareCode},
                                {kFormat, kJson}};
    if (receiveCode && !receiveCode->isEmpty())
        form.insert(QStringLiteral("receive_code"), *receiveCode);
    if (cid && !cid->isEmpty() && *cid != QLatin1String("0"))
        form.insert(QStringLiteral("cid"), *cid);
    if (!fileIds.isEmpty())
        form.insert(QStringLiteral("file_id"), fileIds.join(QLatin1Char(',')));
    if (isCheck)
        form.insert(QStringLiteral("is_check"), QStringLiteral("1"));
    const Endpoint endpoint = Endpoint::post(url(QStringLiteral("share/receive")), {}, form);
    for (std::size_t attempt = 0;; ++attempt) {
        try {
            const auto envelope = co_await m_client.request<Json>(endpoint, token);
            const ShareReceiveResult result = succeeded(envelope, [&] {
                ShareReceiveResult r;
                if (const Json *data = objectPayload(envelope)) {
                    r.pid = lenientText(*data, "pid").value_or(QString());
                    r.folderCount = lenientInt(*data, "recv_folder_count").value_or(0);
                    r.fileCount = lenientInt(*data, "recv_file_count").value_or(0);
                    r.title = text(*data, "receive_title").value_or(QString());
                    r.size = lenientInt(*data, "receive_size").value_or(0);
                }
                return r;
            });
            co_return result;
        } catch (const APIError &error) {
            if (!isRetried(error) || attempt >= std::size(kRetryWaits))
                throw;
        }
        // A coroutine cannot wait inside a handler: the wait follows it.
        co_await m_sleep(kRetryWaits[attempt], token);
    }
}

QString ShareReceiveService::reportContent(const QList<ShareDetailFile> &files)
{
    Json content = Json::array();
    for (const ShareDetailFile &file : files) {
        content.push_back({{"file_id", file.fid.toStdString()},
                           {"sha1", file.sha1.toStdString()},
                           {"file_name", file.name.toStdString()},
                           {"file_size", std::to_string(file.size)}});
    }
    try {
        return QString::fromStdString(content.dump(-1, ' ', false, Json::error_handler_t::strict));
    } catch (const Json::exception &) {
        return QStringLiteral("[]");
    }
}

QCoro::Task<void> ShareReceiveService::report(QString snapId, QString beReportUid, QList<ShareDetailFile> files, QString reportType,
                                              QString reportReason, QString reportPic, platform::CancelToken token)
{
    const QMap<QString, QString> form{{QStringLiteral("report_content"), reportContent(files)},
                                      {QStringLiteral("op_type"), QStringLiteral("6")},
                                      {QStringLiteral("be_report_uid"), beReportUid},
                                      {QStringLiteral("report_reason"), reportReason},
                                      {QStringLiteral("report_type"), reportType},
                                      {QStringLiteral("report_pic"), reportPic},
                                      {QStringLiteral("snap_id"), snapId},
                                      {kFormat, kJson}};
    const auto envelope = co_await m_client.request<EmptyData>(Endpoint::post(url(QStringLiteral("files/report_push")), {}, form), token);
    envelope.ensureSuccess();
}

} // namespace czk

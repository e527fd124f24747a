/*
 * Turns operations on share links into requests to the web API host and reads the JSON answers
 * into share records. Changes whose answer carries nothing to read go through post(), which checks
 * just the envelope. The others keep the payload as raw JSON and read it inside succeeded() or
 * decoded(), so a shape the readers refuse reaches the caller as an APIError. The listing has no
 * envelope, so it is sent raw and its state is checked by hand. Several operations share the
 * address share/updateshare and differ by their form fields alone. The service keeps nothing
 * between calls but a reference to the client, which must outlive it and its running tasks.
 */
#include "CoreZarnKit/share/ShareService.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/Endpoint.h"
#include "CoreZarnKit/share/ShareWire.h"

#include <QSet>

namespace czk {

using namespace sharewire;
using Json = nlohmann::json;

namespace {

// Reported when the answer passed the envelope check but holds no non-empty code for the link
// asked about.
const QString kRandomCodeMissing = QStringLiteral("系统随机访问码响应缺少 receive_code");

// Joins without spaces or escaping, so {"a", "b"} becomes "a,b" and an item must not itself
// contain a comma. An empty list gives an empty text, and the field still goes into the form.
QString joined(const QStringList &items)
{
    return items.join(QLatin1Char(','));
}

// The counts and the switch come from different places in the answers, so the caller decides
// `enabled`. A missing count reads as 0.
SkipLoginQuota quotaFrom(const Json &quota, bool enabled)
{
    return SkipLoginQuota{enabled, lenientInt(quota, "total").value_or(0), lenientInt(quota, "surplus").value_or(0)};
}

} // namespace

const QString ShareService::kDefaultProtocolTitle = QStringLiteral("Quorvel用户分享服务协议");
const QString ShareService::kDefaultProtocolContent =
    QStringLiteral("使用 Quorvel分享服务即表示你已阅读并接受《Quorvel用户分享服务协议》，请严格遵守法律法规，不得分享违法违规内容。");

ShareService::ShareService(APIClient &client) : m_client(client) {}

QString ShareService::url(const QString &path) const
{
    return QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/") + path;
}

// The arguments are taken by value because the coroutine can outlive the caller's temporaries once
// it suspends; references could dangle by the time they are used.
QCoro::Task<void> ShareService::post(QString path, QMap<QString, QString> form, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<EmptyData>(Endpoint::post(url(path), {}, std::move(form)), token);
    envelope.ensureSuccess();
}

QCoro::Task<std::optional<ShareProtocol>> ShareService::checkShareProtocol(platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<Json>(
        Endpoint::get(url(QStringLiteral("user/allow_protocol")), {{QStringLiteral("action"), QStringLiteral("pubshare")}}), token);
    // Decoding runs before the envelope's state is looked at, so a payload of the wrong shape
    // throws even when the agreement is already accepted. The texts are returned as a copy,
    // independent of the envelope.
    const auto inner = decoded([&]() -> std::optional<Json> {
        const Json *data = rawPayload(envelope);
        if (!data)
            return std::nullopt;
        strict::requireObject(*data, "agreement payload");
        lenientInt(*data, "is_allow");
        const Json *texts = object(*data, "data");
        if (!texts)
            return std::nullopt;
        // These two reads only check types: a title that is a number throws here, whatever the
        // envelope's state. The values themselves are read again below.
        text(*texts, "title");
        text(*texts, "content");
        return *texts;
    });
    // ensureSuccess() is left out on purpose, because a false state is an ordinary answer here: it
    // means there is an agreement to show.
    if (envelope.state)
        co_return std::nullopt;
    ShareProtocol protocol{kDefaultProtocolTitle, kDefaultProtocolContent};
    if (inner) {
        // Each text falls back on its own, so an answer with a title but no content keeps its
        // title and gets the built-in content. An empty title that is present stays empty, since
        // value_or() replaces only an absent one.
        protocol.title = text(*inner, "title").value_or(kDefaultProtocolTitle);
        protocol.content = text(*inner, "content").value_or(kDefaultProtocolContent);
    }
    co_return protocol;
}

QCoro::Task<void> ShareService::acceptShareProtocol(platform::CancelToken token)
{
    co_await post(QStringLiteral("user/allow_protocol"), {{QStringLiteral("action"), QStringLiteral("pubshare")}}, token);
}

QCoro::Task<ShareResult> ShareService::createShare(QStringList fileIds, bool ignoreWarning, platform::CancelToken token)
{
    // Without a session the form carries user id 0, and the server's answer decides what happens.
    const auto session = m_client.sessionStore().session();
    const QMap<QString, QString> form{{QStringLiteral("user_id"), QString::number(session ? session->userId : 0)},
                                      {QStringLiteral("file_ids"), joined(fileIds)},
                                      {QStringLiteral("ignore_warn"), Endpoint::flag(ignoreWarning)},
                                      {QStringLiteral("share_from"), QStringLiteral("0")}};
    const auto envelope = co_await m_client.request<Json>(Endpoint::post(url(QStringLiteral("share/send")), {}, form), token);
    const Json *data = rawPayload(envelope);
    // succeeded() throws for a refusal before the payload is read, so the server's code and
    // message win over the complaint about missing data below. The lambda returns nothing for an
    // absent payload, because shareResult() needs a real object to refer to.
    const std::optional<ShareResult> result =
        succeeded(envelope, [&]() -> std::optional<ShareResult> { return data ? std::optional(sharejson::shareResult(*data)) : std::nullopt; });
    if (!result)
        throw APIError::decoding(QStringLiteral("响应缺少 data 字段"));
    co_return *result;
}

QCoro::Task<SharePage> ShareService::listShares(qint64 offset, qint64 limit, bool showCancelled, std::optional<qint64> state,
                                                platform::CancelToken token)
{
    QMap<QString, QString> query{{QStringLiteral("offset"), QString::number(offset)},
                                 {QStringLiteral("limit"), QString::number(limit)},
                                 {QStringLiteral("show_cancel_share"), Endpoint::flag(showCancelled)},
                                 {QStringLiteral("format"), QStringLiteral("json")}};
    // Without a state the filter is left out of the query altogether, which differs from sending
    // 0.
    if (state)
        query.insert(QStringLiteral("share_state"), QString::number(*state));
    // The raw send is needed because this answer has no envelope; listAnswer() reads the state,
    // the error and the page from the same body. The main site's host goes along because the
    // links' addresses are on that host, not on the API's.
    const auto response = co_await m_client.send(Endpoint::get(url(QStringLiteral("share/slist")), query), {}, token);
    const QString mainSite = m_client.hosts().mainSite;
    const sharejson::ListAnswer answer = decoded([&] { return sharejson::listAnswer(response.body, mainSite); });
    // This takes the place of ensureSuccess(), turning the answer's own code and text into the
    // APIError.
    if (!answer.state)
        throw APIError::businessFailure(answer.errorCode, answer.error);
    co_return answer.page;
}

QCoro::Task<void> ShareService::updateShares(QStringList shareCodes, Update update, platform::CancelToken token)
{
    // The codes are always present, and each option set below adds its own field. An option set to
    // false or 0 is still sent; only an unset one is left out.
    QMap<QString, QString> form{{QStringLiteral("share_code"), joined(shareCodes)}};
    if (update.durationDays)
        form.insert(QStringLiteral("share_duration"), QString::number(*update.durationDays));
    if (update.receiveCode)
        form.insert(QStringLiteral("receive_code"), *update.receiveCode);
    // Negative limits are raised to 0, which already means no limit: -5 is sent as "0", 20 as
    // "20".
    if (update.receiveUserLimit)
        form.insert(QStringLiteral("receive_user_limit"), QString::number(std::max<qint64>(*update.receiveUserLimit, 0)));
    if (update.action)
        form.insert(QStringLiteral("action"), *update.action);
    if (update.autoRenewal)
        form.insert(QStringLiteral("auto_renewal"), Endpoint::flag(*update.autoRenewal));
    // Unset and empty differ here. Unset sends neither field, {"7", "9"} sends "7,9", and an empty
    // list sends an empty text together with the reset flag.
    if (update.accessUserIds) {
        form.insert(QStringLiteral("access_user_ids"), joined(*update.accessUserIds));
        if (update.accessUserIds->isEmpty())
            form.insert(QStringLiteral("reset_receive_user"), QStringLiteral("1"));
    }
    if (update.skipLoginDownFlowLimit)
        form.insert(QStringLiteral("skip_login_down_flow_limit"), QString::number(*update.skipLoginDownFlowLimit));
    co_await post(QStringLiteral("share/updateshare"), std::move(form), token);
}

QCoro::Task<void> ShareService::cancelShares(QStringList shareCodes, platform::CancelToken token)
{
    co_await post(QStringLiteral("share/updateshare"),
                  {{QStringLiteral("share_code"), joined(shareCodes)}, {QStringLiteral("action"), QStringLiteral("cancel")}}, token);
}

QCoro::Task<void> ShareService::deleteShares(QStringList shareCodes, platform::CancelToken token)
{
    co_await post(QStringLiteral("share/updateshare"),
                  {{QStringLiteral("share_code"), joined(shareCodes)}, {QStringLiteral("action"), QStringLiteral("delete")}}, token);
}

QCoro::Task<void> ShareService::setAutoRenewal(QStringList shareCodes, bool on, platform::CancelToken token)
{
    co_await post(QStringLiteral("share/updateshare"),
                  {{QStringLiteral("share_code"), joined(shareCodes)}, {QStringLiteral("auto_renewal"), Endpoint::flag(on)}}, token);
}

// Sends -1 as the duration, the same value ShareDurationOption uses for a long-term link.
QCoro::Task<void> ShareService::makeLongTerm(QStringList shareCodes, platform::CancelToken token)
{
    co_await post(QStringLiteral("share/updateshare"),
                  {{QStringLiteral("share_code"), joined(shareCodes)}, {QStringLiteral("share_duration"), QString::number(-1)}}, token);
}

// Sends the reset flag without access_user_ids, so unlike updateShares() with an empty list this
// request does not mention the allowed accounts. It takes a single code, not a list.
QCoro::Task<void> ShareService::resetReceiveCount(QString shareCode, platform::CancelToken token)
{
    co_await post(QStringLiteral("share/updateshare"),
                  {{QStringLiteral("share_code"), shareCode}, {QStringLiteral("reset_receive_user"), QStringLiteral("1")}}, token);
}

QCoro::Task<void> ShareService::activateShares(QStringList shareCodes, platform::CancelToken token)
{
    co_await post(QStringLiteral("share/activeshare"), {{QStringLiteral("share_code"), joined(shareCodes)}}, token);
}

// The warning is always ignored here, whereas createShare() leaves that choice to its caller. The
// two options have three states: unset sends no field, while true and false each send a flag.
QCoro::Task<void> ShareService::reshare(QStringList shareCodes, std::optional<bool> autoRenewal, std::optional<bool> renewSkipLogin,
                                        platform::CancelToken token)
{
    QMap<QString, QString> form{{QStringLiteral("share_code"), joined(shareCodes)}, {QStringLiteral("ignore_warn"), QStringLiteral("1")}};
    if (autoRenewal)
        form.insert(QStringLiteral("auto_renewal"), Endpoint::flag(*autoRenewal));
    if (renewSkipLogin)
        form.insert(QStringLiteral("renewal_skip_login"), Endpoint::flag(*renewSkipLogin));
    co_await post(QStringLiteral("share/reshare"), std::move(form), token);
}

// Uses the same address as the other updates but cannot go through post(), because the new code
// has to be read from the answer.
QCoro::Task<QString> ShareService::randomReceiveCode(QString shareCode, platform::CancelToken token)
{
    // With is_custom_code at "0", the "1" in receive_code is not the code itself; the code that
    // counts is the one the answer returns.
    const QMap<QString, QString> form{{QStringLiteral("share_code"), shareCode},
                                      {QStringLiteral("receive_code"), QStringLiteral("1")},
                                      {QStringLiteral("is_custom_code"), QStringLiteral("0")}};
    const auto envelope = co_await m_client.request<Json>(Endpoint::post(url(QStringLiteral("share/updateshare")), {}, form), token);
    const std::optional<QString> code = succeeded(envelope, [&]() -> std::optional<QString> {
        const Json *data = rawPayload(envelope);
        if (!data)
            return std::nullopt;
        strict::requireObject(*data, "random code payload");
        std::optional<QString> found;
        // The payload is an object keyed by share code. The loop goes on after a match so that a
        // malformed entry for another link still fails the whole answer, while null entries are
        // skipped. Given {"a": {"receive_code": "x1"}, "b": null}, asking for "a" finds "x1" and
        // asking for "b" finds nothing.
        for (auto it = data->begin(); it != data->end(); ++it) {
            if (it->is_null())
                continue;
            strict::requireObject(*it, "updated share");
            const auto receiveCode = text(*it, "receive_code");
            if (QString::fromStdString(it.key()) == shareCode)
                found = receiveCode;
        }
        return found;
    });
    // No payload, no entry for this link, and a missing or empty code all end here, so the caller
    // never receives an empty code.
    if (!code || code->isEmpty())
        throw APIError::decoding(kRandomCodeMissing);
    co_return *code;
}

QCoro::Task<QList<Contact>> ShareService::accessUsers(QString shareCode, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<Json>(
        Endpoint::get(url(QStringLiteral("share/access_user_list")), {{QStringLiteral("share_code"), shareCode}}), token);
    const Json *data = rawPayload(envelope);
    // A missing payload gives an empty list here and is turned into an error only after
    // succeeded() has let a refusal throw first. An empty array is a valid answer and gives an
    // empty list.
    const QList<Contact> contacts = succeeded(envelope, [&] {
        QList<Contact> result;
        if (!data)
            return result;
        if (!data->is_array())
            throw JsonDecodingError("the access list is not an array");
        QSet<QString> seen;
        for (const Json &entry : *data) {
            strict::requireObject(entry, "access user");
            // All members are read before the entry can be skipped, so a wrongly typed name or
            // picture fails the answer even on an entry that would be dropped.
            const QString id = lenientID(entry, "user_id").value_or(QString());
            const QString name = text(entry, "user_name").value_or(QString());
            std::optional<QString> face = text(entry, "face_m");
            const auto large = text(entry, "face_l");
            const auto small = text(entry, "face_s");
            // The order of preference is medium, large, small. Only an absent picture moves on to
            // the next; an empty face_m ends the search and leaves the contact without an avatar.
            if (!face)
                face = large ? large : small;
            // Entries without an id, with id "0", or with an id already seen are dropped, so the
            // first of two duplicates wins and the server's order is kept.
            if (id.isEmpty() || id == QLatin1String("0") || seen.contains(id))
                continue;
            seen.insert(id);
            const QString avatar = face.value_or(QString()).trimmed();
            result.append(Contact{id, name.isEmpty() ? id : name, avatarAddress(avatar, true), false, QStringLiteral("0")});
        }
        return result;
    });
    if (!data)
        throw APIError::decoding(QStringLiteral("响应缺少 data 字段"));
    co_return contacts;
}

QCoro::Task<ShareSkipInfo> ShareService::shareInfo(QString shareCode, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<Json>(
        Endpoint::get(url(QStringLiteral("share/shareinfo")),
                      {{QStringLiteral("share_code"), shareCode}, {QStringLiteral("format"), QStringLiteral("json")}}),
        token);
    // The payload pointer may be null; it is passed on as it is, and no missing-data error is
    // raised at this point.
    const ShareSkipInfo info = succeeded(envelope, [&] { return sharejson::skipInfo(rawPayload(envelope)); });
    co_return info;
}

QCoro::Task<SkipLoginQuota> ShareService::setSkipLogin(QString shareCode, bool on, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<Json>(
        Endpoint::post(url(QStringLiteral("share/skip_login_down")), {},
                       QMap<QString, QString>{{QStringLiteral("share_code"), shareCode}, {QStringLiteral("skip_login"), Endpoint::flag(on)}}),
        token);
    // decoded() is used instead of succeeded() because a refusal may still carry the quota, and
    // that is worth returning.
    const std::optional<SkipLoginQuota> quota = decoded([&]() -> std::optional<SkipLoginQuota> {
        // A refusal's payload counts only when it is the quota's object.
        const Json *data = rawPayload(envelope);
        // A refusal with some other payload, such as an empty array, is left for ensureSuccess()
        // below, so its own code is reported and not a decoding error.
        if (!data || (!envelope.state && !data->is_object()))
            return std::nullopt;
        strict::requireObject(*data, "skip-login payload");
        const auto skipState = lenientInt(*data, "skip_state");
        const Json *skipQuota = object(*data, "skip_quota");
        if (!skipQuota)
            return std::nullopt;
        // The switch counts as on only when the call was accepted and skip_state is exactly 1. A
        // refusal with skip_state 1, total 10 and surplus 3 gives {false, 10, 3}.
        return quotaFrom(*skipQuota, envelope.state && skipState == 1);
    });
    // This returns even for a refusal, so a caller learns from `enabled`, not from an exception,
    // that skip-login is not on.
    if (quota)
        co_return *quota;
    envelope.ensureSuccess();
    // Reached when the call was accepted but held no quota; the result is then off with zero
    // counts.
    co_return SkipLoginQuota{};
}

QCoro::Task<SkipDownDetailsPage> ShareService::skipLoginDownloadDetails(std::optional<QString> shareCode, qint64 offset, qint64 limit,
                                                                        platform::CancelToken token)
{
    QMap<QString, QString> query{{QStringLiteral("offset"), QString::number(offset)}, {QStringLiteral("limit"), QString::number(limit)}};
    if (shareCode)
        query.insert(QStringLiteral("share_code"), *shareCode);
    const auto envelope = co_await m_client.request<Json>(Endpoint::get(url(QStringLiteral("share/skip_login_down_details")), query), token);
    // Download times are rendered in the computer's own time zone, looked up when the answer
    // arrives.
    const SkipDownDetailsPage page =
        succeeded(envelope, [&] { return sharejson::skipDownDetails(rawPayload(envelope), QTimeZone::systemTimeZone()); });
    co_return page;
}

QCoro::Task<SkipLoginQuota> ShareService::skipLoginQuota(platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<Json>(Endpoint::get(url(QStringLiteral("user/notlogin_dl_quota"))), token);
    const SkipLoginQuota quota = succeeded(envelope, [&] {
        const Json *data = rawPayload(envelope);
        if (!data)
            return SkipLoginQuota{};
        strict::requireObject(*data, "quota payload");
        // This answer is read for its counts alone: `enabled` is false in the result whatever the
        // account's links are set to.
        return quotaFrom(*data, false);
    });
    co_return quota;
}

} // namespace czk

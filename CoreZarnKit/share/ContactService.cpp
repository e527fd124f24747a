/*
 * Turns replies of the message host into contacts, pages and friend groups, and posts messages to
 * one friend. The listing methods share one path: a GET through m_client, then a lambda under
 * succeeded() that walks the rows, drops those without an id it can use and fills gaps such as a
 * missing name. Sending has a fixed order: a static builder makes the JSON, send() fetches a
 * session id, and only then is the form posted. Nothing is kept between calls; allFriends() builds
 * on friendsPage() and holds its duplicate set locally.
 */
#include "CoreZarnKit/share/ContactService.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/share/ShareWire.h"

#include <QSet>

#include <algorithm>

namespace czk {

using namespace sharewire;
using Json = nlohmann::json;

namespace {

// Upper bound for the limit recentContacts() asks for; larger values are lowered to it, not
// refused.
constexpr qint64 kRecentLimitMax = 100;
const QString kRecentGroup = QStringLiteral("G1");

bool usableId(const QString &id)
{
    // Only the exact text "0" is refused besides empty text, so "00" and "10" pass. Callers turn a
    // missing id into an empty string first, so this one test covers that case too.
    return !id.isEmpty() && id != QLatin1String("0");
}

// Works on whole code points through toUcs4(), so a digit outside the basic plane is judged as one
// character and not as two surrogates.
bool allNumberCharacters(const QString &text)
{
    // Digits of any script (Nd, Nl, No); a letter anywhere refuses the id.
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category != QChar::Number_DecimalDigit && category != QChar::Number_Letter && category != QChar::Number_Other)
            return false;
    }
    // Empty text skips the loop and counts as numeric, so recentContacts() relies on usableId() to
    // refuse it.
    return true;
}

std::optional<QUrl> parsedURL(const std::optional<QString> &text)
{
    return text ? strict::urlFromText(*text) : std::nullopt;
}

} // namespace

// Keeps a reference, so the client must outlive the service. The member coroutines reach it
// through this, so the service in turn must live until its running tasks have ended.
ContactService::ContactService(APIClient &client) : m_client(client) {}

QCoro::Task<ContactPage> ContactService::friendsPage(qint64 page, qint64 limit, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<Json>(
        Endpoint::get(m_client.clientInfo().messageURL(QStringLiteral("friend/list"), m_client.hosts()),
                      {{QStringLiteral("page"), QString::number(page)},
                       {QStringLiteral("limit"), QString::number(limit)},
                       {QStringLiteral("status"), QStringLiteral("1")}}),
        token);
    const ContactPage result = succeeded(envelope, [&] {
        ContactPage p;
        const Json *data = objectPayload(envelope);
        // Without an object payload the page is empty and its total 0.
        if (!data)
            return p;
        if (const Json *list = array(*data, "list")) {
            for (const Json &row : *list) {
                strict::requireObject(row, "friend");
                // All fields are read before the id is tested, so a reader that throws on a
                // malformed field does so even for a row that would be skipped.
                const QString fid = lenientID(row, "fid").value_or(QString());
                const auto gid = lenientID(row, "gid");
                const auto noteName = sharewire::text(row, "note_name");
                const auto friendName = sharewire::text(row, "friend_name");
                const auto faceM = sharewire::text(row, "face_m");
                const auto faceS = sharewire::text(row, "face_s");
                const auto isVIP = lenientInt(row, "is_vip");
                if (!usableId(fid))
                    continue;
                Contact c;
                c.id = fid;
                // An empty note counts as no note, while the id stands in for the name only when
                // friend_name is absent altogether.
                c.name = noteName && !noteName->isEmpty() ? *noteName : friendName.value_or(fid);
                // face_s is used only when face_m is absent; a face_m that yields no URL does not
                // fall back to it.
                c.avatarURL = parsedURL(faceM ? faceM : faceS);
                // Comparing the optional itself makes an absent flag, like any value other than 1,
                // read as false.
                c.isVIP = isVIP == 1;
                c.gid = gid.value_or(QStringLiteral("0"));
                p.items.append(std::move(c));
            }
        }
        // Read outside the list branch, so a reply without a list still reports its count. Without
        // "cnt" the total is the number of contacts kept from this page.
        p.total = lenientInt(*data, "cnt").value_or(p.items.size());
        return p;
    });
    co_return result;
}

QCoro::Task<QList<Contact>> ContactService::allFriends(qint64 pageSize, qint64 maxPages, platform::CancelToken token)
{
    QList<Contact> result;
    QSet<QString> seen;
    // Page numbers start at 0. A maxPages of 0 or less asks for nothing and gives an empty list.
    for (qint64 page = 0; page < maxPages; ++page) {
        const ContactPage current = co_await friendsPage(page, pageSize, token);
        for (const Contact &contact : current.items) {
            if (seen.contains(contact.id))
                continue;
            seen.insert(contact.id);
            result.append(contact);
        }
        // With 120 friends and a page size of 50, the third page brings 20 and ends the walk as a
        // short one. With a page size of 60 the second page is full, but 120 kept contacts reach
        // the total, which spares a request for an empty third page.
        if (current.items.size() < pageSize || result.size() >= current.total)
            break;
    }
    co_return result;
}

QCoro::Task<QList<Contact>> ContactService::recentContacts(qint64 limit, platform::CancelToken token)
{
    // The limit is brought into 1 to 100 before it is sent: 0 asks for 1 contact, 500 for 100.
    // Only this first batch is fetched, as skip stays 0.
    const auto envelope = co_await m_client.request<Json>(
        Endpoint::get(m_client.clientInfo().messageURL(QStringLiteral("contact/group_members_v2"), m_client.hosts()),
                      {{QStringLiteral("gid"), kRecentGroup},
                       {QStringLiteral("limit"), QString::number(std::clamp<qint64>(limit, 1, kRecentLimitMax))},
                       {QStringLiteral("skip"), QStringLiteral("0")}}),
        token);
    const QList<Contact> contacts = succeeded(envelope, [&] {
        QList<Contact> result;
        const Json *list = payloadList(envelope);
        if (!list)
            return result;
        QSet<QString> seen;
        for (const Json &row : *list) {
            strict::requireObject(row, "member");
            const QString id = lenientID(row, "c_id").value_or(QString());
            const auto name = sharewire::text(row, "c_n");
            const auto face = sharewire::text(row, "face_l");
            const auto isVIP = lenientInt(row, "is_vip");
            if (!usableId(id) || !allNumberCharacters(id) || seen.contains(id))
                continue;
            seen.insert(id);
            // The values are positional and must follow the order of Contact's fields. The group
            // is set to "0" for these contacts, since none is read from the row.
            result.append(Contact{id, name && !name->isEmpty() ? *name : id, parsedURL(face), isVIP == 1, QStringLiteral("0")});
        }
        return result;
    });
    co_return contacts;
}

QCoro::Task<QList<FriendGroup>> ContactService::friendGroups(platform::CancelToken token)
{
    // A single request for up to 100 groups; no further page is asked for.
    const auto envelope = co_await m_client.request<Json>(
        Endpoint::get(m_client.clientInfo().messageURL(QStringLiteral("friend/group"), m_client.hosts()),
                      {{QStringLiteral("page"), QStringLiteral("0")},
                       {QStringLiteral("limit"), QStringLiteral("100")},
                       {QStringLiteral("is_all"), QStringLiteral("1")}}),
        token);
    const QList<FriendGroup> groups = succeeded(envelope, [&] {
        QList<FriendGroup> result;
        const Json *list = payloadList(envelope);
        if (!list)
            return result;
        for (const Json &row : *list) {
            strict::requireObject(row, "group");
            const auto id = lenientID(row, "id");
            const auto name = sharewire::text(row, "group_name");
            const qint64 count = lenientInt(row, "cnt").value_or(0);
            const bool isSystem = strict::optionalBool(row, "is_system").value_or(false);
            // Only an absent id drops the group; unlike for contacts, "0" is kept.
            if (!id)
                continue;
            // A group without a name is shown by its id: "7" becomes "分组7".
            result.append(FriendGroup{*id, name && !name->isEmpty() ? *name : QStringLiteral("分组") + *id, count, isSystem});
        }
        return result;
    });
    co_return groups;
}

QCoro::Task<QString> ContactService::messageSessionID(platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<Json>(
        Endpoint::get(QStringLiteral("https://") + m_client.hosts().message + QStringLiteral("/"),
                      {{QStringLiteral("ct"), QStringLiteral("im")}, {QStringLiteral("ac"), QStringLiteral("get_websocket_host")}}),
        token);
    const QString session = succeeded(envelope, [&] {
        const Json *data = objectPayload(envelope);
        // A missing payload or session_id gives an empty string, not an error.
        return data ? lenientID(*data, "session_id").value_or(QString()) : QString();
    });
    co_return session;
}

Json ContactService::textMessage(const QString &text)
{
    return Json{{"b", text.toStdString()}};
}

Json ContactService::fileCardsMessage(const QList<FileItem> &files)
{
    // Starts as an explicit array so that an empty file list is sent as [] and not as null.
    Json cards = Json::array();
    for (const FileItem &file : files) {
        QString type;
        if (file.isFolder) {
            type = QStringLiteral("folder");
        } else if (!file.ext.isEmpty()) {
            type = file.ext;
        } else {
            // The text after the last dot serves as the type: "a.tar.gz" gives "gz", while
            // "README" and "name." give an empty one.
            const qsizetype dot = file.name.lastIndexOf(QLatin1Char('.'));
            type = dot >= 0 ? file.name.mid(dot + 1) : QString();
        }
        // Sizes travel as decimal text, with "0" for a folder whatever its size field holds; an
        // empty parent id also becomes "0".
        cards.push_back({{"pickcode", file.pickCode.value_or(QString()).toStdString()},
                         {"pid", file.parentId.isEmpty() ? std::string("0") : file.parentId.toStdString()},
                         {"t", type.toStdString()},
                         {"n", file.name.toStdString()},
                         {"s", file.isFolder ? std::string("0") : std::to_string(file.size)},
                         {"folder", file.isFolder ? 1 : 0},
                         {"sha1", file.sha1.value_or(QString()).toStdString()},
                         {"video", -1}});
    }
    return Json{{"file", cards}};
}

Json ContactService::multimediaMessage(qint64 multimediaId, qint64 channelId, qint64 subLevel, const QString &title,
                                       const std::optional<QUrl> &coverURL, const std::optional<QString> &coverId,
                                       qint64 totalFilesSize)
{
    // The multimedia id is sent as text but the channel id and level as numbers. cover_url is
    // present even without a cover, as an empty string, whereas cover_id is left out when not
    // given.
    Json card{{"multimedia_id", std::to_string(multimediaId)},
              {"channel_id", channelId},
              {"sub_level", subLevel},
              {"title", title.toStdString()},
              {"cover_url", coverURL ? coverURL->toString(QUrl::FullyEncoded).toStdString() : std::string()},
              {"total_files_size", totalFilesSize}};
    if (coverId)
        card["cover_id"] = coverId->toStdString();
    // Json::array() spells out the one-element list; bare braces around a single JSON value may
    // copy it instead of wrapping it.
    return Json{{"multimedia", Json::array({card})}};
}

// Takes its arguments by value because the coroutine suspends before using them, when a caller's
// temporaries may be gone.
QCoro::Task<void> ContactService::send(QString to, Json message, platform::CancelToken token)
{
    // Fetched anew for each message. If this throws, nothing has been posted.
    const QString session = co_await messageSessionID(token);
    // Serialisation refuses text that is not UTF-8; the send then ends with that error.
    const QString body = QString::fromStdString(message.dump(-1, ' ', false, Json::error_handler_t::strict));
    const QMap<QString, QString> form{{QStringLiteral("contact_id"), to},
                                      {QStringLiteral("from"), QStringLiteral("0")},
                                      {QStringLiteral("session_id"), session},
                                      {QStringLiteral("message"), body}};
    // No payload is read from the reply; ensureSuccess() alone judges the outcome.
    const auto envelope = co_await m_client.request<EmptyData>(
        Endpoint::post(m_client.clientInfo().messageURL(QStringLiteral("message/send"), m_client.hosts()), {}, form), token);
    envelope.ensureSuccess();
}

QCoro::Task<void> ContactService::sendText(QString to, QString text, platform::CancelToken token)
{
    co_await send(std::move(to), textMessage(text), token);
}

QCoro::Task<void> ContactService::sendFileCards(QList<FileItem> files, QString to, platform::CancelToken token)
{
    // All files go out as cards of one message, not as one message each.
    co_await send(std::move(to), fileCardsMessage(files), token);
}

QCoro::Task<void> ContactService::sendMultimediaCard(qint64 multimediaId, qint64 channelId, qint64 subLevel, QString title,
                                                     std::optional<QUrl> coverURL, std::optional<QString> coverId,
                                                     qint64 totalFilesSize, QString to, platform::CancelToken token)
{
    // The builder copies the card's values into the JSON before send() starts, so nothing here is
    // referred to across its suspensions.
    co_await send(std::move(to), multimediaMessage(multimediaId, channelId, subLevel, title, coverURL, coverId, totalFilesSize),
                  token);
}

} // namespace czk

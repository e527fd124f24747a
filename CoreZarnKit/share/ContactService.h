#pragma once

#include "CoreZarnKit/share/Contact.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

class APIClient;
struct FileItem;

// The signed-in user's friends, recent contacts and friend groups on the message host, and
// messages to one friend (each send asks the message-service host for a fresh session id,
// then posts). Stateless; throws APIError (990009 → notLoggedIn). Main thread.
class ContactService {
public:
    explicit ContactService(APIClient &client);

    QCoro::Task<ContactPage> friendsPage(qint64 page, qint64 limit, platform::CancelToken token = {});
    // Pages one after another until a short page, the service's count, or maxPages; a friend
    // listed twice is kept once (first occurrence). A failing page fails the whole walk.
    QCoro::Task<QList<Contact>> allFriends(qint64 pageSize, qint64 maxPages, platform::CancelToken token = {});
    QCoro::Task<QList<Contact>> recentContacts(qint64 limit, platform::CancelToken token = {});
    QCoro::Task<QList<FriendGroup>> friendGroups(platform::CancelToken token = {});
    QCoro::Task<QString> messageSessionID(platform::CancelToken token = {});

    QCoro::Task<void> sendText(QString to, QString text, platform::CancelToken token = {});
    QCoro::Task<void> sendFileCards(QList<FileItem> files, QString to, platform::CancelToken token = {});
    QCoro::Task<void> sendMultimediaCard(qint64 multimediaId, qint64 channelId, qint64 subLevel, QString title,
                                         std::optional<QUrl> coverURL, std::optional<QString> coverId, qint64 totalFilesSize,
                                         QString to, platform::CancelToken token = {});

    // The message objects, as sent in the "message" form item.
    static nlohmann::json textMessage(const QString &text);
    static nlohmann::json fileCardsMessage(const QList<FileItem> &files);
    static nlohmann::json multimediaMessage(qint64 multimediaId, qint64 channelId, qint64 subLevel, const QString &title,
                                            const std::optional<QUrl> &coverURL, const std::optional<QString> &coverId,
                                            qint64 totalFilesSize);

private:
    QCoro::Task<void> send(QString to, nlohmann::json message, platform::CancelToken token);

    APIClient &m_client;
};

} // namespace czk

/*
 * Reads the friends as soon as it is built and keeps a tick for each one in a second list with the
 * same indexes. The constructor's coroutine ends in setFriends(), which fills both lists and ends
 * loading, whether the read worked or failed. From then on toggle() flips ticks, and rows() and
 * chosen() walk the two lists together.
 */
#include "Quorvel/features/player/panels/PlayerContactPicker.h"

#include "CoreZarnKit/share/ContactService.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

PlayerContactPicker::PlayerContactPicker(czk::APIClient &client, QObject *parent) : QObject(parent)
{
    // The lambda captures nothing: pointer and client are parameters, which the coroutine keeps
    // after the lambda itself is gone. The client is only a reference and must outlive the read.
    [](QPointer<PlayerContactPicker> self, czk::APIClient &client) -> QCoro::Task<void> {
        QList<czk::Contact> friends;
        try {
            czk::ContactService service(client);
            friends = co_await service.allFriends(kPageSize, kMaxPages);
        } catch (...) {
            platform::logCaught("PlayerContactPicker：读取好友");
            // No friends to offer; the sheet says so.
        }
        if (self)
            self->setFriends(std::move(friends));
    }(this, client);
}

void PlayerContactPicker::setFriends(QList<czk::Contact> friends)
{
    m_friends = std::move(friends);
    // Sized with the friends, all unticked, so a new list drops earlier ticks.
    m_checked = QList<bool>(m_friends.size(), false);
    m_loading = false;
    emit changed();
}

QVariantList PlayerContactPicker::rows() const
{
    QVariantList rows;
    for (qsizetype i = 0; i < m_friends.size(); ++i)
        rows << QVariantMap{{QStringLiteral("id"), m_friends[i].id},
                            {QStringLiteral("name"), m_friends[i].name},
                            {QStringLiteral("checked"), m_checked[i]}};
    return rows;
}

int PlayerContactPicker::chosenCount() const
{
    return int(m_checked.count(true));
}

void PlayerContactPicker::toggle(int index)
{
    if (index < 0 || index >= m_checked.size())
        return;
    m_checked[index] = !m_checked[index];
    emit changed();
}

QList<czk::Contact> PlayerContactPicker::chosen() const
{
    QList<czk::Contact> out;
    for (qsizetype i = 0; i < m_friends.size(); ++i)
        if (m_checked[i])
            out << m_friends[i];
    return out;
}

} // namespace quorvel

/*
 * Holds the session, profile and storage space as three independent optional values and signals
 * when one changes. Setting the session leaves the other two as they are, so a sign-out must clear
 * them through their own setters. refreshUserInfo fetches the profile and publishes it through
 * setUserInfo, so an unchanged answer gives no signal.
 */
#include "Quorvel/foundation/membership/AccountState.h"

#include "CoreZarnKit/account/UserService.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

AccountState::AccountState(czk::APIClient &client, platform::CancelToken lifetime, QObject *parent)
    : QObject(parent), m_client(client), m_lifetime(std::move(lifetime))
{
}

void AccountState::setSession(std::optional<czk::Session> session)
{
    // Two empty optionals are equal, so clearing twice signals once.
    if (m_session == session)
        return;
    m_session = std::move(session);
    emit sessionChanged();
}

void AccountState::setUserInfo(std::optional<czk::UserInfo> info)
{
    if (m_userInfo == info)
        return;
    m_userInfo = std::move(info);
    emit userInfoChanged();
}

void AccountState::setSpaceInfo(std::optional<czk::SpaceInfo> info)
{
    if (m_spaceInfo == info)
        return;
    m_spaceInfo = std::move(info);
    emit spaceInfoChanged();
}

bool AccountState::isVIP() const
{
    return m_userInfo && m_userInfo->isVIP();
}

bool AccountState::isMonthlyVIPOrAbove() const
{
    return m_userInfo && m_userInfo->isMonthlyVIPOrAbove();
}

bool AccountState::isAnnualVIPOrAbove() const
{
    return m_userInfo && m_userInfo->isAnnualVIPOrAbove();
}

bool AccountState::isLongTermVIP() const
{
    return m_userInfo && m_userInfo->isLongTermVIP();
}

QCoro::Task<void> AccountState::refreshUserInfo()
{
    if (!m_session)
        co_return;
    // The object may be destroyed while the coroutine waits, so members are touched afterwards
    // only through this pointer.
    QPointer<AccountState> self = this;
    // Copied before the wait: if user 7 asks and user 9 signs in meanwhile, 7 no longer matches.
    const qint64 userId = m_session->userId;
    try {
        czk::UserService users(m_client);
        const czk::UserInfo info = co_await users.fetchUserInfo(m_lifetime);
        // An answer for a user who has signed out meanwhile is dropped.
        if (self && self->m_session && self->m_session->userId == userId)
            self->setUserInfo(info);
    } catch (...) {
        platform::logCaught("AccountState：读取用户信息");
        // A failed fetch keeps what was known.
    }
}

} // namespace quorvel

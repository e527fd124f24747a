// The membership questions of the signed-in account and the storage-space prompts.
#include "Quorvel/app/AppEnvironment.h"

#include "CoreZarnKit/account/UserService.h"
#include "CoreZarnKit/api/APIError.h"
#include "Quorvel/app/InsufficientSpaceError.h"

namespace quorvel {

// Without user info the answer is false, as in the three tests below, so false can also mean that
// the account's details have not been loaded.
bool AppEnvironment::isVIP() const
{
    return m_userInfo && m_userInfo->isVIP();
}

bool AppEnvironment::isMonthlyVIPOrAbove() const
{
    return m_userInfo && m_userInfo->isMonthlyVIPOrAbove();
}

bool AppEnvironment::isAnnualVIPOrAbove() const
{
    return m_userInfo && m_userInfo->isAnnualVIPOrAbove();
}

bool AppEnvironment::isLongTermVIP() const
{
    return m_userInfo && m_userInfo->isLongTermVIP();
}

QCoro::Task<void> AppEnvironment::refreshUserInfo()
{
    if (!m_session)
        co_return;
    // The environment may be destroyed while the fetch is suspended, so it is reached through a
    // weak pointer afterwards, and the user id is kept to compare with the session found then.
    QPointer<AppEnvironment> self = this;
    const qint64 userId = m_session->userId;
    try {
        czk::UserService users(*m_apiClient);
        const czk::UserInfo info = co_await users.fetchUserInfo(m_lifetime);
        // An answer for a user who has signed out meanwhile is dropped.
        if (self && self->m_session && self->m_session->userId == userId)
            self->setUserInfo(info);
    } catch (...) {
        // A failed fetch keeps what was known.
    }
}

QCoro::Task<std::optional<MembershipGuideConfig>> AppEnvironment::spaceGuide(qint64 bytes)
{
    if (bytes <= 0)
        co_return std::nullopt;
    // A stored figure that suffices ends the check without a request; a missing or too small one
    // is fetched anew first. With 500 bytes left, 500 still fit and 501 lead to the fetch.
    if (m_spaceInfo && m_spaceInfo->remainBytes >= bytes)
        co_return std::nullopt;
    QPointer<AppEnvironment> self = this;
    try {
        czk::UserService users(*m_apiClient);
        const czk::SpaceInfo space = co_await users.fetchSpaceInfo(m_lifetime);
        if (!self)
            co_return std::nullopt;
        self->setSpaceInfo(space);
    } catch (...) {
        // A failed fetch falls through to the older figure, and with no figure at all no guide is
        // returned.
        if (!self)
            co_return std::nullopt;
    }
    if (!self->m_spaceInfo || self->m_spaceInfo->remainBytes >= bytes)
        co_return std::nullopt;
    // The guide depends on the long-term membership. If this refresh fails too, isLongTermVIP() is
    // false and the guide is made for that case.
    if (!self->m_userInfo) {
        co_await self->refreshUserInfo();
        if (!self)
            co_return std::nullopt;
    }
    co_return MembershipGuideConfig::insufficientSpace(self->isLongTermVIP());
}

bool AppEnvironment::presentSpaceGuideIfNeeded(const std::exception &error)
{
    if (!isInsufficientSpaceError(error))
        return false;
    setMembershipGuide(MembershipGuideConfig::insufficientSpace(isLongTermVIP()));
    return true;
}

bool AppEnvironment::presentSpaceGuideIfNeeded(const std::exception_ptr &error)
{
    if (!error)
        return false;
    // Rethrowing is the way to reach the exception behind the pointer; one not derived from
    // std::exception counts as not handled.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return presentSpaceGuideIfNeeded(e);
    } catch (...) {
        return false;
    }
}

void AppEnvironment::presentInsufficientSpaceGuide()
{
    if (m_membershipGuide)
        return;
    const QDateTime now = m_clock->now();
    // The interval is in seconds, the difference in milliseconds. A guide is held back until more
    // than the interval has passed since the last one shown here; the error-driven prompts above
    // neither check nor update this time.
    if (m_lastSpaceGuideAt.msecsTo(now) <= qint64(kSpaceGuideInterval * 1000))
        return;
    m_lastSpaceGuideAt = now;
    setMembershipGuide(MembershipGuideConfig::insufficientSpace(isLongTermVIP()));
}

} // namespace quorvel

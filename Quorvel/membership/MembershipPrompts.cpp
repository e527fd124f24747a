/*
 * Holds the one membership prompt on show and decides when a shortage of space calls for one.
 * spaceGuide() checks ahead of a transfer and hands its prompt back unpublished, while the
 * present... methods publish through setMembershipGuide(), which signals the change. The account's
 * space and user info are shared with the rest through AccountState, which spaceGuide() refreshes.
 */
#include "Quorvel/membership/MembershipPrompts.h"

#include "CoreZarnKit/account/UserService.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
#include "Quorvel/membership/AccountState.h"
#include "Quorvel/membership/InsufficientSpaceError.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

MembershipPrompts::MembershipPrompts(AccountState &account, czk::APIClient &client,
                                     std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime,
                                     QObject *parent)
    : QObject(parent), m_account(account), m_client(client), m_clock(std::move(clock)),
      m_lifetime(std::move(lifetime)), m_lastSpaceGuideAt(czk::DownloadEngineDefaults::distantPast())
{
}

void MembershipPrompts::setMembershipGuide(std::optional<MembershipGuideConfig> guide)
{
    // Equality covers the id, so a freshly built prompt replaces one with the same text, while
    // republishing a once-built prompt is silent.
    if (m_membershipGuide == guide)
        return;
    m_membershipGuide = std::move(guide);
    emit membershipGuideChanged();
}

QCoro::Task<std::optional<MembershipGuideConfig>> MembershipPrompts::spaceGuide(qint64 bytes)
{
    if (bytes <= 0)
        co_return std::nullopt;
    // Exactly enough room counts as enough: 100 bytes needed with 100 left asks for no prompt and
    // makes no request.
    if (m_account.spaceInfo() && m_account.spaceInfo()->remainBytes >= bytes)
        co_return std::nullopt;
    QPointer<MembershipPrompts> self = this;
    try {
        czk::UserService users(m_client);
        const czk::SpaceInfo space = co_await users.fetchSpaceInfo(m_lifetime);
        if (!self)
            co_return std::nullopt;
        self->m_account.setSpaceInfo(space);
    } catch (...) {
        // A failed fetch falls through to the space known before; if none is known, no prompt
        // results.
        platform::logCaught("MembershipPrompts: fetching the space info");
        if (!self)
            co_return std::nullopt;
    }
    AccountState &account = self->m_account;
    if (!account.spaceInfo() || account.spaceInfo()->remainBytes >= bytes)
        co_return std::nullopt;
    if (!account.userInfo()) {
        co_await account.refreshUserInfo();
        if (!self)
            co_return std::nullopt;
    }
    co_return MembershipGuideConfig::insufficientSpace(self->m_account.isLongTermVIP());
}

bool MembershipPrompts::presentSpaceGuideIfNeeded(const std::exception &error)
{
    if (!isInsufficientSpaceError(error))
        return false;
    setMembershipGuide(MembershipGuideConfig::insufficientSpace(m_account.isLongTermVIP()));
    return true;
}

bool MembershipPrompts::presentSpaceGuideIfNeeded(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return presentSpaceGuideIfNeeded(e);
    } catch (...) {
        return false;
    }
}

void MembershipPrompts::presentInsufficientSpaceGuide()
{
    if (m_membershipGuide)
        return;
    const QDateTime now = m_clock->now();
    // The interval is in seconds and must be exceeded, not merely reached. Refused calls leave the
    // recorded time alone, so they do not prolong the wait.
    if (m_lastSpaceGuideAt.msecsTo(now) <= qint64(kSpaceGuideInterval * 1000))
        return;
    m_lastSpaceGuideAt = now;
    setMembershipGuide(MembershipGuideConfig::insufficientSpace(m_account.isLongTermVIP()));
}

} // namespace quorvel

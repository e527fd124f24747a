/*
 * Holds the single membership prompt on show and decides when a shortage of storage space or an
 * oversized file calls for one. Prompts that are published go through setMembershipGuide, which
 * emits the change signal, while spaceGuide and applyUploadSizeLimit only hand a prompt back to
 * their caller. The shared AccountState supplies the space figures and the membership, and
 * spaceGuide refreshes it when the stored figures do not already show enough room.
 */
#include "Quorvel/foundation/membership/MembershipPrompts.h"

#include "CoreZarnKit/account/UserService.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/InsufficientSpaceError.h"
#include "platform/log/LogCaught.h"
#include "platform/numeric/SaturatingCast.h"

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
    // An equal value emits nothing, so dismissing when no prompt is set stays silent.
    if (m_membershipGuide == guide)
        return;
    m_membershipGuide = std::move(guide);
    emit membershipGuideChanged();
}

QCoro::Task<std::optional<MembershipGuideConfig>> MembershipPrompts::spaceGuide(qint64 bytes)
{
    if (bytes <= 0)
        co_return std::nullopt;
    // Stored figures settle the question only when they show enough room; a shortage is checked
    // again with a fresh fetch, since space may have been freed.
    if (m_account.spaceInfo() && m_account.spaceInfo()->remainBytes >= bytes)
        co_return std::nullopt;
    // The object can be destroyed while the coroutine is suspended. The QPointer then turns null,
    // so it is tested after each co_await before a member is touched.
    QPointer<MembershipPrompts> self = this;
    try {
        czk::UserService users(m_client);
        const czk::SpaceInfo space = co_await users.fetchSpaceInfo(m_lifetime);
        if (!self)
            co_return std::nullopt;
        self->m_account.setSpaceInfo(space);
    } catch (...) {
        // A failed fetch does not reach the caller: the decision falls back to the figures the
        // account already holds, and without any there is no prompt.
        platform::logCaught("MembershipPrompts：读取空间信息");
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
    // Replaces a prompt already on show and ignores the interval, unlike
    // presentInsufficientSpaceGuide.
    setMembershipGuide(MembershipGuideConfig::insufficientSpace(m_account.isLongTermVIP()));
    return true;
}

bool MembershipPrompts::presentSpaceGuideIfNeeded(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is undefined, so it must be turned away first.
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
    // The interval is 3 * 1000 = 3000 ms, and a gap of exactly 3000 ms is still refused. Refused
    // calls leave the time stamp alone, so a steady run of failures cannot postpone the next
    // prompt.
    if (m_lastSpaceGuideAt.msecsTo(now) <= qint64(kSpaceGuideInterval * 1000))
        return;
    m_lastSpaceGuideAt = now;
    setMembershipGuide(MembershipGuideConfig::insufficientSpace(m_account.isLongTermVIP()));
}

QList<czk::UploadEngine::UploadItem>
MembershipPrompts::applyUploadSizeLimit(const QList<czk::UploadEngine::UploadItem> &items,
                                        std::optional<MembershipGuideConfig> &prompt, qint64 &totalBytes) const
{
    // No user information, or a level from experience up: no limit.
    std::optional<std::pair<qint64, const MembershipGuideConfig *>> limit;
    if (m_account.userInfo() && m_account.userInfo()->vipLevel() == czk::VIPLevel::stone)
        limit = std::make_pair(kStoneUploadLimit, &MembershipGuideConfig::uploadOver5GB());
    else if (m_account.userInfo() && m_account.userInfo()->vipLevel() == czk::VIPLevel::trial)
        limit = std::make_pair(kTrialUploadLimit, &MembershipGuideConfig::uploadOver15GB());
    QList<czk::UploadEngine::UploadItem> accepted;
    for (const auto &item : items) {
        // An item of unknown size counts as 0: it passes the limit and adds nothing to the total.
        const qint64 size = item.size.value_or(0);
        // The limit itself is allowed: at the stone level 5368709120 bytes pass and one byte more
        // is refused.
        if (limit && size > limit->first) {
            if (!prompt)
                prompt = *limit->second;
            continue;
        }
        // Sizes the filesystem reports cannot overflow in practice, but a sum of them must
        // never wrap to a small or negative total that would pass the space check.
        totalBytes = platform::saturatingAdd(totalBytes, size);
        accepted.append(item);
    }
    return accepted;
}

} // namespace quorvel

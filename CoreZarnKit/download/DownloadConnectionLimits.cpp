/*
 * Combines the number from the settings with each link's own limit to give a task's connection
 * count. The user's budget is only kept and handed out here; forTask does not apply it.
 */
#include "CoreZarnKit/download/DownloadConnectionLimits.h"

#include <algorithm>

namespace czk {

namespace {

constexpr qint64 kMinConnections = 1;
constexpr qint64 kMaxConnections = 4;
// A link the service gave no limit for.
constexpr qint64 kDefaultLinkLimit = 2;

} // namespace

DownloadConnectionLimits::DownloadConnectionLimits(qint64 connections, qint64 userBudget)
    : m_connections(connections), m_defaultUserBudget(userBudget), m_userBudget(userBudget)
{
}

void DownloadConnectionLimits::adopt(const QString &id, qint64 perUser, qint64 perLink)
{
    m_userBudget = perUser;
    m_perLink.insert(id, perLink);
}

std::optional<qint64> DownloadConnectionLimits::perLink(const QString &id) const
{
    const auto found = m_perLink.constFind(id);
    if (found == m_perLink.constEnd())
        return std::nullopt;
    return *found;
}

qint64 DownloadConnectionLimits::forTask(const QString &id) const
{
    const qint64 link = m_perLink.value(id, kDefaultLinkLimit);
    // With 4 in the settings, an unknown link gives min(4, 2) = 2, and a link limit of 0 gives 1.
    return std::clamp(std::min(m_connections, link), kMinConnections, kMaxConnections);
}

void DownloadConnectionLimits::clear()
{
    m_perLink.clear();
    m_userBudget = m_defaultUserBudget;
}

} // namespace czk

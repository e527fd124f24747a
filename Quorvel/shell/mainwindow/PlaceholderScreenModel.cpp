/*
 * Stands in for a screen's load cycle: a load only stamps the clock's time and counts itself, and
 * staleness is measured from that stamp.
 */
#include "Quorvel/shell/mainwindow/PlaceholderScreenModel.h"

namespace quorvel {

PlaceholderScreenModel::PlaceholderScreenModel(QString title, std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_title(std::move(title))
{
}

QCoro::Task<void> PlaceholderScreenModel::reload()
{
    // Nothing to fetch yet: the load completes at once.
    m_didLoad = true;
    m_lastLoadedAt = m_clock->now();
    ++m_loadCount;
    emit loadStateChanged();
    co_return;
}

bool PlaceholderScreenModel::isStale() const
{
    // A model that has not loaded is not stale, so a refresh never makes the first load.
    if (!m_didLoad || m_isLoading || !m_lastLoadedAt)
        return false;
    // Strictly more: at exactly 2,700,000 ms the content still counts as fresh.
    return m_lastLoadedAt->msecsTo(m_clock->now()) > qint64(kStaleAge * 1000);
}

QCoro::Task<void> PlaceholderScreenModel::refreshWhenStale()
{
    if (isStale())
        co_await reload();
}

} // namespace quorvel

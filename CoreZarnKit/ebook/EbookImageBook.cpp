#include "CoreZarnKit/ebook/EbookImageBook.h"

#include "CoreZarnKit/ebook/EbookParsing.h"
#include "platform/log/LogCaught.h"

#include <algorithm>

namespace czk {

EbookImageBook::EbookImageBook(QString title, QStringList names, ZipArchive archive, std::shared_ptr<PreviewAssetLease> lease)
    : m_title(std::move(title)), m_names(std::move(names)), m_archive(std::move(archive)), m_lease(std::move(lease))
{
}

std::optional<QByteArray> EbookImageBook::pageData(qint64 index) const
{
    if (index < 0 || index >= m_names.size())
        return std::nullopt;
    {
        std::lock_guard lock(m_cacheLock);
        if (const auto found = m_cache.find(index); found != m_cache.end())
            return found->second;
    }
    QByteArray bytes;
    try {
        // Each page may inflate to what the whole book may: a page that claims more is refused
        // before it is read.
        ZipArchive::Budget budget(EbookParsing::expansionBudget(m_archive.size()));
        bytes = m_archive.data(m_names[index], &budget);
    } catch (...) {
        platform::logCaught("EbookImageBook：读取一页");
        return std::nullopt;
    }
    if (bytes.isEmpty())
        return std::nullopt;
    std::lock_guard lock(m_cacheLock);
    m_cache[index] = bytes;
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), index), m_recent.end());
    m_recent.push_back(index);
    while (qsizetype(m_recent.size()) > kCachedPages) {
        m_cache.erase(m_recent.front());
        m_recent.pop_front();
    }
    return bytes;
}

QList<qint64> EbookImageBook::recentPages() const
{
    std::lock_guard lock(m_cacheLock);
    return QList<qint64>(m_recent.begin(), m_recent.end());
}

} // namespace czk

/*
 * Serves comic pages from the archive by index and keeps the latest loads in a small cache. A page
 * request looks in the cache under the lock, reads the archive without it, then takes it again to
 * store the bytes. The map, the load order and the byte total change together, through one helper
 * for removal.
 */
#include "CoreZarnKit/ebook/EbookImageBook.h"

#include "CoreZarnKit/ebook/EbookParseError.h"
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
        // The lock ends with this block, so a slow read does not hold up other threads; two of
        // them may therefore read the same page at once.
        std::lock_guard lock(m_cacheLock);
        if (const auto found = m_cache.find(index); found != m_cache.end())
            return found->second;
    }
    QByteArray bytes;
    try {
        // A page that declares more than a page may take is refused before a byte of it is
        // read; one that declares no size stops inflating at the limit.
        const QString &name = m_names[index];
        if (isTooLarge(index))
            throw EbookParseError::corrupted(QStringLiteral("图片文件过大：") + name);
        ZipArchive::Budget budget(kMaxPageBytes);
        bytes = m_archive.data(name, &budget);
    } catch (...) {
        platform::logCaught("EbookImageBook：读取一页");
        return std::nullopt;
    }
    if (bytes.isEmpty())
        return std::nullopt;
    std::lock_guard lock(m_cacheLock);
    // Another thread may have stored this page meanwhile; dropping it first keeps its bytes from
    // being counted twice and its index from being listed twice.
    dropLocked(index);
    m_cache[index] = bytes;
    m_cachedBytes += bytes.size();
    m_recent.push_back(index);
    // With pages 0 to 4 cached, loading page 7 makes six and drops page 0, the oldest load.
    while (qsizetype(m_recent.size()) > kCachedPages)
        dropLocked(m_recent.front());
    return bytes;
}

std::optional<QByteArray> EbookImageBook::pageHead(qint64 index, qint64 bytes) const
{
    if (index < 0 || index >= m_names.size() || isTooLarge(index))
        return std::nullopt;
    try {
        QByteArray head = m_archive.head(m_names[index], bytes);
        return head.isEmpty() ? std::nullopt : std::optional(std::move(head));
    } catch (...) {
        platform::logCaught("EbookImageBook：读取一页的开头");
        return std::nullopt;
    }
}

bool EbookImageBook::isTooLarge(qint64 index) const
{
    // An undeclared size counts as 0 and passes here, as does exactly 64 MiB; the budget in
    // pageData() limits the actual read.
    return index >= 0 && index < m_names.size() && m_archive.declaredSize(m_names[index]).value_or(0) > kMaxPageBytes;
}

// The caller must already hold m_cacheLock, which is not recursive. The index is passed by value
// because callers give m_recent.front(), an element this call erases. A page that is not cached
// changes nothing.
void EbookImageBook::dropLocked(qint64 index) const
{
    if (const auto found = m_cache.find(index); found != m_cache.end()) {
        m_cachedBytes -= found->second.size();
        m_cache.erase(found);
    }
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), index), m_recent.end());
}

qint64 EbookImageBook::cachedBytes() const
{
    std::lock_guard lock(m_cacheLock);
    return m_cachedBytes;
}

void EbookImageBook::forget(qint64 index) const
{
    std::lock_guard lock(m_cacheLock);
    dropLocked(index);
}

void EbookImageBook::keepWithin(qint64 bytes) const
{
    std::lock_guard lock(m_cacheLock);
    // With 0 bytes allowed, this drops pages until the total reaches zero.
    while (m_cachedBytes > bytes && !m_recent.empty())
        dropLocked(m_recent.front());
}

QList<qint64> EbookImageBook::recentPages() const
{
    std::lock_guard lock(m_cacheLock);
    return QList<qint64>(m_recent.begin(), m_recent.end());
}

} // namespace czk

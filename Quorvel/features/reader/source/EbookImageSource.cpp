#include "Quorvel/features/reader/source/EbookImageSource.h"

#include "CoreZarnKit/ebook/EbookImageBook.h"
#include "Quorvel/features/reader/EbookPictureDecoding.h"
#include "Quorvel/features/reader/EbookReaderModel.h"

#include <limits>

namespace quorvel {

EbookImageSource::EbookImageSource(std::shared_ptr<czk::EbookImageBook> book, qint64 budget)
    : m_book(std::move(book)), m_budget(budget)
{
}

std::optional<QImage> EbookImageSource::image(qint64 page, QSize bound)
{
    if (auto found = m_cache.find(page); found != m_cache.end())
        return found->second.image;
    if (page < 0 || page >= m_book->pageCount() || m_failures.count(page))
        return std::nullopt;
    // Never larger than a page is drawn: the screen's size, or a strip's width alone (it is
    // shown at the reading area's width and moved through).
    const auto target = [bound](QSize original) {
        if (original.height() >= 2 * original.width())
            return reducedToFit(original, QSize(bound.width(), std::numeric_limits<int>::max()));
        return reducedToFit(original, bound);
    };
    // A page its file's head already refuses (no picture, or one too large) is not read whole.
    const std::optional<QByteArray> head = m_book->pageHead(page, kPictureHeadBytes);
    const EbookPicture::Failure refused = head ? headFailure(*head, target, EbookReaderModel::kMaxPageImageBytes)
                                               : EbookPicture::Failure::unreadable;
    std::optional<QByteArray> bytes = refused == EbookPicture::Failure::none ? m_book->pageData(page) : std::nullopt;
    if (!bytes) {
        m_failures[page] = refused == EbookPicture::Failure::tooLarge || m_book->isTooLarge(page);
        return std::nullopt;
    }
    EbookPicture decoded = decodeEbookPicture(*bytes, target, EbookReaderModel::kMaxPageImageBytes);
    bytes.reset();
    if (decoded.image.isNull()) {
        // Nothing of a page that cannot be shown stays, its file in the book neither.
        m_book->forget(page);
        m_failures[page] = decoded.failure == EbookPicture::Failure::tooLarge;
        return std::nullopt;
    }
    m_cache[page] = CachedPage{decoded.image, decoded.original};
    if (qsizetype(m_cache.size()) >= EbookReaderModel::kImageCacheTrigger) {
        std::erase_if(m_cache, [page](const auto &entry) { return std::abs(entry.first - page) > EbookReaderModel::kImageCacheReach; });
    }
    // Within the byte budget, which the pages' files the book keeps share: the pictures of the
    // pages farthest from this one go first, those behind it before those ahead at the same
    // distance, this one stays; the files take what the pictures leave.
    qint64 bytesKept = decodedBytes();
    while (bytesKept > m_budget && m_cache.size() > 1) {
        auto farthest = m_cache.end();
        for (auto entry = m_cache.begin(); entry != m_cache.end(); ++entry) {
            if (entry->first != page && (farthest == m_cache.end() || std::abs(entry->first - page) > std::abs(farthest->first - page)))
                farthest = entry;
        }
        bytesKept -= farthest->second.image.sizeInBytes();
        m_cache.erase(farthest);
    }
    m_book->keepWithin(std::max<qint64>(0, m_budget - bytesKept));
    return decoded.image;
}

std::optional<QSize> EbookImageSource::originalSize(qint64 page) const
{
    const auto found = m_cache.find(page);
    return found != m_cache.end() ? std::optional(found->second.original) : std::nullopt;
}

QString EbookImageSource::failureText(qint64 page, QSize bound)
{
    if (page < 0 || page >= m_book->pageCount() || image(page, bound))
        return {};
    const auto failure = m_failures.find(page);
    return failure != m_failures.end() && failure->second ? QStringLiteral("此页图片过大，无法显示") : QStringLiteral("此页图片无法读取");
}

QList<qint64> EbookImageSource::cachedPages() const
{
    QList<qint64> pages;
    for (const auto &entry : m_cache)
        pages.append(entry.first);
    return pages;
}

qint64 EbookImageSource::cachedBytes() const
{
    return decodedBytes() + m_book->cachedBytes();
}

qint64 EbookImageSource::decodedBytes() const
{
    qint64 bytes = 0;
    for (const auto &entry : m_cache)
        bytes += entry.second.image.sizeInBytes();
    return bytes;
}

void EbookImageSource::clearCache()
{
    m_cache.clear();
    m_failures.clear();
}

qint64 EbookImageSource::pageCount(qint64) const
{
    return std::max<qint64>(1, m_book->pageCount());
}

std::optional<czk::LocatorScope> EbookImageSource::scope(qint64, qint64 page) const
{
    return czk::LocatorScope::imagePage(page);
}

std::optional<QString> EbookImageSource::title() const
{
    return m_book->title();
}

} // namespace quorvel

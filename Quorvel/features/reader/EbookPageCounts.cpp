/*
 * Turns per-chapter page counts, exact or estimated, into book-wide page numbers and back. Both
 * directions add up estimatedPages over the chapters in order, so a number and the place found
 * from it agree only while the counts stay unchanged.
 */
#include "Quorvel/features/reader/EbookPageCounts.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

qint64 EbookPageCounts::averageLaidOutPageCount() const
{
    if (laidOutPages.isEmpty())
        return 1;
    qint64 sum = 0;
    for (qint64 pages : laidOutPages)
        sum += pages;
    return std::max<qint64>(sum / laidOutPages.size(), 1);
}

qint64 EbookPageCounts::estimatedPages(qint64 chapter) const
{
    if (const auto it = laidOutPages.constFind(chapter); it != laidOutPages.cend())
        return *it;
    if (const auto it = measuredPages.constFind(chapter); it != measuredPages.cend())
        return *it;
    // Rounded up, so 2,500 characters at 1,000 a page make 3 pages. The inner floor prevents
    // division by zero; the outer one gives an empty chapter a page.
    if (const auto it = characterCounts.constFind(chapter); it != characterCounts.cend())
        return std::max<qint64>(qint64(std::ceil(double(*it) / std::max(charactersPerPage, 1.0))), 1);
    return averageLaidOutPageCount();
}

std::pair<qint64, qint64> EbookPageCounts::bookProgress(qint64 chapter, qint64 pageInChapter) const
{
    qint64 total = 0;
    qint64 before = 0;
    for (qint64 i = 0; i < chapterCount; ++i) {
        if (i == chapter)
            before = total;
        total += estimatedPages(i);
    }
    total = std::max<qint64>(total, 1);
    // With chapters of 10, 5 and 20 pages, page index 2 of chapter 1 gives 10 + 2 + 1 = 13 of 35.
    return {std::clamp<qint64>(before + pageInChapter + 1, 1, total), total};
}

std::pair<qint64, qint64> EbookPageCounts::placeAtFraction(double fraction) const
{
    const qint64 total = bookProgress(0, 0).second;
    const qint64 target = std::clamp<qint64>(qint64(std::round(double(total) * fraction)), 1, total);
    qint64 sum = 0;
    for (qint64 i = 0; i < chapterCount; ++i) {
        const qint64 pages = estimatedPages(i);
        // With those 35 pages, a fraction of 0.4 targets page 14, reached in chapter 1 at index 14
        // - 10 - 1 = 3.
        if (sum + pages >= target)
            return {i, std::max<qint64>(target - sum - 1, 0)};
        sum += pages;
    }
    const qint64 last = std::max<qint64>(chapterCount - 1, 0);
    return {last, std::max<qint64>(estimatedPages(last) - 1, 0)};
}

} // namespace quorvel

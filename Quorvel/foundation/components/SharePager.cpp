/*
 * Works out which entries a pager row shows and which page a typed jump means. pageItems() mixes
 * page numbers with the markers kEllipsis and kJumpField, which cannot clash with pages because
 * those start at 1. All of it is computed from the arguments alone.
 */
#include "Quorvel/foundation/components/SharePager.h"

#include <algorithm>

namespace quorvel {

QList<int> SharePager::pageItems(int currentPage, int totalPages)
{
    if (totalPages < 2)
        return {};
    if (totalPages <= 7) {
        QList<int> pages;
        for (int page = 1; page <= totalPages; ++page)
            pages << page;
        return pages;
    }
    const int last = totalPages;
    // Of 20 pages, page 3 gives 1 2 3 4 … jump 20, page 10 gives 1 … 9 10 11 … jump 20, and page
    // 18 gives 1 … 17 18 19 jump 20.
    if (currentPage <= 3)
        return {1, 2, 3, 4, kEllipsis, kJumpField, last};
    if (currentPage < last - 2)
        return {1, kEllipsis, currentPage - 1, currentPage, currentPage + 1, kEllipsis, kJumpField, last};
    return {1, kEllipsis, last - 3, last - 2, last - 1, kJumpField, last};
}

QVariantList SharePager::items(int currentPage, int totalPages)
{
    QVariantList list;
    for (int item : pageItems(currentPage, totalPages))
        list << item;
    return list;
}

int SharePager::typedPage(const QString &text)
{
    bool ok = false;
    const int page = text.trimmed().toInt(&ok);
    // Text that is no number or overflows int gives 0, as do zero and negative numbers.
    return ok && page > 0 ? page : 0;
}

QString SharePager::jumpText(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        // Seven digits are at most 9999999, which fits an int.
        if (digits.size() == kJumpDigits)
            break;
    }
    return digits;
}

int SharePager::jumpTarget(const QString &text, int totalPages)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int typed = text.toInt(&ok);
    if (!ok)
        return 0;
    // The inner maximum keeps the upper bound at 1 when there are no pages. Of 20 pages, "0" leads
    // to 1 and "50" to 20.
    return std::min(std::max(typed, 1), std::max(totalPages, 1));
}

} // namespace quorvel

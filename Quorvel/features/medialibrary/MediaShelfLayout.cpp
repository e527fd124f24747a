/*
 * Does the arithmetic for cover grids and shelf rows, and remembers which artwork names exist in
 * the resources.
 */
#include "Quorvel/features/medialibrary/MediaShelfLayout.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace quorvel {

int shelfGridColumnCount(double width)
{
    // Written as a negation so that NaN, which fails every comparison, is caught along with zero
    // and negative widths.
    if (!(width > 0))
        return 5;
    // The last column has no gap after it, hence the 16 added back: 972 gives 996 / 166 = 6
    // columns, 1138 gives 7.
    const double x = (width - 40 + 16) / 166;
    // x stays far inside int for any width a window can have; larger values are 5 or more anyway.
    const int n = x >= 1e6 ? 1'000'000 : int(std::trunc(x));
    return n >= 6 ? n : 5;
}

double shelfCardWidth(double width, int columns)
{
    const int n = std::max(columns, 1);
    const double card = (width - 40 - 16.0 * (n - 1)) / n;
    return std::isnan(card) ? 80.0 : std::max(80.0, card);
}

int shelfPageBackward(int firstIndex, int perPage)
{
    return std::max(firstIndex - perPage, 0);
}

int shelfPageForward(int firstIndex, int perPage, int count)
{
    // With 10 cards, 4 to a page, going on from 4 gives min(8, 6) = 6.
    return std::min(firstIndex + perPage, std::max(count - perPage, 0));
}

bool shelfRowOverflows(int count, double cardWidth, double rowWidth)
{
    return count > 0 && count * cardWidth + (count - 1) * 16.0 > rowWidth + 2;
}

bool MediaLayout::hasArtwork(const QString &name)
{
    static QHash<QString, bool> known;
    const auto found = known.constFind(name);
    if (found != known.constEnd())
        return *found;
    const bool exists = QFile::exists(QStringLiteral(":/images/") + name + QStringLiteral(".svg"));
    // Misses are stored too, so an absent name costs one lookup.
    known.insert(name, exists);
    return exists;
}

} // namespace quorvel

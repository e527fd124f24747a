#include "CoreZarnKit/files/MarqueeSelection.h"

#include "CoreZarnKit/support/FlexibleScalars.h"

#include <cmath>
#include <optional>

namespace czk::MarqueeSelection {

QRectF rect(QPointF from, QPointF to)
{
    return QRectF(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::abs(from.x() - to.x()),
                  std::abs(from.y() - to.y()));
}

MarqueeListResult listResult(const QStringList &ids, const QSet<QString> &base, double rowHeight, const QRectF &r)
{
    MarqueeListResult result{base, {}};
    const double minY = std::min(r.top(), r.bottom());
    const double maxY = std::max(r.top(), r.bottom());
    if (ids.isEmpty() || !(rowHeight > 0) || !(maxY > 0))
        return result;
    // Row indices; nothing when not finite or beyond the 64-bit range.
    const auto first = truncatedToInt64(std::floor(minY / rowHeight));
    const auto last = truncatedToInt64(std::floor((maxY - 0.01) / rowHeight));
    if (!first || !last)
        return result;
    const qint64 lower = std::max<qint64>(*first, 0);
    const qint64 upper = std::min<qint64>(*last, ids.size() - 1);
    if (upper < lower)
        return result;
    for (qint64 i = lower; i <= upper; ++i)
        result.selection.insert(ids[i]);
    result.hitRange = {lower, upper + 1};
    return result;
}

MarqueeGridResult gridResult(const QHash<QString, QRectF> &frames, const QSet<QString> &currentIDs,
                             const QSet<QString> &base, const QRectF &r)
{
    MarqueeGridResult result{base, {}};
    if (currentIDs.isEmpty())
        return result;
    const QRectF marquee = r.normalized();
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        if (!currentIDs.contains(it.key()))
            continue;
        const QRectF frame = it.value().normalized();
        const bool overlaps = frame.left() < marquee.right() && marquee.left() < frame.right()
                              && frame.top() < marquee.bottom() && marquee.top() < frame.bottom();
        if (overlaps)
            result.hitIDs.insert(it.key());
    }
    result.selection.unite(result.hitIDs);
    return result;
}

} // namespace czk::MarqueeSelection

/*
 * Splits the operations in one pass into a shown prefix and an overflow tail, both in their given
 * order.
 */
#include "Quorvel/features/files/screen/SelectionBarFit.h"

#include "CoreZarnKit/support/Graphemes.h"

#include <algorithm>

namespace quorvel {

SelectionBarFit fitSelectionBarOps(const QList<SelOp> &ops, double width, double reserve)
{
    const double available = std::max(0.0, width - (reserve + kSelectionBarFixedWidth));
    SelectionBarFit fit;
    double sum = 0;
    qsizetype index = 0;
    for (; index < ops.size(); ++index) {
        // With width 500 and no reserve, 175 is available: two-character titles cost 76 each, so
        // two fit (152) and the third (228) overflows.
        sum += double(czk::graphemeCount(ops[index].title)) * 14 + 44 + 4;
        if (sum > available)
            break;
        fit.shown << ops[index];
    }
    fit.overflow = ops.mid(index);
    return fit;
}

} // namespace quorvel

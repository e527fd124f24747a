/*
 * Recomputes the wanted height after each changed input and publishes it only when it leaves the
 * dead band around the last published height.
 */
#include "Quorvel/foundation/components/AutoGrowHeight.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

AutoGrowHeight::AutoGrowHeight(QObject *parent) : QObject(parent) {}

double AutoGrowHeight::wanted(double used, double minHeight, double maxHeight)
{
    // The upper bound is applied last and wins if the bounds cross. With bounds 107 and 392, used
    // 50 gives 107, 200 gives 216 and 500 gives 392.
    return std::min(maxHeight, std::max(minHeight, used + kVerticalInsets));
}

void AutoGrowHeight::setMinHeight(double value)
{
    if (!setIfChanged(m_minHeight, value))
        return;
    emit inputsChanged();
    recalc();
}

void AutoGrowHeight::setMaxHeight(double value)
{
    if (!setIfChanged(m_maxHeight, value))
        return;
    emit inputsChanged();
    recalc();
}

void AutoGrowHeight::setUsedHeight(double value)
{
    if (!setIfChanged(m_usedHeight, value))
        return;
    emit inputsChanged();
    recalc();
}

void AutoGrowHeight::recalc()
{
    const double next = wanted(m_usedHeight, m_minHeight, m_maxHeight);
    // Measured from the published height, so small steps add up: from 107, 107.4 is held back but
    // 107.6 goes out.
    if (std::abs(next - m_height) <= kDeadBand)
        return;
    m_height = next;
    emit heightChanged();
}

} // namespace quorvel

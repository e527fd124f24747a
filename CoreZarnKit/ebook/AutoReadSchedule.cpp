#include "CoreZarnKit/ebook/AutoReadSchedule.h"

namespace czk {

QList<double> AutoReadSchedule::durations(const QList<TextRange> &ranges, double total, double minimum)
{
    const qsizetype n = ranges.size();
    QList<double> result;
    if (n == 0)
        return result;
    if (total <= 0)
        return QList<double>(n, 0.0);
    if (total <= double(n) * minimum)
        return QList<double>(n, total / double(n));
    double weightSum = 0;
    QList<double> weights;
    for (const TextRange &range : ranges) {
        const double weight = range.length < 2 ? 1.0 : double(range.length);
        weights.append(weight);
        weightSum += weight;
    }
    const double spare = total - double(n) * minimum;
    double sum = 0;
    for (const double weight : weights) {
        const double duration = weight / weightSum * spare + minimum;
        result.append(duration);
        sum += duration;
    }
    result.last() += total - sum;
    return result;
}

} // namespace czk

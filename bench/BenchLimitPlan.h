#pragma once

// The speed-limit plan of the limit benchmarks (bench_download under download_limit_bench.sh,
// bench_upload_limit under upload_limit_bench.sh): the changes and pauses read from the
// environment, and the bytes moved in the 2 s from chosen moments, for the scripts to set beside
// what the plan allows (bench/limit_plan.py).

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace bench {

// (seconds, value) pairs of an environment variable "seconds:value,...".
inline QList<std::pair<double, qint64>> plannedSteps(const char *variable)
{
    QList<std::pair<double, qint64>> steps;
    for (const QString &step : qEnvironmentVariable(variable).split(u',', Qt::SkipEmptyParts))
        steps.append({step.section(u':', 0, 0).toDouble(), step.section(u':', 1, 1).toLongLong()});
    return steps;
}

// "<from>:<to>:<bytes>;..." for each start: the bytes moved between the last look at or before
// it and the first look at or after 2 s later (`looks`: seconds and the bytes moved by then, in
// time order). A stretch the looks do not reach past is left out.
inline QString limitWindows(const std::vector<std::pair<double, long long>> &looks, const QList<double> &starts)
{
    QStringList windows;
    for (const double from : starts) {
        std::pair<double, long long> first{0, 0};
        for (const auto &look : looks) {
            if (look.first <= from)
                first = look;
        }
        for (const auto &look : looks) {
            if (look.first >= from + 2) {
                windows << QStringLiteral("%1:%2:%3").arg(first.first, 0, 'f', 3).arg(look.first, 0, 'f', 3).arg(look.second - first.second);
                break;
            }
        }
    }
    return windows.join(u';');
}

} // namespace bench

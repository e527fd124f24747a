/*
 * Keeps a short list of samples per id and divides the bytes gained since the oldest one by the
 * time between. Each update() first drops ids missing from the totals, then adds a sample, trims
 * the list to the window and computes the speed.
 */
#include "CoreZarnKit/transfer/SpeedTracker.h"

#include "platform/numeric/SaturatingCast.h"

namespace czk {

namespace {

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

// Bytes per second from the first sample to `bytes` over `seconds`; nothing when no time
// has passed.
std::optional<qint64> speedSince(const SpeedTracker::Sample &first, qint64 bytes, double seconds)
{
    if (!(seconds > 0))
        return std::nullopt;
    // The saturating conversion keeps a huge rate over a tiny span within qint64.
    return platform::saturatingToInt64(double(bytes - first.bytes) / seconds);
}

} // namespace

std::map<QString, qint64> SpeedTracker::update(const std::map<QString, qint64> &totals, const QDateTime &now)
{
    for (auto it = history.begin(); it != history.end();) {
        if (totals.count(it->first))
            ++it;
        else
            it = history.erase(it);
    }
    std::map<QString, qint64> speeds;
    for (const auto &[id, bytes] : totals) {
        QList<Sample> &samples = history[id];
        if (!samples.isEmpty()) {
            const Sample &last = samples.last();
            if (bytes < last.bytes) {
                // The new count becomes the only sample below, so this id has no speed until the
                // next update.
                samples.clear();
            } else if (last.time >= now) {
                // The clock has not moved past the last sample. No sample is added, which keeps
                // times strictly rising; the speed uses the new byte count over the span already
                // recorded.
                if (samples.size() >= 2) {
                    if (auto speed = speedSince(samples.first(), bytes, secondsBetween(samples.first().time, last.time)))
                        speeds[id] = *speed;
                }
                continue;
            }
        }
        // With a window of 4 and samples at seconds 0 to 5, the one at 0 goes (5 > 4) and the one
        // at 1 stays (4 is not above 4).
        samples.append(Sample{now, bytes});
        while (samples.size() > 2 && secondsBetween(samples.first().time, now) > m_window)
            samples.removeFirst();
        if (samples.size() >= 2) {
            if (auto speed = speedSince(samples.first(), bytes, secondsBetween(samples.first().time, now)))
                speeds[id] = *speed;
        }
    }
    return speeds;
}

void SpeedTracker::forget(const QStringList &ids)
{
    for (const QString &id : ids)
        history.erase(id);
}

void SpeedTracker::reset()
{
    history.clear();
}

} // namespace czk

/* Finding the cue of a moment among an external subtitle's cues, which are kept in time
 * order. */
#ifndef FFCORE_EXTERNAL_FFCUETIMELINE_H
#define FFCORE_EXTERNAL_FFCUETIMELINE_H

#include <cstddef>
#include <cstdint>
#include <vector>

/* The index of the last cue whose time_ms is at or before `time_ms`, or -1 when every cue
 * is later (or there is none). */
template<typename Cue>
int ffcore_cue_at(const std::vector<Cue> &cues, int64_t time_ms)
{
    int lo = 0, hi = static_cast<int>(cues.size()) - 1, index = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (cues[static_cast<std::size_t>(mid)].time_ms <= time_ms) {
            index = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return index;
}

#endif

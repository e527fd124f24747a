/*
 * Plans a download as consecutive byte blocks from its arguments alone, keeping no state between
 * calls. nextBlock finds where the existing segments end, takes a length from blockSize and
 * returns a segment that starts there, while tailSplit works on blocks already running and names
 * the one to halve. Segment ends are inclusive, which is why lengths and next positions carry a +
 * 1.
 */
#include "CoreZarnKit/download/DownloadBlockPlanner.h"

#include "platform/numeric/SaturatingCast.h"

#include <algorithm>

namespace czk {

namespace {

bool isEmpty(const DownloadSegment &segment)
{
    return segment.end < segment.start;
}

// The highest end decides, whatever the order of the list, so a gap between segments counts as
// covered. No segments give 0.
qint64 coveredEnd(const QList<DownloadSegment> &segments)
{
    qint64 covered = 0;
    for (const auto &segment : segments) {
        if (!isEmpty(segment))
            covered = std::max(covered, segment.end + 1);
    }
    return covered;
}

} // namespace

qint64 DownloadBlockPlanner::plannedEnd(const QList<DownloadSegment> &segments, qint64 totalBytes)
{
    return std::min(coveredEnd(segments), totalBytes);
}

qint64 DownloadBlockPlanner::blockSize(qint64 remaining, std::optional<qint64> speed, qint64 existingBlocks)
{
    if (remaining < 1)
        return 0;
    qint64 base = unknownSpeedBlockSize;
    // A speed below 1 counts as unknown. The clamp bounds the speed-derived size: 500,000 bytes
    // per second give 2,000,000, raised to minBlockSize.
    if (speed && *speed >= 1) {
        const qint64 derived = platform::saturatingToInt64(secondsPerBlock * static_cast<double>(*speed));
        base = std::clamp(derived, minBlockSize, maxBlockSize);
    }
    // At least one slot, so that the division below stays defined once maxBlocks is reached.
    const qint64 freeSlots = std::max<qint64>(maxBlocks - existingBlocks, 1);
    // Rounded up so that the free slots can hold the remainder. This floor may exceed
    // maxBlockSize: 1 TiB over 1024 slots needs 1 GiB blocks.
    const qint64 size = std::max(base, remaining / freeSlots + (remaining % freeSlots != 0 ? 1 : 0));
    // Avoids a short last block: with 60 MiB left and a size of 32 MiB, one 60 MiB block is
    // planned. Halving the remainder cannot overflow, as doubling the size could.
    if (remaining / 2 < size)
        return remaining;
    return size;
}

std::optional<DownloadSegment> DownloadBlockPlanner::nextBlock(const QList<DownloadSegment> &segments,
                                                               qint64 totalBytes, std::optional<qint64> speed,
                                                               qint64 connections)
{
    if (totalBytes <= 0 || segments.size() >= maxBlocks)
        return std::nullopt;
    const qint64 covered = coveredEnd(segments);
    if (covered >= totalBytes)
        return std::nullopt;
    qint64 size = blockSize(totalBytes - covered, speed, segments.size());
    const bool speedKnown = speed && *speed >= 1;
    if (!speedKnown && connections > 1 && totalBytes >= tailSplitMinRemaining) {
        // Taken from the whole file, not the remainder, so successive calls cut equal shares: 100
        // MiB over 4 connections gives 25 MiB each.
        const qint64 share = totalBytes / connections + (totalBytes % connections != 0 ? 1 : 0);
        if (share < unknownSpeedBlockSize)
            size = std::min(share, totalBytes - covered);
    }
    if (size <= 0)
        return std::nullopt;
    // One above the highest index rather than the list's size, so that it stays unique when
    // indexes have gaps.
    qint64 index = 0;
    if (!segments.isEmpty()) {
        const auto largest = std::max_element(segments.cbegin(), segments.cend(),
                                              [](const auto &a, const auto &b) { return a.index < b.index; });
        index = largest->index + 1;
    }
    return DownloadSegment{index, covered, std::min(covered + size, totalBytes) - 1, 0};
}

std::optional<DownloadBlockPlanner::Split> DownloadBlockPlanner::tailSplit(const QList<Candidate> &candidates,
                                                                           const std::map<qint64, qint64> &salvageCounts,
                                                                           std::optional<qint64> speed, double latency)
{
    // Stays empty without a speed and a latency, leaving tailSplitMinRemaining as the only limit.
    // 10,000,000 bytes per second at 0.5 s give 10,000,000 bytes.
    std::optional<qint64> threshold;
    if (speed && *speed > 0 && latency > 0)
        threshold = platform::saturatingToInt64(static_cast<double>(*speed) * latency
                                                     * static_cast<double>(tailSplitLatencyFactor));
    std::optional<Split> best;
    qint64 bestRemaining = 0;
    for (const auto &candidate : candidates) {
        const DownloadSegment &segment = candidate.segment;
        if (isEmpty(segment))
            continue;
        // A segment counted twice or more is passed over; one without an entry may be cut.
        if (auto count = salvageCounts.find(segment.index); count != salvageCounts.end() && count->second > 1)
            continue;
        // The next byte to arrive. For bytes 0 to 99 with 40 received, the position is 40, 60
        // bytes remain and the cut falls at 70.
        const qint64 position = segment.start + candidate.received;
        const qint64 remaining = segment.end - position + 1;
        if (remaining <= tailSplitMinRemaining)
            continue;
        if (threshold && remaining <= *threshold)
            continue;
        if (!best || remaining > bestRemaining) {
            best = Split{segment.index, position + remaining / 2};
            bestRemaining = remaining;
        }
    }
    return best;
}

} // namespace czk

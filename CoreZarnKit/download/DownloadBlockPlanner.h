#pragma once

#include "CoreZarnKit/download/DownloadSegment.h"

#include <QList>

#include <map>
#include <optional>

namespace czk {

// How a download is cut into blocks: one block at a time as connections free up, sized after
// the measured speed, and near the end the largest remaining block cut in half for an idle
// connection. Pure functions. A segment whose end lies before its start is empty here.
struct DownloadBlockPlanner {
    static constexpr qint64 minBlockSize = 4'194'304;
    static constexpr qint64 maxBlockSize = 268'435'456;
    static constexpr qint64 unknownSpeedBlockSize = 33'554'432;
    static constexpr qint64 maxBlocks = 1024;
    static constexpr double secondsPerBlock = 4.0;
    static constexpr qint64 tailSplitMinRemaining = 8'388'608;
    // A block is cut only when more remains than the speed moves in this many response times.
    static constexpr qint64 tailSplitLatencyFactor = 2;

    struct Candidate {
        DownloadSegment segment;
        // The segment's live received count.
        qint64 received = 0;
    };
    struct Split {
        qint64 segmentIndex = 0;
        qint64 offset = 0;
        bool operator==(const Split &) const = default;
    };

    // One past the last planned byte, at most totalBytes.
    static qint64 plannedEnd(const QList<DownloadSegment> &segments, qint64 totalBytes);
    // The size of the next block: speed-derived (32 MiB while the speed is unknown), never so
    // small that the plan would need more than maxBlocks blocks, and the whole remainder when
    // less than two blocks remain.
    static qint64 blockSize(qint64 remaining, std::optional<qint64> speed, qint64 existingBlocks);
    // The block that extends the plan; nothing when the plan covers the file or has
    // maxBlocks blocks, or the size is unknown. While the speed is unknown, a file of at least
    // tailSplitMinRemaining bytes whose share per connection (of `connections`) is below
    // unknownSpeedBlockSize is cut into those shares, so that every connection has a ranged
    // block from the start rather than one whole-file block on one connection.
    static std::optional<DownloadSegment> nextBlock(const QList<DownloadSegment> &segments, qint64 totalBytes,
                                                    std::optional<qint64> speed, qint64 connections = 1);
    // The running block with the most bytes left that is worth cutting, and the offset at the
    // middle of its remainder. `speed` in bytes per second, `latency` in seconds.
    static std::optional<Split> tailSplit(const QList<Candidate> &candidates,
                                          const std::map<qint64, qint64> &salvageCounts, std::optional<qint64> speed,
                                          double latency);
};

} // namespace czk

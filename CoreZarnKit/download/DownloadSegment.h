#pragma once

#include <QtGlobal>

#include <nlohmann/json.hpp>

namespace czk {

// One byte range of a multi-connection download.
struct DownloadSegment {
    // Position in the task's list.
    qint64 index = 0;
    // First byte of the range.
    qint64 start = 0;
    // Last byte of the range, inclusive.
    qint64 end = 0;
    // Bytes of the range already written, counted from start.
    qint64 received = 0;

    bool operator==(const DownloadSegment &) const = default;

    // {"index", "start", "end", "received"}, all numbers, all required.
    nlohmann::json toJson() const;
    static DownloadSegment decode(const nlohmann::json &value);
};

} // namespace czk

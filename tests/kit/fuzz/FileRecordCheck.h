#pragma once

// The stored form of a file record keeps each instant as a double of seconds since 2001, which
// holds whole milliseconds only up to about 2^51 ms (some 70,000 years) from 1970; records with
// instants beyond that (a server may send any number up to 2^50 seconds) come back within a few
// milliseconds of what was written. Round trips are checked exactly within the range.

#include "CoreZarnKit/files/CachedFileList.h"
#include "CoreZarnKit/files/FileItem.h"

#include <cstdlib>

namespace recordfuzz {

inline bool storedExactly(const std::optional<QDateTime> &date)
{
    constexpr qint64 kExactMilliseconds = qint64(1) << 50;
    return !date || std::llabs(date->toMSecsSinceEpoch()) <= kExactMilliseconds;
}

inline bool storedExactly(const czk::FileItem &item)
{
    for (const auto *date : {&item.modifiedTime, &item.createTime, &item.updateTime, &item.openTime, &item.starTime}) {
        if (!storedExactly(*date))
            return false;
    }
    return true;
}

inline bool storedExactly(const czk::CachedFileList &page)
{
    for (const czk::FileItem &item : page.items) {
        if (!storedExactly(item))
            return false;
    }
    return storedExactly(std::optional<QDateTime>(page.savedAt));
}

} // namespace recordfuzz

#pragma once

#include <QtGlobal>

#include <optional>

namespace czk {

// The type filter of a listing; its number is what the listing calls send.
enum class FileTypeFilter { all = 0, document = 1, image = 2, audio = 3, video = 4, archive = 5, application = 6, book = 7 };

inline qint64 toRaw(FileTypeFilter filter) { return static_cast<qint64>(filter); }
inline std::optional<FileTypeFilter> fileTypeFilterFromRaw(qint64 number)
{
    if (number < 0 || number > 7)
        return std::nullopt;
    return static_cast<FileTypeFilter>(number);
}

} // namespace czk

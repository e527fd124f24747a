#pragma once

#include "CoreZarnKit/files/FileSort.h"

#include <QString>

#include <optional>

namespace czk {

// The remembered sort of one folder.
struct FolderSortPreference {
    FileSort sort;
    bool folderFirst = false;

    bool operator==(const FolderSortPreference &) const = default;

    // "<wire value>|<1 or 0 ascending>|<1 or 0 folders first>", for example "file_name|1|1".
    QString storedText() const;
    // Exactly three pieces and a known sort field; only "1" reads as true.
    static std::optional<FolderSortPreference> fromStoredText(const QString &text);
};

} // namespace czk

#pragma once

#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"

#include <QVariantList>

#include <array>
#include <optional>

namespace quorvel {

// The sort and type pills of the file lists' sort and filter panels (the file list's, the
// recycle bin's): labels are string-table keys, icons the pills' images.
namespace SortFilterOptions {

struct SortOption {
    const char *label;
    const char *icon;
    // None: the time the pane shows.
    std::optional<czk::FileSort::Field> field;
    bool ascending;
};
struct TypeOption {
    const char *label;
    const char *icon;
    czk::FileTypeFilter type;
};
const std::array<SortOption, 6> &sortOptionTable();
const std::array<TypeOption, 8> &typeOptionTable();
// The tables as the pills read them: [{label, icon}].
QVariantList sortOptionList();
QVariantList typeOptionList();

} // namespace SortFilterOptions

} // namespace quorvel

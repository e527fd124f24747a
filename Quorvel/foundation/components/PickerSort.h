#pragma once

#include "CoreZarnKit/files/FileSort.h"

namespace quorvel {

// The six orders the file pickers' sort panels offer, in the panels' order; a picker's own
// `SortKey` enum lists them alike.
enum class PickerSortKey { nameAsc, dateNew, sizeBig, nameDesc, dateOld, sizeSmall };

// How the service lists a folder in that order; newest first unless named otherwise.
inline czk::FileSort pickerFileSort(PickerSortKey key)
{
    using Field = czk::FileSort::Field;
    switch (key) {
    case PickerSortKey::nameAsc:
        return {Field::name, true};
    case PickerSortKey::sizeBig:
        return {Field::size, false};
    case PickerSortKey::nameDesc:
        return {Field::name, false};
    case PickerSortKey::dateOld:
        return {Field::createTime, true};
    case PickerSortKey::sizeSmall:
        return {Field::size, true};
    case PickerSortKey::dateNew:
        break;
    }
    return {Field::createTime, false};
}

} // namespace quorvel

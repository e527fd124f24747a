#pragma once

#include "CoreZarnKit/files/FileSort.h"

#include <QString>

namespace quorvel {

// Which time a list's time column shows (the file list's and the folder picker's).
enum class ListTimeColumn { modified, created, opened };

// The sort field of the column's time.
czk::FileSort::Field timeColumnSortField(ListTimeColumn column);
// The column's heading, in the interface language.
QString timeColumnTitle(ListTimeColumn column);

} // namespace quorvel

#pragma once

#include <QString>

namespace czk {

// The one title clean-up of every parser: line breaks and tabs become blanks, runs of blanks
// collapse to one, leading and trailing blanks go. Other white space (no-break space,
// ideographic space) stays.
QString cleanTitle(const QString &title);

} // namespace czk

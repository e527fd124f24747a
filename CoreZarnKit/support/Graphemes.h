#pragma once

#include <QStringView>

namespace czk {

// The UTF-16 length of the first `count` user-perceived characters of the text (the whole
// text when it has fewer), so that cutting there never splits a character.
qsizetype graphemePrefixLength(QStringView text, qsizetype count);
// The number of user-perceived characters of the text.
qsizetype graphemeCount(QStringView text);

} // namespace czk

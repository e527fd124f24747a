#pragma once

#include <QStringView>

namespace czk {

// The UTF-16 length of the first `count` user-perceived characters of the text (the whole
// text when it has fewer), so that cutting there never splits a character.
qsizetype graphemePrefixLength(QStringView text, qsizetype count);

} // namespace czk

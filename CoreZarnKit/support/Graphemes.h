#pragma once

#include <QStringList>
#include <QStringView>

namespace czk {

// The UTF-16 length of the first `count` user-perceived characters of the text (the whole
// text when it has fewer), so that cutting there never splits a character.
qsizetype graphemePrefixLength(QStringView text, qsizetype count);
// The number of user-perceived characters of the text.
qsizetype graphemeCount(QStringView text);

// The user-perceived characters of the text, in order.
QStringList graphemeClusters(QStringView text);
// Whether the first scalar of a character has the Unicode Alphabetic property (ideographs
// included), or a numeric type.
bool startsWithAlphabetic(QStringView character);
bool startsWithNumeric(QStringView character);

} // namespace czk

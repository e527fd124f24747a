#pragma once

#include <QChar>
#include <QStringView>

namespace czk {

// Blanks as the program trims them: the Unicode space separators and the tab; line breaks are
// none.
bool isBlank(QChar c);

// The text without blanks at either end.
QStringView trimmedBlanks(QStringView text);
// The text without the characters `drop` picks at either end.
QStringView trimmedWhere(QStringView text, bool (*drop)(QChar));

} // namespace czk

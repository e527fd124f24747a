#pragma once

#include <QString>
#include <QStringView>

namespace czk {

// The text without the spaces, tabs and other Unicode space separators at its ends; line
// breaks (carriage returns included) stay.
QString trimmedOfSpaces(QStringView text);

} // namespace czk

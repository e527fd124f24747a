#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace quorvel {

// The colours a label can take, as its colour text; "#FFFFFF" is no colour.
const QStringList &labelColorValues();
// {value, fill, name} of each of labelColorValues (a fill that does not read is white; the name
// is what a screen reader calls the swatch).
QVariantList labelColorOptionRows();
// A label's name without blanks and tabs at either end (line breaks stay).
QString trimLabelBlanks(const QString &text);

} // namespace quorvel

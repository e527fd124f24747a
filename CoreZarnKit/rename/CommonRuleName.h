#pragma once

#include "CoreZarnKit/rename/RenameRule.h"

#include <QList>
#include <QString>

namespace czk {

// The name of a saved rule combination, as the service keeps it and as the dialog shows it.
// The dialog offers its rules' kind titles joined by "+" as the name, to which the user may add
// ("查找替换" and "file改doc"). Those titles are kinds, not words of the user: the stored name
// carries each as its kind's key (its Simplified Chinese title, the key of the string tables),
// and the shown name reads it in the interface language. Names saved before carry the titles in
// the language they were made in (any of the program's): they are read the same way.
//
// The titles recognised are those of the combination's own rules, at the start of the name,
// joined by "+"; the rest of the name is the user's and is left as it is.

// The name to store for what the user typed over the rules.
QString storedCommonRuleName(const QString &typed, const QList<RenameRule> &rules);
// The name to show in the interface language.
QString shownCommonRuleName(const QString &stored, const QList<RenameRule> &rules);

} // namespace czk

#pragma once

#include "CoreZarnKit/support/KeywordMatcher.h"

#include <QColor>
#include <QString>

namespace quorvel {

// A file name as rich text for a Text item (textFormat StyledText): tabs and line breaks removed,
// and, when the keyword trimmed of blanks is not empty, every case-insensitive occurrence of it
// in bold `highlight`; the rest takes the item's own style. Names and keywords are escaped.
// With `folding` caseAndDiacritics an occurrence may differ in accents too ("cafe" marks "Café").
QString highlightedNameText(const QString &name, const QString &keyword, const QColor &highlight,
                            czk::KeywordMatcher::Folding folding = czk::KeywordMatcher::Folding::caseOnly);

} // namespace quorvel

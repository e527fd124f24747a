#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

// How the media libraries' edit forms show and read back the values they store as keys of the
// string tables (countries, languages, extra-information values, tabs): the key is stored, its
// text in the interface language is shown. Main thread or any thread (lookups only).

// The key's text in the interface language; the key itself without an entry, "" for "".
QString localizedLabel(const QString &key);

// The key to store for a shown text: `current` when its label is exactly that text, else the
// first option whose label is, else the text as typed.
QString canonicalOption(const QString &label, const QString &current, const QStringList &options);

// The text with its diacritics removed (decomposed, non-spacing marks dropped, recomposed);
// case and everything else stay.
QString foldedDiacritics(const QString &text);

// The sort order of country, region and language names: by their labels, case-insensitively in
// the interface language, when both labels begin with an ASCII letter once folded; otherwise by
// the raw keys' code points.
bool localizedNameLessThan(const QString &a, const QString &b);

} // namespace quorvel

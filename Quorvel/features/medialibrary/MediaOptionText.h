#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace quorvel {

// How the media libraries' edit forms show and read back the values they store as keys of the
// string tables (countries, languages, extra-information values, tabs): the key is stored, its
// text in the interface language is shown. And how the country and language pickers order such
// names and file them under letter sections. Main thread or any thread (lookups only).

// The 40 languages of the edit forms, in their order.
const QStringList &languageOptions();
// The six common ones among them, in their order.
const QStringList &commonLanguageOptions();

// The key's text in the interface language; the key itself without an entry, "" for "".
QString localizedLabel(const QString &key);

// The key to store for a shown text: `current` when its label is exactly that text, else the
// first option whose label is, else the text as typed.
QString canonicalOption(const QString &label, const QString &current, const QStringList &options);

// The text with its diacritics removed (decomposed, non-spacing marks dropped, recomposed);
// case and everything else stay.
QString foldedDiacritics(const QString &text);

// The upper-case ASCII letter a text begins with once its diacritics are folded (É gives E);
// nothing for "" or any other first character.
std::optional<QString> asciiLetterInitial(const QString &text);

// The Latin initial of a raw name: its first character transliterated, without diacritics,
// upper-cased, when that is an ASCII letter; otherwise "#" (also for ""). 国语 gives G.
QString latinInitial(const QString &name);

// The section a name is listed under: the ASCII initial of its label when it has one (so an
// English interface files a key under its English name), else the Latin initial of the raw name.
QString sectionInitial(const QString &name);

// The sort order of country, region and language names: by their labels, case-insensitively in
// the interface language, when both labels begin with an ASCII letter once folded; otherwise by
// the raw keys' code points.
bool localizedNameLessThan(const QString &a, const QString &b);

// Section keys in display order: A to Z, then "#".
QStringList sortedSectionKeys(QStringList keys);

// The name an item is filed and sorted by; lists of rows add their own overload.
inline const QString &sectionName(const QString &name) { return name; }

// Items by the section initial of their names, each section in input order.
template<typename T>
QMap<QString, QList<T>> groupedByInitial(const QList<T> &items)
{
    QMap<QString, QList<T>> groups;
    for (const T &item : items)
        groups[sectionInitial(sectionName(item))].append(item);
    return groups;
}

// The items in the order of their names (stable).
template<typename T>
void sortByLocalizedName(QList<T> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const T &a, const T &b) {
        return localizedNameLessThan(sectionName(a), sectionName(b));
    });
}

} // namespace quorvel

#pragma once

#include "Quorvel/medialibrary/MediaOptionText.h"
#include "Quorvel/watch/WatchCountryRegion.h"

#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>
#include <optional>

namespace quorvel {

// The built-in table of countries and regions of both libraries' edit forms (and the login's
// continents): one table, the audio library reads it under this name.
using CountryRegion = WatchCountryRegion;

// The first row named exactly so (no trimming, case counts).
std::optional<CountryRegion> countryRegionNamed(const QString &name);

// The Latin initial of a raw name: its first character transliterated, without diacritics,
// upper-cased, when that is an ASCII letter; otherwise "#" (also for "").
QString latinInitial(const QString &name);
// The section a name is listed under: the first letter of its label once folded when that is
// an ASCII letter, else the Latin initial of the raw name.
QString sectionLetter(const QString &name);

inline const QString &sectionName(const QString &name) { return name; }
inline const QString &sectionName(const CountryRegion &row) { return row.name; }

// Items by section letter of their names, each section in input order.
template<typename T>
QMap<QString, QList<T>> groupedBySectionLetter(const QList<T> &items)
{
    QMap<QString, QList<T>> groups;
    for (const T &item : items)
        groups[sectionLetter(sectionName(item))].append(item);
    return groups;
}

// The letters in display order: A to Z, then "#".
QStringList orderedSectionLetters(QStringList letters);

// The items in the order of their names (stable).
template<typename T>
void sortByLocalizedName(QList<T> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const T &a, const T &b) {
        return localizedNameLessThan(sectionName(a), sectionName(b));
    });
}

} // namespace quorvel

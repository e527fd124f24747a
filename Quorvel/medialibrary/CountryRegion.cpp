/*
 * Looks up countries and regions by name and works out the letter a name is listed under, along
 * with the order of those letters.
 */
#include "Quorvel/medialibrary/CountryRegion.h"

#include "CoreZarnKit/support/LatinIndexLetter.h"

namespace quorvel {

namespace {

const QString kHash = QStringLiteral("#");
// "#" sorts as this text, after "Z".
const QString kHashSortKey = QStringLiteral("Z~");

} // namespace

std::optional<CountryRegion> countryRegionNamed(const QString &name)
{
    for (const CountryRegion &row : CountryRegion::all()) {
        if (row.name == name)
            return row;
    }
    return std::nullopt;
}

QString latinInitial(const QString &name)
{
    return czk::latinIndexLetter(name);
}

QString sectionLetter(const QString &name)
{
    const QString folded = foldedDiacritics(localizedLabel(name));
    if (!folded.isEmpty()) {
        const QChar first = folded.front();
        // A label that doesn't start with an ASCII letter, such as one left in Chinese, falls
        // through to the raw name's initial.
        if (first.unicode() < 0x80 && first.isLetter())
            return QString(first.toUpper());
    }
    return latinInitial(name);
}

QStringList orderedSectionLetters(QStringList letters)
{
    std::sort(letters.begin(), letters.end(), [](const QString &a, const QString &b) {
        // By its own code "#" (0x23) would come before "A" (0x41). With the substitute key, {"#",
        // "B", "Z"} becomes B, Z, #.
        return (a == kHash ? kHashSortKey : a) < (b == kHash ? kHashSortKey : b);
    });
    return letters;
}

} // namespace quorvel

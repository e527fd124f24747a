/*
 * Finds a row by scanning the table; a name no row bears gives nullopt.
 */
#include "Quorvel/features/medialibrary/CountryRegion.h"

namespace quorvel {

std::optional<CountryRegion> countryRegionNamed(const QString &name)
{
    for (const CountryRegion &row : CountryRegion::all()) {
        if (row.name == name)
            return row;
    }
    return std::nullopt;
}

} // namespace quorvel

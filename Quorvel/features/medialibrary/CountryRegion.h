#pragma once

#include "Quorvel/foundation/components/WatchCountryRegion.h"
#include "Quorvel/features/medialibrary/MediaOptionText.h"

#include <QString>

#include <optional>

namespace quorvel {

// The built-in table of countries and regions of both libraries' edit forms (and the login's
// continents): one table, the audio library reads it under this name.
using CountryRegion = WatchCountryRegion;

// The first row named exactly so (no trimming, case counts).
std::optional<CountryRegion> countryRegionNamed(const QString &name);

// Rows are filed under and sorted by their names (groupedByInitial, sortByLocalizedName).
inline const QString &sectionName(const CountryRegion &row) { return row.name; }

} // namespace quorvel

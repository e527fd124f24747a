#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// One row of the built-in table of countries and regions of the video library's edit form: its
// Simplified Chinese name (the row's identity), ISO code, calling code and continent. The login's
// country picker also reads the continents from it.
struct WatchCountryRegion {
    QString name;
    // ISO 3166-1 alpha-2, upper case.
    QString iso2;
    // With a leading "+"; +1 and +7 are shared by several rows.
    QString dial;
    // "亚洲", "欧洲", "美洲", "非洲" or "大洋洲".
    QString continent;
    // The code the flag is drawn from instead of iso2 (one row has it).
    std::optional<QString> flagIso2;

    bool operator==(const WatchCountryRegion &) const = default;

    QString id() const { return name; }
    // The regional-indicator symbols of flagIso2 or iso2, upper-cased; a scalar whose shifted
    // value is no valid scalar gives "?"; an empty code gives an empty text.
    QString flag() const;

    // The eight common rows, in their order.
    static const QList<WatchCountryRegion> &common();
    // All 149 rows: the common ones, then continent by continent.
    static const QList<WatchCountryRegion> &all();
};

} // namespace quorvel

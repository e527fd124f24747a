#pragma once

#include <QList>
#include <QString>

#include <compare>

namespace czk {

// A version made of dotted integer components ("1.2.10"), compared component by component
// with missing components counting as 0 (1.2 equals 1.2.0).
struct AppVersion {
    QList<qint64> components;

    // Cut at every full stop (empty pieces count); each piece, blanks trimmed, is a signed
    // decimal integer (an optional sign, then digits); anything else, or a number beyond 64
    // bits, counts as 0 ("2.0-beta" is 2.0, "beta" is 0).
    explicit AppVersion(const QString &text);

    // The components joined by full stops: the normalised form ("1.02" gives "1.2").
    QString toString() const;

    std::strong_ordering operator<=>(const AppVersion &other) const;
    bool operator==(const AppVersion &other) const { return (*this <=> other) == 0; }
};

} // namespace czk

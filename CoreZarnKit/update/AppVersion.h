#pragma once

#include <QList>
#include <QString>

#include <compare>

namespace czk {

// A version made of dotted integer components ("1.2.10"), compared component by component
// with missing components counting as 0.
struct AppVersion {
    QList<qint64> components;

    // A component that does not read as an integer counts as 0.
    explicit AppVersion(const QString &text);

    std::strong_ordering operator<=>(const AppVersion &other) const;
    bool operator==(const AppVersion &other) const { return (*this <=> other) == 0; }
};

} // namespace czk

#pragma once

#include <QString>

#include <array>

namespace czk {

// The application-wide text-size levels: 0 to 4, each with a factor; sizes are rounded to
// the nearest half point.
class FontScale {
public:
    static inline const QString defaultsKey = QStringLiteral("appFontScale");
    static constexpr int defaultLevel = 1;
    static constexpr std::array<double, 5> factors = {0.9, 1.0, 1.08, 1.16, 1.24};
    static constexpr int levelCount = 5;

    static int clampedLevel(qint64 level);
    static double factor(qint64 level);
    static double scaledSize(double baseSize, qint64 level);
};

} // namespace czk

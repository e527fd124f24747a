#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// An exact base-10 number (IEEE 754 decimal128: 34 significant digits), for money. Every
// operation rounds to nearest, ties to even, where a result has more digits than fit; no
// state is shared between calls (no global rounding mode, no global flags).
class Decimal {
public:
    enum class Rounding { tiesAwayFromZero, tiesToEven, towardZero, down };

    Decimal(); // zero
    static Decimal fromInt(std::int64_t value);
    // The exact value of a decimal text ("12.50", "-3", "1e2"); none for any other text and for
    // values that do not fit (infinite or not a number).
    static std::optional<Decimal> fromString(std::string_view text);
    // The decimal of a double's shortest round-trip text (19.9 → 19.9, not 19.899999…); none
    // for an infinite or not-a-number value.
    static std::optional<Decimal> fromDouble(double value);

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator*(const Decimal &other) const;
    // Division by zero gives none.
    std::optional<Decimal> dividedBy(const Decimal &other) const;
    Decimal operator-() const;

    bool operator==(const Decimal &other) const;
    std::partial_ordering operator<=>(const Decimal &other) const;

    bool isFinite() const;
    bool isZero() const;
    bool isNegative() const;

    // Rounded to the given number of fraction digits (0 to 30); unchanged when the result would
    // not fit in 34 digits.
    Decimal rounded(int fractionDigits, Rounding rounding) const;
    // The whole part (truncated toward zero) when it fits a signed 64-bit integer.
    std::optional<std::int64_t> wholePart() const;
    double toDouble() const;

    // Plain decimal notation, no exponent, no grouping, a point, "-" for negatives: exactly
    // `fractionDigits` fraction digits (after rounding ties to even) or, with none, the digits
    // the value has with trailing zeros dropped ("12.5", "12", "0"). "NaN"/"Infinity" for those.
    QString toPlainString(std::optional<int> fractionDigits = std::nullopt) const;

private:
    friend struct DecimalBits;
    std::uint64_t m_low = 0;
    std::uint64_t m_high = 0;
};

} // namespace platform

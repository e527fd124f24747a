/*
 * Does decimal arithmetic by handing two stored 64-bit words to the BID library and taking its
 * 128-bit result back. DecimalBits converts between the two forms, and each operation gives the
 * library a flags variable of its own, so calls share no state. Texts are checked against a strict
 * grammar before the library parses them. Output goes the other way: the library's exponent text
 * is split into sign, digits and exponent, and the plain notation is put together from those.
 */
#include "platform/numeric/Decimal.h"

// The library's variant without calls by reference, global rounding or global flags
// (libbidgcc000.a); these must match the archive.
#define DECIMAL_CALL_BY_REFERENCE 0
#define DECIMAL_GLOBAL_ROUNDING 0
#define DECIMAL_GLOBAL_EXCEPTION_FLAGS 0
extern "C" {
#include <bid_conf.h>
#include <bid_functions.h>
}

#include <charconv>
#include <cstring>
#include <string>

namespace platform {

// The library's form of a value and back.
struct DecimalBits {
    // The library's index macros say which word is the low one, so the members keep their meaning
    // whatever the byte order.
    static BID_UINT128 of(const Decimal &d)
    {
        BID_UINT128 v;
        v.w[BID_LOW_128W] = d.m_low;
        v.w[BID_HIGH_128W] = d.m_high;
        return v;
    }
    static Decimal make(BID_UINT128 v)
    {
        Decimal d;
        d.m_low = v.w[BID_LOW_128W];
        d.m_high = v.w[BID_HIGH_128W];
        return d;
    }
};

namespace {

BID_UINT128 bid(const Decimal &d) { return DecimalBits::of(d); }

// One of the library's binary operations, rounding to nearest, flags kept local.
template<BID_UINT128 (*operation)(BID_UINT128, BID_UINT128, _IDEC_round, _IDEC_flags *)>
Decimal arithmetic(const Decimal &a, const Decimal &b)
{
    // The flags are dropped, so an inexact result goes unreported and an overflow shows only as a
    // value that is not finite.
    _IDEC_flags flags = 0;
    return DecimalBits::make(operation(bid(a), bid(b), BID_ROUNDING_TO_NEAREST, &flags));
}

// The modes part on ties and negatives: 2.5 becomes 3 with tiesAwayFromZero and 2 with tiesToEven,
// while -2.1 becomes -2 with towardZero but -3 with down.
_IDEC_round bidRounding(Decimal::Rounding rounding)
{
    switch (rounding) {
    case Decimal::Rounding::tiesAwayFromZero:
        return BID_ROUNDING_TIES_AWAY;
    case Decimal::Rounding::tiesToEven:
        return BID_ROUNDING_TO_NEAREST;
    case Decimal::Rounding::towardZero:
        return BID_ROUNDING_TO_ZERO;
    case Decimal::Rounding::down:
        return BID_ROUNDING_DOWN;
    }
    return BID_ROUNDING_TO_NEAREST;
}

// Sign, coefficient digits and exponent of a finite value, from the library's own text
// ("+1234E-2").
struct Parts {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Splits "+1250E-2" into digits "1250" and exponent -2. Text without an 'E' or with anything but
// digits before it, as for infinity and not-a-number, gives none.
std::optional<Parts> partsOf(BID_UINT128 v)
{
    char buffer[128] = {};
    _IDEC_flags flags = 0;
    bid128_to_string(buffer, v, &flags);
    std::string_view text(buffer);
    if (text.empty())
        return std::nullopt;
    Parts parts;
    if (text.front() == '-' || text.front() == '+') {
        parts.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto e = text.find('E');
    if (e == std::string_view::npos)
        return std::nullopt;
    parts.digits = std::string(text.substr(0, e));
    if (parts.digits.empty() || parts.digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    std::string_view exponent = text.substr(e + 1);
    // std::from_chars takes a minus sign but no plus, so the plus has to go first.
    if (!exponent.empty() && exponent.front() == '+')
        exponent.remove_prefix(1);
    if (std::from_chars(exponent.data(), exponent.data() + exponent.size(), parts.exponent).ec != std::errc())
        return std::nullopt;
    return parts;
}

} // namespace

// Zero is made by the library so that it has exponent 0; words left at 0 would also be a zero, but
// one with the smallest exponent there is.
Decimal::Decimal()
{
    const BID_UINT128 v = bid128_from_int64(0);
    m_low = v.w[BID_LOW_128W];
    m_high = v.w[BID_HIGH_128W];
}

Decimal Decimal::fromInt(std::int64_t value)
{
    return DecimalBits::make(bid128_from_int64(value));
}

std::optional<Decimal> Decimal::fromString(std::string_view text)
{
    // The library accepts more than decimal texts (and reads "inf"), so the shape is checked here.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Digits on both sides of the point count together, so ".5" and "5." pass while "." and "-" do
    // not.
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++expDigits;
        // The limit is on the length of the exponent, not its size: "1e7000" passes here and is
        // turned away below, once the library has made it infinite.
        if (expDigits == 0 || expDigits > 6)
            return std::nullopt;
    }
    // Anything left over, a trailing space included, makes the whole text invalid.
    if (i != text.size())
        return std::nullopt;
    // The library wants a writable, null-terminated buffer, and a string_view promises neither.
    std::string copy(text);
    _IDEC_flags flags = 0;
    const Decimal d = DecimalBits::make(bid128_from_string(copy.data(), BID_ROUNDING_TO_NEAREST, &flags));
    if (!d.isFinite())
        return std::nullopt;
    return d;
}

// The shortest text may come with an exponent, such as "1e+23", which fromString accepts. Infinity
// and not-a-number are written as words, which it refuses for want of digits.
std::optional<Decimal> Decimal::fromDouble(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return std::nullopt;
    return fromString(std::string_view(buffer, result.ptr - buffer));
}

Decimal Decimal::operator+(const Decimal &other) const { return arithmetic<bid128_add>(*this, other); }
Decimal Decimal::operator-(const Decimal &other) const { return arithmetic<bid128_sub>(*this, other); }
Decimal Decimal::operator*(const Decimal &other) const { return arithmetic<bid128_mul>(*this, other); }

std::optional<Decimal> Decimal::dividedBy(const Decimal &other) const
{
    // Only the divisor is checked. A quotient without an exact form, such as 1/3, is rounded to 34
    // digits.
    if (other.isZero() || !other.isFinite())
        return std::nullopt;
    return arithmetic<bid128_div>(*this, other);
}

// Subtracting from zero rather than flipping the sign means that negating zero gives plain zero,
// not a negative one.
Decimal Decimal::operator-() const
{
    return fromInt(0) - *this;
}

// Compares values, not representations: 1.0 equals 1.00, and not-a-number equals nothing, itself
// included.
bool Decimal::operator==(const Decimal &other) const
{
    _IDEC_flags flags = 0;
    return bid128_quiet_equal(bid(*this), bid(other), &flags) != 0;
}

std::partial_ordering Decimal::operator<=>(const Decimal &other) const
{
    _IDEC_flags flags = 0;
    const BID_UINT128 a = bid(*this);
    const BID_UINT128 b = bid(other);
    if (bid128_quiet_less(a, b, &flags))
        return std::partial_ordering::less;
    if (bid128_quiet_greater(a, b, &flags))
        return std::partial_ordering::greater;
    if (bid128_quiet_equal(a, b, &flags))
        return std::partial_ordering::equivalent;
    return std::partial_ordering::unordered;
}

bool Decimal::isFinite() const
{
    return bid128_isFinite(bid(*this)) != 0;
}

bool Decimal::isZero() const
{
    return bid128_isZero(bid(*this)) != 0;
}

// A negative zero and not-a-number both answer false, as neither is less than zero.
bool Decimal::isNegative() const
{
    return *this < fromInt(0);
}

Decimal Decimal::rounded(int fractionDigits, Rounding rounding) const
{
    if (!isFinite() || fractionDigits < 0 || fractionDigits > 30)
        return *this;
    const std::string pattern = "1E-" + std::to_string(fractionDigits);
    std::string copy = pattern;
    _IDEC_flags flags = 0;
    // Quantizing gives the value the exponent of this unit. With two digits the unit is 1E-2:
    // 2.345 becomes 2.34 with tiesToEven and 2.35 with tiesAwayFromZero, and 12.5 becomes 12.50.
    const BID_UINT128 unit = bid128_from_string(copy.data(), BID_ROUNDING_TO_NEAREST, &flags);
    flags = 0;
    const Decimal d = DecimalBits::make(bid128_quantize(bid(*this), unit, bidRounding(rounding), &flags));
    // Quantizing yields not-a-number when the result would need more than 34 digits; the caller
    // then gets the unrounded value.
    if (!d.isFinite())
        return *this;
    return d;
}

std::optional<std::int64_t> Decimal::wholePart() const
{
    if (!isFinite())
        return std::nullopt;
    _IDEC_flags flags = 0;
    const BID_UINT128 whole = bid128_round_integral_zero(bid(*this), &flags);
    // Beyond the 64-bit range the conversion raises the invalid flag.
    flags = 0;
    const std::int64_t value = bid128_to_int64_int(whole, &flags);
    // The number returned for an out-of-range value looks like any other integer, so the flag is
    // the only sign of failure. It was cleared just before so that the truncation step cannot set
    // it off.
    if (flags & BID_INVALID_EXCEPTION)
        return std::nullopt;
    return value;
}

double Decimal::toDouble() const
{
    const QString text = toPlainString();
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

// As an example, 12.5 with two fraction digits is first rounded to 1250E-2 and written "12.50";
// with none given, 1250E-2 shrinks to 125E-1 and is written "12.5".
QString Decimal::toPlainString(std::optional<int> fractionDigits) const
{
    if (!isFinite())
        return bid128_isNaN(bid(*this)) ? QStringLiteral("NaN") : (isNegative() ? QStringLiteral("-Infinity") : QStringLiteral("Infinity"));
    const Decimal value = fractionDigits ? rounded(*fractionDigits, Rounding::tiesToEven) : *this;
    auto parts = partsOf(bid(value));
    if (!parts)
        return QStringLiteral("NaN");
    std::string digits = parts->digits;
    int exponent = parts->exponent;
    if (!fractionDigits) {
        // Drop trailing zeros of the fraction, and the zeros a positive exponent stands for are
        // written out below.
        while (exponent < 0 && digits.size() > 1 && digits.back() == '0') {
            digits.pop_back();
            ++exponent;
        }
        // The loop above keeps the last digit, so a zero such as 0E-2 still has its exponent here
        // and would be written "0.00".
        if (exponent < 0 && digits == "0")
            exponent = 0;
    }
    std::string text;
    if (exponent >= 0) {
        text = digits + std::string(static_cast<std::size_t>(exponent), '0');
    } else {
        const std::size_t fraction = static_cast<std::size_t>(-exponent);
        // Pads so that one digit is left before the point: 5E-2 becomes "005" and then "0.05". The
        // trimming below relies on that digit when it steps back one place from the point.
        if (digits.size() <= fraction)
            digits.insert(0, fraction - digits.size() + 1, '0');
        text = digits.substr(0, digits.size() - fraction) + "." + digits.substr(digits.size() - fraction);
    }
    // Leading zeros of the whole part (from the coefficient) go, one stays.
    const auto firstNonZero = text.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        text = "0";
    else if (text[firstNonZero] == '.')
        text = text.substr(firstNonZero - 1);
    else if (firstNonZero > 0)
        text = text.substr(firstNonZero);
    // Reached when rounding had to leave a large value as it was: 1E40 with two digits has no
    // point yet and gets ".00".
    if (fractionDigits && *fractionDigits > 0 && text.find('.') == std::string::npos)
        text += "." + std::string(static_cast<std::size_t>(*fractionDigits), '0');
    // A small negative value can round to nothing: -0.001 with two digits is written "0.00",
    // without a minus sign.
    const bool isZeroText = text.find_first_not_of("0.") == std::string::npos;
    if (parts->negative && !isZeroText)
        text.insert(0, "-");
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace platform

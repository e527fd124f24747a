#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace platform {

// One argument of a format: an integer, an unsigned integer, a double or a text.
using FormatArg = std::variant<qint64, quint64, double, QString>;

// The one formatter of the program, for the printf-style texts of the string tables and the
// log lines: %@ and %s (text), %d %i %ld %lld (signed), %u %lu %llu (unsigned), %x %X,
// %f %e %g with width and precision (%.2f, %05d, %-8@), %%, positional arguments (%1$@,
// %2$lld) and the log privacy marks (%{public}s; %{private}@ prints "<private>"; %{bool}d prints
// true or false).
// A missing argument prints nothing; a number given for %@ prints as text and a text given
// for a number conversion is read as a number (0 when it holds none).
QString formatString(const QString &format, const QList<FormatArg> &args);

inline FormatArg toFormatArg(const QString &value) { return value; }
inline FormatArg toFormatArg(const char *value) { return QString::fromUtf8(value); }
inline FormatArg toFormatArg(const QByteArray &value) { return QString::fromUtf8(value); }
inline FormatArg toFormatArg(std::string_view value) { return QString::fromUtf8(value.data(), qsizetype(value.size())); }
inline FormatArg toFormatArg(const std::string &value) { return QString::fromStdString(value); }
inline FormatArg toFormatArg(QLatin1String value) { return QString(value); }
inline FormatArg toFormatArg(QStringView value) { return value.toString(); }
inline FormatArg toFormatArg(bool value) { return qint64(value ? 1 : 0); }
template<std::signed_integral T>
FormatArg toFormatArg(T value) { return qint64(value); }
template<std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
FormatArg toFormatArg(T value) { return quint64(value); }
template<std::floating_point T>
FormatArg toFormatArg(T value) { return double(value); }

// The first integer among a format's arguments: the count its text is said for.
std::optional<qint64> formatCount(const QList<FormatArg> &args);

template<typename... Args>
QString format(const QString &format, const Args &...args)
{
    return formatString(format, QList<FormatArg>{toFormatArg(args)...});
}

} // namespace platform

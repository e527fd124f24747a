/*
 * Expands printf-like format strings over a list of typed arguments. The formatter walks the text
 * once, parses each specifier into position, flags, width and precision, and picks its argument
 * either by position or from a running counter. Text conversions are written directly, while
 * numeric ones go to QString::asprintf with a pattern rebuilt from the parsed pieces. The small
 * converters at the top let any argument type serve any conversion, so a mismatch yields a
 * converted value or zero rather than a misread argument.
 */
#include "platform/text/Format.h"

#include "platform/numeric/SaturatingCast.h"

#include <QLocale>

namespace platform {

namespace {

// An unsigned value above the signed range wraps, so 18446744073709551615 reads as -1. Text is
// tried as an integer first, because a detour through double would lose digits beyond 2^53; "3.7"
// then falls back to double and gives 3, and unreadable text gives 0.
qint64 asSigned(const FormatArg &arg)
{
    if (auto v = std::get_if<qint64>(&arg))
        return *v;
    if (auto v = std::get_if<quint64>(&arg))
        return static_cast<qint64>(*v);
    if (auto v = std::get_if<double>(&arg))
        return saturatingToInt64(*v);
    bool ok = false;
    const auto text = std::get<QString>(arg).trimmed();
    qint64 value = text.toLongLong(&ok);
    if (ok)
        return value;
    double d = text.toDouble(&ok);
    return ok ? asSigned(FormatArg(d)) : 0;
}

// Text is parsed as unsigned first so that values above the signed range survive. Everything else
// goes through asSigned, and negatives wrap: -1 becomes 18446744073709551615.
quint64 asUnsigned(const FormatArg &arg)
{
    if (auto v = std::get_if<quint64>(&arg))
        return *v;
    if (auto v = std::get_if<QString>(&arg)) {
        bool ok = false;
        quint64 value = v->trimmed().toULongLong(&ok);
        if (ok)
            return value;
    }
    return static_cast<quint64>(asSigned(arg));
}

double asDouble(const FormatArg &arg)
{
    if (auto v = std::get_if<double>(&arg))
        return *v;
    if (auto v = std::get_if<qint64>(&arg))
        return static_cast<double>(*v);
    if (auto v = std::get_if<quint64>(&arg))
        return static_cast<double>(*v);
    bool ok = false;
    double value = std::get<QString>(arg).trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

QString asText(const FormatArg &arg)
{
    if (auto v = std::get_if<QString>(&arg))
        return *v;
    if (auto v = std::get_if<qint64>(&arg))
        return QString::number(*v);
    if (auto v = std::get_if<quint64>(&arg))
        return QString::number(*v);
    // Shortest text that reads back as the same double, as the object description does.
    return QString::number(std::get<double>(arg), 'g', QLocale::FloatingPointShortest);
}

// Width is a minimum: longer text is returned whole, never cut.
QString pad(QString text, int width, bool left, QChar fill = QLatin1Char(' '))
{
    if (width <= text.size())
        return text;
    QString padding(width - text.size(), fill);
    return left ? text + padding : padding + text;
}

} // namespace

QString formatString(const QString &format, const QList<FormatArg> &args)
{
    QString out;
    out.reserve(format.size() + 16 * args.size());
    int nextArg = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype start = i;
        ++i;
        // A lone '%' at the end is kept as text.
        if (i >= n) {
            out += c;
            break;
        }
        if (format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // privacy mark of log lines: %{public}, %{private}; %{bool}d writes true or false
        bool redacted = false;
        bool asBool = false;
        if (format[i] == QLatin1Char('{')) {
            const qsizetype close = format.indexOf(QLatin1Char('}'), i);
            // Without a closing brace the rest of the format is copied as written, from the '%'
            // on.
            if (close < 0) {
                out += format.mid(start);
                break;
            }
            const QString marks = format.mid(i + 1, close - i - 1);
            redacted = marks.contains(QLatin1String("private"));
            asBool = marks.contains(QLatin1String("bool"));
            i = close + 1;
        }
        // positional argument: digits followed by '$'
        int position = -1;
        {
            // Looks ahead without moving i, since the digits may turn out to be a width. "%2$5d"
            // takes the second argument (position 1) with width 5, whereas "%12d" has no '$' and
            // its digits are read again below.
            qsizetype j = i;
            int value = 0;
            while (j < n && format[j].isDigit() && value < 10000) {
                value = value * 10 + format[j].digitValue();
                ++j;
            }
            if (j > i && j < n && format[j] == QLatin1Char('$')) {
                position = value - 1;
                i = j + 1;
            }
        }
        // flags
        bool leftAlign = false, zeroPad = false, plus = false, space = false, alternate = false;
        while (i < n) {
            const QChar f = format[i];
            if (f == QLatin1Char('-'))
                leftAlign = true;
            else if (f == QLatin1Char('0'))
                zeroPad = true;
            else if (f == QLatin1Char('+'))
                plus = true;
            else if (f == QLatin1Char(' '))
                space = true;
            else if (f == QLatin1Char('#'))
                alternate = true;
            else
                break;
            ++i;
        }
        int width = 0;
        // The bound stops the number at 99999 at most, so a long run of digits cannot overflow the
        // int.
        while (i < n && format[i].isDigit() && width < 10000) {
            width = width * 10 + format[i].digitValue();
            ++i;
        }
        // Here -1 means no precision was given; a bare '.' means 0, as in C.
        int precision = -1;
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            precision = 0;
            while (i < n && format[i].isDigit() && precision < 1000) {
                precision = precision * 10 + format[i].digitValue();
                ++i;
            }
        }
        // length modifiers carry no meaning here: every integer is 64-bit
        while (i < n && QStringView(u"hlqLzjt").contains(format[i]))
            ++i;
        // The text ended before a conversion letter, so the unfinished specifier is kept as
        // written.
        if (i >= n) {
            out += format.mid(start);
            break;
        }
        const QChar conversion = format[i];
        ++i;
        // A positional specifier leaves the counter alone: "%2$@ %@" writes the second argument
        // and then the first.
        const int index = position >= 0 ? position : nextArg++;
        const FormatArg *arg = index >= 0 && index < args.size() ? &args[index] : nullptr;
        // This comes after the counter has moved, so later specifiers still get their own
        // arguments, and before the argument is read, so its value never reaches the output.
        if (redacted) {
            out += pad(QStringLiteral("<private>"), width, leftAlign);
            continue;
        }
        QString piece;
        switch (conversion.unicode()) {
        case '@':
        case 's':
        case 'S':
            piece = arg ? asText(*arg) : QString();
            // Precision cuts before width pads: "%5.2s" with "abc" gives three spaces and "ab".
            if (precision >= 0)
                piece.truncate(precision);
            out += pad(piece, width, leftAlign);
            continue;
        case 'c':
        case 'C':
            // Text gives its first UTF-16 unit; a number is cut to 16 bits and taken as one.
            piece = arg ? (std::holds_alternative<QString>(*arg) ? std::get<QString>(*arg).left(1)
                                                                : QString(QChar(char16_t(asSigned(*arg)))))
                        : QString();
            out += pad(piece, width, leftAlign);
            continue;
        default:
            break;
        }
        // With no argument left, the conversions below write nothing at all, while the text ones
        // above still pad to their width.
        if (!arg)
            continue;
        // The pattern is rebuilt rather than copied so that its length modifier always fits the
        // 64-bit value passed: "%05ld" with 42 runs as "%05lld" and gives "00042".
        QByteArray printfPattern = "%";
        if (leftAlign)
            printfPattern += '-';
        if (zeroPad && !leftAlign)
            printfPattern += '0';
        if (plus)
            printfPattern += '+';
        if (space)
            printfPattern += ' ';
        if (alternate)
            printfPattern += '#';
        if (width > 0)
            printfPattern += QByteArray::number(width);
        if (precision >= 0)
            printfPattern += '.' + QByteArray::number(precision);
        switch (conversion.unicode()) {
        case 'd':
        case 'i':
        case 'D':
            // Any nonzero value is true; sign, zero padding and precision have no effect on the
            // word.
            if (asBool) {
                piece = pad(asSigned(*arg) != 0 ? QStringLiteral("true") : QStringLiteral("false"), width, leftAlign);
                break;
            }
            piece = QString::asprintf((printfPattern + "lld").constData(), static_cast<long long>(asSigned(*arg)));
            break;
        case 'u':
        case 'U':
            piece = QString::asprintf((printfPattern + "llu").constData(), static_cast<unsigned long long>(asUnsigned(*arg)));
            break;
        case 'x':
        case 'X':
        case 'o':
            // Negative values show their 64-bit pattern, so -1 in 'x' gives sixteen f's.
            piece = QString::asprintf((printfPattern + "ll" + char(conversion.unicode())).constData(),
                                      static_cast<unsigned long long>(asUnsigned(*arg)));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // No "ll" here, because the value passed is a plain double.
            piece = QString::asprintf((printfPattern + char(conversion.unicode())).constData(), asDouble(*arg));
            break;
        default:
            // unknown conversion: keep the text as written
            piece = format.mid(start, i - start);
            // Hands the argument back, so that "%y %d" with the single argument 7 gives "%y 7".
            if (position < 0)
                --nextArg;
            break;
        }
        out += piece;
    }
    return out;
}

// Finds the first integer argument, passing over doubles and texts even when they hold whole
// numbers. An unsigned value beyond the signed range comes back negative.
std::optional<qint64> formatCount(const QList<FormatArg> &args)
{
    for (const FormatArg &arg : args) {
        if (const auto *value = std::get_if<qint64>(&arg))
            return *value;
        if (const auto *value = std::get_if<quint64>(&arg))
            return qint64(*value);
    }
    return std::nullopt;
}

} // namespace platform

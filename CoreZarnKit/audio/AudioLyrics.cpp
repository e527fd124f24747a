#include "CoreZarnKit/audio/AudioLyrics.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace czk {

namespace {

// The headers that carry no timing: they are dropped before the tags are looked for.
constexpr const char16_t *kHeaderTags[] = {u"[ti:", u"[ar:", u"[al:", u"[by:"};

bool isHorizontalSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

// A run of digits as a number; digits beyond what a double holds exactly still give a number,
// and an empty or unreadable group gives 0.
double digitsValue(QStringView digits)
{
    bool ok = false;
    const double value = digits.toString().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

} // namespace

QList<LyricLine> parseLyrics(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral(R"(\[(\d+):(\d+)(?:\.(\d+))?\])"));
    // Line feed, carriage return (alone or before a line feed), vertical tab, form feed, next
    // line, line and paragraph separators.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
    QList<LyricLine> lines;
    if (!tag.isValid())
        return lines;
    const QStringList rawLines = text.split(lineBreak, Qt::SkipEmptyParts);
    for (const QString &raw : rawLines) {
        const QString line = trimmedHorizontally(raw);
        if (line.isEmpty())
            continue;
        if (std::any_of(std::begin(kHeaderTags), std::end(kHeaderTags),
                        [&](const char16_t *header) { return line.startsWith(QStringView(header)); }))
            continue;
        QList<double> times;
        QString rest = line;
        for (auto it = tag.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            double time = digitsValue(match.capturedView(1)) * 60 + digitsValue(match.capturedView(2));
            const QStringView fraction = match.capturedView(3);
            if (!fraction.isEmpty())
                time += digitsValue(fraction) / std::pow(10.0, double(fraction.size()));
            times << time;
        }
        if (times.isEmpty())
            continue;
        rest.remove(tag);
        const QString lineText = trimmedHorizontally(rest);
        for (double time : times)
            lines << LyricLine{QUuid::createUuid(), time, lineText};
    }
    std::stable_sort(lines.begin(), lines.end(), [](const LyricLine &a, const LyricLine &b) { return a.time < b.time; });
    return lines;
}

qsizetype lyricLineIndex(const QList<LyricLine> &lines, double seconds)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].time > seconds)
            break;
        index = i;
    }
    return index;
}

QString formatAudioTime(double seconds)
{
    // 2^63: the first value a signed 64-bit count cannot hold.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= kLimit)
        return QStringLiteral("00:00");
    const qint64 whole = qint64(seconds);
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QChar(u'0')).arg(whole % 60, 2, 10, QChar(u'0'));
}

} // namespace czk

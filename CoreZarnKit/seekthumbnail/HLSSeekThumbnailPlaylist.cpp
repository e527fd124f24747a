/*
 * Parses HLS playlists and finds the segment for a time. Both parsers scan alike: a tag line
 * leaves a pending value, and the next address line consumes it. One keeps the address with the
 * lowest bandwidth, the other adds up durations into start times, which segmentIndex() then
 * searches. Unreadable entries are passed over without an error.
 */
#include "CoreZarnKit/seekthumbnail/HLSSeekThumbnailPlaylist.h"

#include "CoreZarnKit/support/SpaceTrim.h"

#include <QStringList>

namespace czk::HLSSeekThumbnailPlaylist {

namespace {

const QString kStreamInf = QStringLiteral("#EXT-X-STREAM-INF:");
const QString kExtInf = QStringLiteral("#EXTINF:");

// Carriage returns stay part of a line.
QStringList playlistLines(const QString &text)
{
    QStringList lines;
    for (const QStringView line : QStringView(text).split(u'\n'))
        lines.append(trimmedOfSpaces(line));
    return lines;
}

bool isUriLine(const QString &line)
{
    return !line.isEmpty() && !line.startsWith(u'#');
}

// A relative line such as "low/index.m3u8" is completed from the base; a result that still has no
// scheme is refused.
std::optional<QUrl> resolve(const QString &line, const QUrl &base)
{
    const QUrl reference(line, QUrl::StrictMode);
    if (!reference.isValid())
        return std::nullopt;
    const QUrl resolved = base.resolved(reference);
    if (!resolved.isValid() || resolved.isRelative())
        return std::nullopt;
    return resolved;
}

QString trimSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin).toString();
}

// A decimal integer with an optional sign and nothing else.
std::optional<qint64> strictInteger(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Refuses both an empty text and a lone sign.
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text[k] < u'0' || text[k] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // The digits are already checked, so this can fail only on overflow: 9223372036854775808 is
    // one too large and gives nothing.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> strictDouble(const QString &text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// Commas inside quotes do not split: CODECS="a,b",BANDWIDTH=800000 gives two items, and asking for
// BANDWIDTH returns 800000. Names are compared whole, so AVERAGE-BANDWIDTH does not match.
std::optional<qint64> attributeInt(const QString &name, const QString &in)
{
    QStringList items;
    QString current;
    bool quoted = false;
    for (const QChar c : in) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u',' && !quoted) {
            items.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last item has no comma after it and must be added by hand.
    items.append(current);
    for (const QString &item : items) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq <= 0 || eq == item.size() - 1)
            continue;
        if (trimSpacesAndTabs(QStringView(item).left(eq)) != name)
            continue;
        // The first item with the name decides, even when its value is not an integer.
        return strictInteger(trimSpacesAndTabs(QStringView(item).mid(eq + 1)));
    }
    return std::nullopt;
}

std::optional<QUrl> parseVariants(const QString &text, const QUrl &baseURL)
{
    std::optional<qint64> pending;
    std::optional<std::pair<qint64, QUrl>> best;
    for (const QString &line : playlistLines(text)) {
        if (line.startsWith(kStreamInf)) {
            // An unreadable bandwidth also clears the pending value, so the address that follows
            // is skipped.
            pending = attributeInt(QStringLiteral("BANDWIDTH"), line.mid(kStreamInf.size()));
            continue;
        }
        if (!pending || !isUriLine(line))
            continue;
        // The strict comparison keeps the earlier of two equal variants: of 800000, 500000 and
        // 500000, the second wins.
        if (const auto url = resolve(line, baseURL); url && (!best || *pending < best->first))
            best = std::make_pair(*pending, *url);
        // Reset even when the address could not be resolved, so that a later address cannot
        // inherit this bandwidth.
        pending.reset();
    }
    return best ? std::optional<QUrl>(best->second) : std::nullopt;
}

// Each segment starts where the previous kept one ends: durations of 6, 6 and 4 give starts 0, 6
// and 12.
std::vector<Segment> parseSegments(const QString &text, const QUrl &baseURL)
{
    std::vector<Segment> segments;
    double start = 0;
    std::optional<double> pending;
    for (const QString &line : playlistLines(text)) {
        if (line.startsWith(kExtInf)) {
            QString value = line.mid(kExtInf.size());
            // Cuts off the title, so "6.006,intro" leaves "6.006"; without a comma the whole rest
            // is the duration.
            if (const qsizetype comma = value.indexOf(u','); comma >= 0)
                value.truncate(comma);
            pending = strictDouble(value);
            continue;
        }
        if (!pending || !isUriLine(line))
            continue;
        if (const auto url = resolve(line, baseURL)) {
            segments.push_back(Segment{start, *pending, *url});
            start += *pending;
        }
        pending.reset();
    }
    return segments;
}

// Finds the last segment starting at or before the time; the starts must be ascending. For starts
// 0, 6 and 12, time 7 first tries index 1 and keeps it, then rejects 2 and returns 1. A time
// before the first start gives 0, and one past the end gives the last index.
std::optional<qsizetype> segmentIndex(double at, const std::vector<Segment> &in)
{
    if (in.empty())
        return std::nullopt;
    qsizetype low = 0, high = qsizetype(in.size()) - 1;
    while (low < high) {
        // Rounding up is what ends the loop: with low 0 and high 1, rounding down would pick 0
        // again and `low = middle` would make no progress.
        const qsizetype middle = (low + high + 1) / 2;
        if (at >= in[size_t(middle)].start)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

} // namespace czk::HLSSeekThumbnailPlaylist

/*
 * Walks the chosen stretch once, cutting at a line feed, a carriage return or the pair of them,
 * and appends what is left of each piece after trimming, so blank lines yield no range.
 */
#include "CoreZarnKit/ebook/ParagraphSplitter.h"

#include <algorithm>

namespace czk {

namespace {

bool isTrim(char16_t u) { return u == 0x09 || u == 0x0A || u == 0x0D || u == 0x20 || u == 0x3000; }

} // namespace

QList<TextRange> ParagraphSplitter::paragraphRanges(const QString &text, std::optional<TextRange> range)
{
    const qint64 n = text.size();
    qint64 from = 0;
    qint64 to = n;
    if (range) {
        from = std::clamp<qint64>(range->location, 0, n);
        // The end counts from the location as given, before clamping: location -3 with length 5
        // covers units 0 and 1.
        to = std::clamp<qint64>(range->location + std::max<qint64>(range->length, 0), 0, n);
    }
    QList<TextRange> paragraphs;
    if (to <= from)
        return paragraphs;
    auto keep = [&](qint64 s, qint64 e) {
        // [s, e) trimmed
        while (s < e && isTrim(text[s].unicode()))
            ++s;
        while (e > s && isTrim(text[e - 1].unicode()))
            --e;
        if (e > s)
            paragraphs.append({s, e - s});
    };
    qint64 start = from;
    for (qint64 i = from; i < to; ++i) {
        const char16_t u = text[i].unicode();
        if (u == 0x0A || u == 0x0D) {
            keep(start, i);
            if (u == 0x0D && i + 1 < to && text[i + 1].unicode() == 0x0A)
                ++i;
            start = i + 1;
        }
    }
    // The last paragraph may have no break after it.
    keep(start, to);
    return paragraphs;
}

} // namespace czk

// The chapter text extractor and its offset map. The first byte picks the reading: even, the rest
// is markup in UTF-8 for extract; odd, the rest is UTF-16 (lone surrogates included) for extract
// and extractPlainText. The map's contracts are checked: runs ascending and non-overlapping in
// both coordinates, lengths that add up, images on their placeholder, and every lookup inside
// the map's bounds and, up to the end of the text, in the order of its argument. (A run may reach
// past the text by the line feeds the end of the text drops, as marks and spans may.)
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr qint64 kBase = 1000;
// Lookups are probed at this many offsets spread over each range, besides the runs' own edges.
constexpr qint64 kProbes = 16;

void checkMap(const czk::ExtractedText &result)
{
    const czk::SourceOffsetMap &map = result.map;
    FUZZ_CHECK(map.text == result.text);
    FUZZ_CHECK(map.renderedLength == result.text.size());
    FUZZ_CHECK(!result.text.endsWith(QLatin1Char('\n')));
    qint64 renderedEnd = 0;
    qint64 sourceEnd = kBase;
    for (const czk::SourceRun &run : map.runs) {
        FUZZ_CHECK(run.renderedLength > 0 && run.sourceLength >= 0);
        FUZZ_CHECK(run.renderedStart >= renderedEnd && run.sourceStart >= sourceEnd);
        FUZZ_CHECK(run.renderedStart <= map.renderedLength);
        renderedEnd = run.renderedStart + run.renderedLength;
        sourceEnd = run.sourceStart + run.sourceLength;
    }
    for (qsizetype i = 1; i < map.blocks.size(); ++i)
        FUZZ_CHECK(map.blocks[i - 1].renderedStart <= map.blocks[i].renderedStart);
    for (const czk::InlineImageRef &image : result.images)
        FUZZ_CHECK(image.renderedIndex >= 0 && image.renderedIndex < result.text.size()
                   && result.text[image.renderedIndex] == QChar(0xFFFC));

    QList<qint64> rendered = {-1, map.renderedLength, map.renderedLength + 1};
    QList<qint64> sources = {kBase - 1, map.firstSourceOffset(), map.lastSourceEnd(), map.lastSourceEnd() + 1};
    for (qint64 i = 0; i <= kProbes; ++i) {
        rendered.append(map.renderedLength * i / kProbes);
        sources.append(map.firstSourceOffset() + (map.lastSourceEnd() - map.firstSourceOffset()) * i / kProbes);
    }
    for (const czk::SourceRun &run : map.runs.mid(0, kProbes)) {
        rendered << run.renderedStart << run.renderedStart + 1 << run.renderedStart + run.renderedLength;
        sources << run.sourceStart << run.sourceStart + 1 << run.sourceStart + run.sourceLength;
    }
    std::sort(rendered.begin(), rendered.end());
    std::sort(sources.begin(), sources.end());

    qint64 previous = map.firstSourceOffset();
    for (const qint64 r : rendered) {
        const qint64 s = map.sourceOffset(r);
        FUZZ_CHECK(s >= map.firstSourceOffset() && s <= map.lastSourceEnd());
        // Past the text, inside a run that reaches past it, the offset maps to the run's start.
        if (r <= map.renderedLength) {
            FUZZ_CHECK(s >= previous);
            previous = s;
        }
        const auto range = map.sourceRange(r, 1);
        FUZZ_CHECK(range.lower <= range.upper);
        map.blockSourceStart(r);
    }
    qint64 previousRendered = 0;
    for (const qint64 s : sources) {
        const qint64 r = map.renderedOffset(s);
        FUZZ_CHECK(r >= previousRendered && r <= map.renderedLength);
        previousRendered = r;
        FUZZ_CHECK(map.renderedRange(s, s + 1).length >= 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0) {
        checkMap(czk::HTMLTextExtractor::extract(QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)), kBase));
        return 0;
    }
    QString text;
    for (size_t i = 1; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | data[i + 1] << 8)));
    checkMap(czk::HTMLTextExtractor::extract(text, kBase));
    const czk::ExtractedText plain = czk::HTMLTextExtractor::extractPlainText(text, kBase);
    FUZZ_CHECK(plain.styles.isEmpty() && plain.images.isEmpty());
    checkMap(plain);
    return 0;
}

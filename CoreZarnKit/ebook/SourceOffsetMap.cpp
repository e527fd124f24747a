/*
 * Translates offsets between display text and source by binary search over the runs, which works
 * only while they ascend in both coordinates. Inside a verbatim run both directions count the
 * UTF-8 bytes of `text`; inside an atomic run they answer its start. An offset between runs goes
 * to the end of the run before when looking up the source, but to the start of the run after when
 * looking up the display text, so a round trip need not return to where it began.
 */
#include "CoreZarnKit/ebook/SourceOffsetMap.h"

#include "CoreZarnKit/support/EbookText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace czk {

namespace {

// Index of the last run whose renderedStart <= rendered, or -1.
qsizetype lastRunStartingAtOrBefore(const QList<SourceRun> &runs, qint64 rendered)
{
    // Finds the first run that starts later, then steps back one: with starts 0, 5 and 9, offset 7
    // finds index 2 and answers 1.
    const auto it = std::upper_bound(runs.begin(), runs.end(), rendered,
                                     [](qint64 value, const SourceRun &run) { return value < run.renderedStart; });
    return qsizetype(it - runs.begin()) - 1;
}

qsizetype lastRunWithSourceAtOrBefore(const QList<SourceRun> &runs, qint64 source)
{
    const auto it = std::upper_bound(runs.begin(), runs.end(), source,
                                     [](qint64 value, const SourceRun &run) { return value < run.sourceStart; });
    return qsizetype(it - runs.begin()) - 1;
}

} // namespace

qint64 SourceOffsetMap::sourceOffset(qint64 rendered) const
{
    if (runs.isEmpty())
        return 0;
    const SourceRun &first = runs.first();
    if (rendered <= first.renderedStart)
        return first.sourceStart;
    const SourceRun &last = runs.last();
    if (rendered >= last.renderedStart + last.renderedLength)
        return last.sourceStart + last.sourceLength;
    const qsizetype index = lastRunStartingAtOrBefore(runs, rendered);
    if (index < 0)
        return first.sourceStart;
    const SourceRun &run = runs[index];
    if (rendered < run.renderedStart + run.renderedLength) {
        if (rendered == run.renderedStart || !run.verbatim)
            return run.sourceStart;
        qint64 bytes = 0;
        // When `text` does not reach this offset, bytes stays 0 and the answer is the run's start.
        if (run.renderedStart >= 0 && rendered <= text.size())
            bytes = EbookText::utf8Length(QStringView(text).mid(run.renderedStart, rendered - run.renderedStart));
        // For "a中b" with its source at 100, two units in are 1 + 3 bytes, giving 104. The minimum
        // keeps the answer within the run.
        return run.sourceStart + std::min(run.sourceLength, bytes);
    }
    // A block break, list marker or image placeholder: the end of the run before it.
    return run.sourceStart + run.sourceLength;
}

qint64 SourceOffsetMap::renderedOffset(qint64 source) const
{
    if (runs.isEmpty())
        return 0;
    const SourceRun &first = runs.first();
    if (source <= first.sourceStart)
        return first.renderedStart;
    const SourceRun &last = runs.last();
    // Not the last run's end: display text that follows it without a source of its own is
    // included.
    if (source >= last.sourceStart + last.sourceLength)
        return renderedLength;
    const qsizetype index = lastRunWithSourceAtOrBefore(runs, source);
    if (index >= 0) {
        const SourceRun &run = runs[index];
        if (source < run.sourceStart + run.sourceLength) {
            if (source == run.sourceStart || !run.verbatim)
                return run.renderedStart;
            if (run.renderedStart < 0 || run.renderedStart >= text.size())
                return run.renderedStart;
            const QStringView piece = QStringView(text).mid(run.renderedStart, std::min<qint64>(run.renderedLength, text.size() - run.renderedStart));
            const qint64 budget = source - run.sourceStart;
            UErrorCode status = U_ZERO_ERROR;
            // Steps by user-perceived characters, so the answer never parts a combining mark from
            // its base. If ICU fails to make the iterator, taken stays 0 and the run's start is
            // answered.
            std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            qint64 taken = 0;
            qint64 bytes = 0;
            if (U_SUCCESS(status) && breaks) {
                const icu::UnicodeString unicode(reinterpret_cast<const UChar *>(piece.utf16()), int32_t(piece.size()));
                breaks->setText(unicode);
                int32_t start = breaks->first();
                for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
                    const qint64 size = EbookText::utf8Length(piece.mid(start, end - start));
                    // A character that does not fit whole is left out: 3 bytes into "a中b" only "a"
                    // fits, as "中" would need 4, so taken is 1.
                    if (bytes + size > budget)
                        break;
                    bytes += size;
                    taken = end;
                }
            }
            return run.renderedStart + std::min<qint64>(taken, run.renderedLength);
        }
    }
    // Inside markup or skipped content: the start of the next run.
    const qsizetype next = index + 1;
    return next < runs.size() ? runs[next].renderedStart : renderedLength;
}

qint64 SourceOffsetMap::blockSourceStart(qint64 rendered) const
{
    if (blocks.isEmpty())
        return firstSourceOffset();
    // Of several marks at one rendered offset the last wins, since the search passes all equal
    // ones.
    const auto it = std::upper_bound(blocks.begin(), blocks.end(), rendered,
                                     [](qint64 value, const BlockMark &mark) { return value < mark.renderedStart; });
    if (it == blocks.begin())
        return blocks.first().sourceStart;
    return std::prev(it)->sourceStart;
}

SourceOffsetMap::SourceRange SourceOffsetMap::sourceRange(qint64 location, qint64 length) const
{
    const qint64 lower = sourceOffset(location);
    // A negative length gives an empty range at lower.
    return {lower, std::max(lower, sourceOffset(location + length))};
}

SourceOffsetMap::RenderedRange SourceOffsetMap::renderedRange(qint64 lower, qint64 upper) const
{
    const qint64 location = renderedOffset(lower);
    // Both ends inside one atomic run map to its start, so the length is then 0.
    return {location, std::max<qint64>(0, renderedOffset(upper) - location)};
}

qint64 SourceOffsetMap::firstSourceOffset() const { return runs.isEmpty() ? 0 : runs.first().sourceStart; }

qint64 SourceOffsetMap::lastSourceEnd() const
{
    return runs.isEmpty() ? 0 : runs.last().sourceStart + runs.last().sourceLength;
}

} // namespace czk

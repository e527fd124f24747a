/*
 * Cuts, splits and counts text by user-perceived characters, using ICU's character break iterator
 * for the root locale. Each operation builds its own iterator and walks its boundaries, which are
 * UTF-16 offsets and so fit QStringView directly. Without an iterator, every UTF-16 unit counts as
 * one character. The two property tests look only at the first scalar of what they are given.
 */
#include "CoreZarnKit/support/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace czk {

namespace {

// A character iterator set to the text; null where ICU cannot make one.
std::unique_ptr<icu::BreakIterator> characterBreaks(QStringView text, icu::UnicodeString &storage)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks)
        return nullptr;
    // The iterator refers to this string without copying it, so the caller owns `storage` and must
    // keep it alive as long as the iterator. Callers declare it first, so it is destroyed last.
    storage = icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    breaks->setText(storage);
    return breaks;
}

} // namespace

qsizetype graphemePrefixLength(QStringView text, qsizetype count)
{
    if (count <= 0)
        return 0;
    icu::UnicodeString storage;
    const auto breaks = characterBreaks(text, storage);
    if (!breaks)
        return std::min(text.size(), count);
    // `end` holds the last boundary passed. For "e", U+0301, "x" and a count of 1, the first step
    // lands on 2, keeping the accent with its letter.
    int32_t end = breaks->first();
    for (qsizetype i = 0; i < count; ++i) {
        const int32_t next = breaks->next();
        if (next == icu::BreakIterator::DONE)
            return text.size();
        end = next;
    }
    return end;
}

QStringList graphemeClusters(QStringView text)
{
    QStringList clusters;
    icu::UnicodeString storage;
    const auto breaks = characterBreaks(text, storage);
    if (!breaks) {
        for (const QChar c : text)
            clusters.append(QString(c));
        return clusters;
    }
    int32_t start = breaks->first();
    // Neighbouring boundaries enclose one character: each end becomes the next start, so the
    // pieces joined give the text back.
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next())
        clusters.append(text.mid(start, end - start).toString());
    return clusters;
}

namespace {

// Joins a surrogate pair into one code point (D83D DE00 becomes U+1F600). An empty view gives -1,
// which both callers must rule out before asking ICU.
UChar32 firstScalar(QStringView character)
{
    if (character.isEmpty())
        return -1;
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return UChar32(QChar::surrogateToUcs4(character[0], character[1]));
    return UChar32(character[0].unicode());
}

} // namespace

bool startsWithAlphabetic(QStringView character)
{
    const UChar32 c = firstScalar(character);
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_ALPHABETIC);
}

// Any numeric type counts, not just decimal digits, so "½" qualifies.
bool startsWithNumeric(QStringView character)
{
    const UChar32 c = firstScalar(character);
    return c >= 0 && u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

qsizetype graphemeCount(QStringView text)
{
    icu::UnicodeString storage;
    const auto breaks = characterBreaks(text, storage);
    if (!breaks)
        return text.size();
    // Counts the boundaries after the first one at 0, so an empty text gives 0.
    qsizetype count = 0;
    breaks->first();
    while (breaks->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

} // namespace czk

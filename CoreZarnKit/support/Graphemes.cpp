#include "CoreZarnKit/support/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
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
    int32_t end = breaks->first();
    for (qsizetype i = 0; i < count; ++i) {
        const int32_t next = breaks->next();
        if (next == icu::BreakIterator::DONE)
            return text.size();
        end = next;
    }
    return end;
}

qsizetype graphemeCount(QStringView text)
{
    icu::UnicodeString storage;
    const auto breaks = characterBreaks(text, storage);
    if (!breaks)
        return text.size();
    qsizetype count = 0;
    breaks->first();
    while (breaks->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

} // namespace czk

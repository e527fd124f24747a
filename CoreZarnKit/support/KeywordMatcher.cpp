/*
 * Finds the stretches of a text that match a keyword, in one of two ways. The case-only search
 * steps through the text with QString::indexOf; the search that also ignores diacritics runs ICU's
 * StringSearch over a collator kept per thread. Whenever ICU cannot supply a collator or a search,
 * the second falls back to the first, so accents then count again. Both turn away blank keywords
 * and empty texts before searching.
 */
#include "CoreZarnKit/support/KeywordMatcher.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <memory>

namespace czk {

namespace {

// Blanks in the sense of the keyword trim: space separators and tab, not line breaks.
bool isBlank(QChar c)
{
    // A line feed is a control character, not a space separator, so a keyword of just "\n" is
    // still searched.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool hasNonBlank(const QString &text)
{
    for (const QChar c : text) {
        if (!isBlank(c))
            return true;
    }
    return false;
}

} // namespace

QList<KeywordMatcher::Range> KeywordMatcher::ranges(const QString &keyword, const QString &text)
{
    QList<Range> found;
    if (!hasNonBlank(keyword) || text.isEmpty())
        return found;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = text.indexOf(keyword, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        found.append(Range{at, keyword.size()});
        // Stepping past the whole match keeps ranges from overlapping. The blank check ensures the
        // keyword has at least one unit, so the loop always advances.
        from = at + keyword.size();
    }
    return found;
}

QList<KeywordMatcher::Range> KeywordMatcher::ranges(const QString &keyword, const QString &text, Folding folding)
{
    if (folding == Folding::caseOnly)
        return ranges(keyword, text);
    QList<Range> found;
    if (!hasNonBlank(keyword) || text.isEmpty())
        return found;
    // One collator per thread: a search changes its collator's settings while it runs.
    thread_local std::unique_ptr<icu::RuleBasedCollator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        auto *rules = dynamic_cast<icu::RuleBasedCollator *>(made.get());
        if (U_FAILURE(status) || !rules)
            return std::unique_ptr<icu::RuleBasedCollator>();
        // Ownership moves only after the cast has succeeded; on the failure path above, `made`
        // still deletes the collator.
        made.release();
        // Primary strength compares base letters only, setting aside accent and case differences.
        rules->setStrength(icu::Collator::PRIMARY);
        return std::unique_ptr<icu::RuleBasedCollator>(rules);
    }();
    // The initializer runs once per thread, so a thread whose collator failed keeps using the
    // case-only search.
    if (!collator)
        return ranges(keyword, text);
    const icu::UnicodeString pattern(reinterpret_cast<const UChar *>(keyword.utf16()), int32_t(keyword.size()));
    const icu::UnicodeString target(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::StringSearch search(pattern, target, collator.get(), nullptr, status);
    if (U_FAILURE(status))
        return ranges(keyword, text);
    for (int32_t at = search.first(status); U_SUCCESS(status) && at != USEARCH_DONE; at = search.next(status)) {
        // The length comes from the match, not the keyword: "strasse" has 7 units but covers 6 in
        // "Straße".
        const int32_t length = search.getMatchedLength();
        // An empty match would highlight nothing, so it ends the search.
        if (length <= 0)
            break;
        found.append(Range{at, length});
    }
    return found;
}

QList<KeywordMatcher::Range> KeywordMatcher::nsRanges(const QString &keyword, const QString &text)
{
    return ranges(keyword, text);
}

} // namespace czk

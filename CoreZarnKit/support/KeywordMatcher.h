#pragma once

#include <QList>
#include <QString>

namespace czk {

// Where a search keyword occurs in a text, for highlighting. Stateless; safe on any thread.
class KeywordMatcher {
public:
    KeywordMatcher() = delete;

    // A stretch of a QString in UTF-16 units.
    struct Range {
        qsizetype location = 0;
        qsizetype length = 0;
        bool operator==(const Range &) const = default;
    };

    // Every occurrence of the keyword in the text, in text order and never overlapping ("aa"
    // in "aaaa" at 0 and 2). Case is ignored; accents and character widths count. The keyword
    // is searched as given, blanks included; it only has to hold something besides blanks
    // (Unicode space separators and tab) to be searched at all. An empty text gives nothing.
    static QList<Range> ranges(const QString &keyword, const QString &text);
    // The same ranges for consumers that count in UTF-16 units (QString already does).
    static QList<Range> nsRanges(const QString &keyword, const QString &text);

    // What a comparison sets aside.
    enum class Folding {
        // Letter case only, as `ranges` above.
        caseOnly,
        // Letter case and diacritics: ICU's root collator at primary strength ("cafe" finds
        // "Café", "love" finds "LÖVE"). A match may differ in length from the keyword.
        caseAndDiacritics,
    };
    static QList<Range> ranges(const QString &keyword, const QString &text, Folding folding);
};

} // namespace czk

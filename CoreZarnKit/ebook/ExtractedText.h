#pragma once

#include "CoreZarnKit/ebook/SourceOffsetMap.h"

#include <QHash>
#include <QList>
#include <QString>

namespace czk {

// A style over a stretch of display text.
struct StyleSpan {
    struct Kind {
        enum class Case { heading, bold, italic, underline, strike, monospace, listItem, blockquote };
        Case value = Case::bold;
        // 1...6 for headings, 0 otherwise.
        qint64 level = 0;

        static Kind heading(qint64 level) { return {Case::heading, level}; }
        bool operator==(const Kind &) const = default;
    };
    struct Range {
        qint64 lowerBound = 0;
        qint64 upperBound = 0;
        bool operator==(const Range &) const = default;
    };

    Kind kind;
    // Half-open, in rendered offsets.
    Range renderedRange;

    bool operator==(const StyleSpan &) const = default;
};

// An image standing in the display text as one U+FFFC.
struct InlineImageRef {
    qint64 renderedIndex = 0;
    // As written in the markup, or "mobi:recindex:" and a record number.
    QString src;
    QString alt;

    bool operator==(const InlineImageRef &) const = default;
};

// A link of the markup (an `a` element with an href) over the text it shows.
struct LinkRef {
    // Begins the href of a MOBI link (`filepos`), followed by the byte of the book's whole text
    // it leads to in decimal.
    static constexpr QStringView kFilePositionPrefix = u"filepos:";

    StyleSpan::Range renderedRange;
    // As written in the markup, entities decoded.
    QString href;
    bool operator==(const LinkRef &) const = default;
};

// The display text of a chapter with its offset map, style spans (in the order they were
// closed), inline images and links (in text order), and the places links can lead to.
struct ExtractedText {
    QString text;
    SourceOffsetMap map;
    QList<StyleSpan> styles;
    QList<InlineImageRef> images;
    QList<LinkRef> links;
    // The value of each element's id (and of an `a` element's name) → the source offset of the
    // element's tag (base offset included); the first element with an id keeps it.
    QHash<QString, qint64> anchors;

    static ExtractedText empty() { return {}; }
};

} // namespace czk

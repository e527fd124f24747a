#pragma once

#include "CoreZarnKit/ebook/BookLocator.h"
#include "Quorvel/features/reader/model/ReaderPanel.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// What the reader reads an open book through, one kind of book each: a text book laid out a
// chapter at a time (EbookTextSource), a book of page pictures (EbookImageSource) or a PDF
// (EbookPdfSource). The reader's model holds the one its load made. Main thread.
class EbookBookSource {
public:
    enum class Kind { text, images, pdf };

    virtual ~EbookBookSource() = default;
    virtual Kind kind() const = 0;
    // Pictures and PDF pages are shown as they are, all in one chapter; text is laid out.
    bool isFixedLayout() const { return kind() != Kind::text; }
    // The pages of a chapter, at least 1 (fixed pages: the whole book's).
    virtual qint64 pageCount(qint64 chapter) const = 0;
    // The side panels the book has.
    virtual QList<ReaderPanel> panels() const = 0;
    // What a reading position at a page of a chapter is kept against; none outside the book.
    virtual std::optional<czk::LocatorScope> scope(qint64 chapter, qint64 page) const = 0;
    // The book's own title and format name, where it has them; the file's stand otherwise.
    virtual std::optional<QString> title() const = 0;
    virtual std::optional<QString> formatLabel() const = 0;
};

} // namespace quorvel

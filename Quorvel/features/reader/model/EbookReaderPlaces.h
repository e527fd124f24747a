#pragma once

#include "CoreZarnKit/ebook/BookLocator.h"
#include "Quorvel/features/reader/EbookChapterLayout.h"
#include "Quorvel/features/reader/EbookSettings.h"

#include <QString>

#include <optional>

namespace quorvel {

class EbookReaderModel;

// What the reader shows, told as places in the book: the locators of the page or the spread
// shown (which the reading service keeps progress, bookmarks and notes against), of a range of
// the current chapter, their excerpts, and the text range and source offsets on show. Reads the
// model's position and layouts; keeps nothing of its own. Main thread.
class EbookReaderPlaces {
public:
    explicit EbookReaderPlaces(EbookReaderModel &reader);

    // The rendered offset of the first character shown of a layout of the current chapter.
    qint64 visibleRenderedStart(const EbookChapterLayout &layout) const;
    // The characters of the page (the spread) shown; none for fixed pages and in scroll mode.
    std::optional<EbookTextRange> visiblePageRange() const;
    std::optional<czk::LocatorFormat> bookFormat() const;
    std::optional<czk::BookLocator> currentLocator() const;
    std::optional<czk::BookLocator> pageLocator() const;
    std::optional<czk::BookLocator> pageRangeLocator() const;
    std::optional<czk::BookLocator> secondPageLocator() const;
    std::optional<czk::BookLocator> secondPageRangeLocator() const;
    std::optional<czk::BookLocator> locator(qint64 sourceStart, qint64 sourceEnd, std::optional<qint64> pdfPage) const;
    QString excerpt(qint64 sourceStart, qint64 sourceEnd, qint64 maximumLength) const;
    QString pageExcerpt(qint64 maximumLength) const;
    QString currentChapterTitle() const;
    // The source offset of the first character shown, for a relayout to keep it in view; none
    // for fixed pages or with nothing laid out. `shownMode`: the page mode the reader showed it
    // in, when the settings already hold another (scrolling reads from its character, the
    // paged modes from the page's first).
    std::optional<qint64> shownSourceOffset(std::optional<EbookPageMode> shownMode = std::nullopt) const;
    // The source offset of the last character shown (of the spread's pages in this chapter).
    std::optional<qint64> shownSourceEnd() const;

private:
    std::optional<czk::BookLocator> rangeLocatorOf(qint64 chapter, qint64 start, qint64 end) const;

    EbookReaderModel &m_reader;
};

} // namespace quorvel

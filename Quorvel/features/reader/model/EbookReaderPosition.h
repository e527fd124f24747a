#pragma once

#include "CoreZarnKit/ebook/BookLocator.h"
#include "CoreZarnKit/ebook/TocNode.h"
#include "Quorvel/features/reader/EbookChapterLayout.h"

#include <QImage>
#include <QSizeF>

#include <functional>
#include <optional>

namespace quorvel {

class EbookReaderModel;

// A page of a text book: its chapter and its page in the chapter.
struct EbookPageRef {
    qint64 chapter = 0;
    qint64 page = 0;
    bool operator==(const EbookPageRef &) const = default;
};

// Where the reader stands in the open book and how it moves: the chapter and page shown, the
// scroll mode's character, a picture strip's offset, the place a restore waits to apply, and
// the page turns, jumps, links and contents entries that change them. The model publishes the
// position (positionChanged) and lays the pages out. Main thread.
class EbookReaderPosition {
public:
    explicit EbookReaderPosition(EbookReaderModel &reader);

    qint64 chapter() const { return m_chapter; }
    qint64 page() const { return m_page; }
    // Moves the place (the strip back to its top); positionChanged when it moved.
    void setPosition(qint64 chapter, qint64 page);
    qint64 scrollCharIndex() const { return m_scrollCharIndex; }
    void setScrollCharIndex(qint64 index);
    // The scroll mode's view came to rest with this character at its top: it is the place, and
    // the page that holds it the page the footer counts.
    void scrolledTo(qint64 index);

    // A saved place that could not be applied yet (the book or its layout not ready).
    const std::optional<czk::BookLocator> &pendingRestore() const { return m_pendingRestore; }
    void setPendingRestore(czk::BookLocator locator);
    // Applies the pending restore, if the book now has its place; true when it did.
    bool applyPendingRestore();

    std::optional<QSizeF> stripSize();
    double stripOffset() const { return m_stripOffset; }
    void setFixedViewport(QSizeF size);

    bool navigate(const czk::BookLocator &locator);
    bool goTo(qint64 chapter, qint64 sourceOffset);
    void alignToSpread();
    void nextPage();
    void previousPage();
    bool canGoForward();
    void goToChapter(qint64 chapter, qint64 charOffset);
    void goToTocEntry(const czk::TocNode &entry);
    bool followLink(qint64 chapter, const QString &href);
    void restoreShown(std::optional<qint64> sourceOffset, double fraction);
    // The text the reader arrived at (a search hit, a contents entry, a mark, a link, a restored
    // place) or the last relayout kept in view, while the reader stays where it landed: the next
    // relayout keeps that text rather than the start of the page or spread shown, which lies
    // before it by up to a page and would move the reader back a little more at every step.
    std::optional<qint64> keptTextInView() const;
    void restorePage(double fraction);
    void goToFraction(double fraction);
    std::optional<std::pair<QImage, std::optional<QImage>>> adjacentPageImages(bool forward);
    std::optional<std::pair<EbookPageRef, std::optional<EbookPageRef>>> adjacentPages(bool forward);
    std::optional<EbookPageRef> currentPage();
    std::optional<EbookPageRef> secondPage();
    void turnPage(bool forward);
    bool canGoBack() const;
    bool hasNextChapter() const;
    void nextChapter();
    void previousChapter();
    // The whole layout of a chapter shown by its first pages came: a place asked for beyond those
    // pages is taken now, unless the reader has moved since. True when the place changed.
    bool wholeChapterLaidOut(qint64 chapter);

private:
    // A place in a chapter that its first pages do not reach: the chapter's start is shown
    // meanwhile.
    struct PendingPlace {
        qint64 chapter = 0;
        std::function<qint64(const EbookChapterLayout &)> page;
        // The character scroll mode shows; none: the page's first.
        std::optional<qint64> scrollIndex;
        // The page shown meanwhile: another one is a move of the reader's own.
        qint64 shownPage = 0;
    };
    // Shows the chapter's start and keeps `page` for when the chapter is laid out whole.
    void waitForWhole(qint64 chapter, std::function<qint64(const EbookChapterLayout &)> page, std::optional<qint64> scrollIndex);
    // The chapter shown is shown by its first pages while its whole layout is made.
    bool showsFirstPages() const;
    // A laid-out chapter that shows only its first pages and does not reach `rendered`.
    static bool beyondFirstPages(const EbookChapterLayout *laidOut, qint64 rendered);

    // In scroll mode, the page becomes the one that holds the scroll character (the text at the
    // top), once the chapter's layout reaches it; true when the page changed.
    bool pageFollowsScrolledText();

    // Moves the strip shown a screen on or back; false when it is no strip or at that end.
    bool scrollStrip(bool forward);
    // Moves to another chapter, on the page the chapter's page count gives, and scroll mode to
    // that page's start.
    void landInChapter(qint64 chapter, const std::function<qint64(qint64)> &pageOfCount);

    EbookReaderModel &m_reader;
    qint64 m_chapter = 0;
    qint64 m_page = 0;
    qint64 m_scrollCharIndex = 0;
    QSizeF m_fixedViewport;
    double m_stripOffset = 0;
    std::optional<czk::BookLocator> m_pendingRestore;
    std::optional<PendingPlace> m_pendingPlace;
    struct KeptText {
        qint64 chapter = 0;
        qint64 page = 0;
        qint64 scrollCharIndex = 0;
        qint64 sourceOffset = 0;
    };
    std::optional<KeptText> m_keptText;
    void noteKeptText(qint64 sourceOffset);
};

} // namespace quorvel

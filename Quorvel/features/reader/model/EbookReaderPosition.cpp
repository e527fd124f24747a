/*
 * Holds the reader's place as chapter, page, scroll character and strip offset, and moves it for
 * page turns, jumps, links and restores. Chapter and page change through setPosition, which
 * signals real changes only. A jump past the pages laid out so far shows the chapter's start and
 * leaves a pending place, which wholeChapterLaidOut settles. Jumps also note the source text they
 * went to; it counts as the text read while chapter, page and scroll character stay as noted, so
 * the note must come after the last of these is set. goTo leaves positionDidChange to its callers.
 */
#include "Quorvel/features/reader/model/EbookReaderPosition.h"

#include "CoreZarnKit/ebook/EbookImageBook.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/source/EbookImageSource.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPdfDocument>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel {

namespace {

// Rounds halves away from zero, into a whole number the counts can hold.
qint64 roundedWhole(double value)
{
    // NaN passes through std::clamp, and converting it to an integer is undefined, so it becomes 0
    // here, as infinity does.
    if (!std::isfinite(value))
        return 0;
    return static_cast<qint64>(std::round(std::clamp(value, -1e15, 1e15)));
}

// The position of a locator inside its scope.
qint64 characterPosition(const czk::BookLocator &locator)
{
    // The first value present wins: offset, then block, then range start. A locator with none of
    // them means the start of its scope.
    return locator.offset.value_or(locator.block.value_or(locator.start.value_or(0)));
}

} // namespace

EbookReaderPosition::EbookReaderPosition(EbookReaderModel &reader) : m_reader(reader) {}

bool EbookReaderPosition::applyPendingRestore()
{
    // A locator that cannot be reached yet, such as one in a chapter without a layout, stays
    // pending for the next call. The reset waits for navigate, which works on a reference to it.
    if (!m_pendingRestore || !navigate(*m_pendingRestore))
        return false;
    m_pendingRestore.reset();
    return true;
}

void EbookReaderPosition::setPendingRestore(czk::BookLocator locator)
{
    m_pendingRestore = std::move(locator);
}

void EbookReaderPosition::setPosition(qint64 chapter, qint64 page)
{
    // Setting the same place again must not throw a half-scrolled strip back to its top, which the
    // reset below does for a new page.
    if (m_chapter == chapter && m_page == page)
        return;
    m_chapter = chapter;
    m_page = page;
    m_stripOffset = 0;
    emit m_reader.positionChanged();
}

std::optional<QSizeF> EbookReaderPosition::stripSize()
{
    if (!m_reader.imageBook() || m_reader.isTwoUp())
        return std::nullopt;
    // Asked for before the size, which is dereferenced unchecked below: a page whose image is
    // there is taken to have an original size.
    if (!m_reader.image(m_page))
        return std::nullopt;
    return EbookReaderModel::stripBox(QSizeF(*m_reader.imageSource()->originalSize(m_page)), m_fixedViewport);
}

void EbookReaderPosition::setFixedViewport(QSizeF size)
{
    if (m_fixedViewport == size)
        return;
    m_fixedViewport = size;
    // The strip's box and the length of a step both depend on the viewport, so an old offset would
    // mean another spot.
    m_stripOffset = 0;
    emit m_reader.modelChanged();
}

bool EbookReaderPosition::scrollStrip(bool forward)
{
    const std::optional<QSizeF> strip = stripSize();
    if (!strip)
        return false;
    const double screen = m_fixedViewport.height() - 2 * EbookReaderModel::kStripInset;
    // The furthest offset still fills the screen: a strip of 2000 on a screen of 800 ends at 1200.
    // A strip shorter than the screen ends at 0 and cannot scroll.
    const double end = std::max(strip->height() - screen, 0.0);
    const double step = screen * EbookReaderModel::kStripStep;
    const double next = forward ? std::min(m_stripOffset + step, end) : std::max(m_stripOffset - step, 0.0);
    // Under half a unit left counts as being at the end. The false return is what lets turnPage go
    // on to turn the page.
    if (std::abs(next - m_stripOffset) < 0.5)
        return false;
    m_stripOffset = next;
    emit m_reader.modelChanged();
    return true;
}

void EbookReaderPosition::setScrollCharIndex(qint64 index)
{
    if (setIfChanged(m_scrollCharIndex, index))
        emit m_reader.positionChanged();
}

void EbookReaderPosition::scrolledTo(qint64 index)
{
    // The character first: the view follows a change of it alone, and it is already there.
    setScrollCharIndex(index);
    pageFollowsScrolledText();
}

bool EbookReaderPosition::pageFollowsScrolledText()
{
    if (m_reader.settings().pageMode != EbookPageMode::scroll || m_reader.isFixedLayout())
        return false;
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    // Past the first pages of a chapter still being laid out, its page is known once it is whole.
    if (!laidOut || beyondFirstPages(laidOut, m_scrollCharIndex))
        return false;
    const std::optional<qint64> page = laidOut->pageIndex(m_scrollCharIndex);
    if (!page || *page == m_page)
        return false;
    // The text kept in view stays the text read: only the page that counts it moves.
    const std::optional<qint64> kept = keptTextInView();
    // The kept text was read just before because this move makes its note stale; it is noted again
    // with the new page.
    setPosition(m_chapter, *page);
    if (kept)
        noteKeptText(*kept);
    return true;
}

bool EbookReaderPosition::navigate(const czk::BookLocator &locator)
{
    const qint64 position = characterPosition(locator);
    const czk::LocatorScope &scope = locator.scope;
    if (const auto *spine = scope.as<czk::LocatorScope::Spine>()) {
        if (!m_reader.document())
            return false;
        // A chapter is found by its id, not its place in the book; an unknown id fails without
        // moving the reader.
        for (qsizetype i = 0; i < m_reader.document()->chapters.size(); ++i) {
            if (m_reader.document()->chapters.at(i).id == spine->idref)
                return goTo(i, position);
        }
        return false;
    }
    const auto *page = scope.as<czk::LocatorScope::Page>();
    const auto *imagePage = scope.as<czk::LocatorScope::ImagePage>();
    if (page || imagePage) {
        if (!m_reader.isFixedLayout())
            return false;
        const qint64 number = page ? page->index : imagePage->index;
        const qint64 count = m_reader.pageCountOfCurrentChapter();
        // Fixed pages all lie in chapter 0. A page out of range goes to the nearest one: 12 in a
        // book of 10 pages gives 9, and with no pages the result is 0.
        setPosition(0, std::min(std::max<qint64>(number, 0), std::max<qint64>(count - 1, 0)));
        alignToSpread();
        emit m_reader.modelChanged();
        return true;
    }
    if (!m_reader.document() || m_reader.document()->chapters.isEmpty())
        return false;
    qint64 chapter = 0;
    // Other scopes count through the whole book, so the last chapter starting at or before the
    // position holds it. With chapters at 0, 5000 and 9000, position 6000 finds the second. If
    // none starts that early, the first is used.
    for (qsizetype i = m_reader.document()->chapters.size() - 1; i >= 0; --i) {
        if (m_reader.document()->chapters.at(i).sourceBaseOffset <= position) {
            chapter = i;
            break;
        }
    }
    return goTo(chapter, position);
}

bool EbookReaderPosition::goTo(qint64 chapter, qint64 sourceOffset)
{
    if (!m_reader.document() || chapter < 0 || chapter >= m_reader.document()->chapters.size())
        return false;
    EbookChapterLayout *laidOut = m_reader.layout(chapter);
    if (!laidOut) {
        // The reader still moves to the chapter, but false tells the caller that the text was not
        // reached; applyPendingRestore then keeps its locator.
        setPosition(chapter, 0);
        return false;
    }
    const qint64 rendered = laidOut->sourceMap().renderedOffset(sourceOffset) + laidOut->titlePrefixLength();
    if (beyondFirstPages(laidOut, rendered)) {
        waitForWhole(chapter, [rendered](const EbookChapterLayout &whole) { return whole.pageIndex(rendered).value_or(0); }, rendered);
        // Noted after waitForWhole has put the position at page 0, so the note fits that page and
        // lasts until the whole chapter arrives. The jump counts as done although its text is not
        // on show yet.
        noteKeptText(sourceOffset);
        emit m_reader.modelChanged();
        return true;
    }
    setPosition(chapter, laidOut->pageIndex(rendered).value_or(0));
    setScrollCharIndex(rendered);
    alignToSpread();
    // The text gone to is the text read until the reader moves: a relayout keeps it in view and
    // the place saved is it, not the start of the page or spread it lies on.
    noteKeptText(sourceOffset);
    emit m_reader.modelChanged();
    return true;
}

bool EbookReaderPosition::showsFirstPages() const
{
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    return laidOut && !laidOut->isComplete();
}

bool EbookReaderPosition::beyondFirstPages(const EbookChapterLayout *laidOut, qint64 rendered)
{
    // shownEnd is exclusive: a character exactly there is already on a page still to come.
    return laidOut && !laidOut->isComplete() && rendered >= laidOut->shownEnd();
}

// Shows the chapter's first page and stores how to find the real one, because the page number is
// unknown until the layout is whole. The function runs later, so what it captures must be held by
// value. A newer wait replaces an older one.
void EbookReaderPosition::waitForWhole(qint64 chapter, std::function<qint64(const EbookChapterLayout &)> page,
                                       std::optional<qint64> scrollIndex)
{
    setPosition(chapter, 0);
    setScrollCharIndex(0);
    m_pendingPlace = PendingPlace{chapter, std::move(page), scrollIndex, 0};
}

bool EbookReaderPosition::wholeChapterLaidOut(qint64 chapter)
{
    // A wait for another chapter is left alone; without one for this chapter, only the page that
    // counts the scrolled text may need to catch up.
    if (!m_pendingPlace || m_pendingPlace->chapter != chapter)
        return chapter == m_chapter && pageFollowsScrolledText();
    // Taken out before anything moves, so the signals sent below cannot settle the same place
    // twice.
    const PendingPlace pending = *std::exchange(m_pendingPlace, std::nullopt);
    const EbookChapterLayout *whole = m_reader.layout(chapter);
    // If the reader has turned the page or changed chapter since, the jump is dropped rather than
    // pulling them back.
    if (!whole || m_chapter != chapter || m_page != pending.shownPage)
        return false;
    const std::optional<qint64> kept = keptTextInView();
    setPosition(chapter, std::clamp<qint64>(pending.page(*whole), 0, whole->pageCount() - 1));
    alignToSpread();
    const std::optional<EbookTextRange> range = whole->characterRange(m_page);
    // A jump to a known character scrolls to that character; a jump by page scrolls to the start
    // of the page it landed on, after spread alignment.
    setScrollCharIndex(pending.scrollIndex.value_or(range ? range->location : 0));
    if (kept)
        noteKeptText(*kept);
    // False also when the place turned out to be on the page already shown.
    return m_page != pending.shownPage;
}

void EbookReaderPosition::alignToSpread()
{
    // The left page of a spread has an even index: page 7 becomes 6, and 6 stays without a signal.
    if (m_reader.isTwoUp())
        setPosition(m_chapter, m_page - m_page % 2);
}

void EbookReaderPosition::nextPage()
{
    const qint64 step = m_reader.isTwoUp() ? 2 : 1;
    if (m_reader.isFixedLayout()) {
        if (m_page + step >= m_reader.pageCountOfCurrentChapter())
            return;
        setPosition(0, m_page + step);
        m_reader.positionDidChange();
        return;
    }
    if (!m_reader.document())
        return;
    // The step is the whole spread: on page 4 of 5 in a spread, 4 + 2 is past the end, so the next
    // chapter follows.
    if (m_page + step < m_reader.pageCountOfCurrentChapter()) {
        setPosition(m_chapter, m_page + step);
    } else if (showsFirstPages()) {
        // The chapter's further pages are still being laid out.
        return;
    } else if (m_chapter + 1 < m_reader.document()->chapters.size()) {
        landInChapter(m_chapter + 1, [](qint64) { return 0; });
    } else {
        return;
    }
    m_reader.positionDidChange();
}

void EbookReaderPosition::previousPage()
{
    const qint64 step = m_reader.isTwoUp() ? 2 : 1;
    if (m_reader.isFixedLayout()) {
        if (m_page - step < 0)
            return;
        setPosition(0, m_page - step);
        m_reader.positionDidChange();
        return;
    }
    if (!m_reader.document())
        return;
    if (m_page - step >= 0) {
        setPosition(m_chapter, m_page - step);
    } else if (m_chapter > 0) {
        const bool spread = m_reader.isTwoUp();
        // Going back lands on the chapter's last page, or the left page of its last spread: 6
        // pages give 5, then 4. The function is kept by landInChapter if it has to wait, hence the
        // flag captured by value.
        landInChapter(m_chapter - 1, [spread](qint64 count) {
            qint64 last = count - 1;
            if (spread)
                last -= last % 2;
            return std::max<qint64>(last, 0);
        });
    } else {
        return;
    }
    m_reader.positionDidChange();
}

bool EbookReaderPosition::canGoForward()
{
    const qint64 step = m_reader.isTwoUp() ? 2 : 1;
    if (m_reader.isFixedLayout())
        return m_page + step < m_reader.pageCountOfCurrentChapter();
    if (!m_reader.document())
        return false;
    if (m_chapter + 1 < m_reader.document()->chapters.size())
        return true;
    // The last chapter may still gain pages, so forward stays open although nextPage does nothing
    // until they are laid out.
    if (showsFirstPages())
        return true;
    return m_page + step < m_reader.pageCountOfCurrentChapter();
}

void EbookReaderPosition::goToChapter(qint64 chapter, qint64 charOffset)
{
    if (!m_reader.document() || chapter < 0 || chapter >= m_reader.document()->chapters.size())
        return;
    const EbookChapterLayout *laidOut = m_reader.layout(chapter);
    // charOffset counts the rendered text without the title prefix. Zero or less means the
    // chapter's very start, title included, so the prefix is not added then.
    const qint64 target = laidOut && charOffset > 0 ? charOffset + laidOut->titlePrefixLength() : 0;
    if (beyondFirstPages(laidOut, target)) {
        waitForWhole(chapter, [target](const EbookChapterLayout &whole) { return whole.pageIndex(target).value_or(0); }, target);
        // Kept text is held in source offsets, while charOffset is a rendered one.
        noteKeptText(laidOut->sourceMap().sourceOffset(charOffset));
        m_reader.positionDidChange();
        return;
    }
    setPosition(chapter, laidOut && charOffset > 0 ? laidOut->pageIndex(target).value_or(0) : 0);
    // Scroll mode opens at the jump's target, not at the old chapter's place.
    setScrollCharIndex(target);
    alignToSpread();
    // The found word (or the chapter's start) is the text read until the reader moves.
    if (laidOut)
        noteKeptText(laidOut->sourceMap().sourceOffset(std::max<qint64>(charOffset, 0)));
    m_reader.positionDidChange();
}

void EbookReaderPosition::goToTocEntry(const czk::TocNode &entry)
{
    // A PDF's outline names pages.
    if (m_reader.pdfDoc()) {
        // For a PDF, chapterIndex is a page index and is checked against the page count.
        if (entry.chapterIndex < 0 || entry.chapterIndex >= m_reader.pdfDoc()->pageCount())
            return;
        setPosition(0, entry.chapterIndex);
        alignToSpread();
        m_reader.positionDidChange();
        emit m_reader.modelChanged();
        return;
    }
    if (!m_reader.document() || entry.chapterIndex < 0 || entry.chapterIndex >= m_reader.document()->chapters.size())
        return;
    if (!entry.fragment.isEmpty()) {
        const czk::ExtractedText &text = m_reader.extractedText(entry.chapterIndex);
        if (const auto anchor = text.anchors.constFind(entry.fragment); anchor != text.anchors.cend()) {
            // An anchor that is missing, or that goTo cannot reach, falls through to the chapter's
            // start below.
            if (goTo(entry.chapterIndex, *anchor)) {
                m_reader.positionDidChange();
                return;
            }
        }
    }
    goToChapter(entry.chapterIndex, 0);
}

void EbookReaderPosition::landInChapter(qint64 chapter, const std::function<qint64(qint64)> &pageOfCount)
{
    // The chapter is switched first, because the page count and showsFirstPages are those of the
    // current chapter. The page is set once the count is known.
    setPosition(chapter, m_page);
    const qint64 count = m_reader.pageCountOfCurrentChapter();
    // A page near the end of a chapter shown by its first pages is known once it is laid out whole.
    if (showsFirstPages() && pageOfCount(count) >= count - 1) {
        // pageOfCount is asked again with the full count, so its answer must depend on that count
        // alone. With 4 pages ready, a request for the last gives 3 and waits; a request for page
        // 0 lands at once unless only one page is ready.
        waitForWhole(chapter, [pageOfCount](const EbookChapterLayout &whole) { return pageOfCount(whole.pageCount()); }, std::nullopt);
        return;
    }
    setPosition(chapter, pageOfCount(count));
    // Scroll mode opens the chapter at the landing page, not at the old chapter's place.
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    const std::optional<EbookTextRange> page = laidOut ? laidOut->characterRange(m_page) : std::nullopt;
    setScrollCharIndex(page ? page->location : 0);
}

bool EbookReaderPosition::followLink(qint64 chapter, const QString &href)
{
    // The target is a chapter and a source offset in it, the pair goTo takes.
    const std::optional<std::pair<qint64, qint64>> target = m_reader.linkTarget(chapter, href);
    if (!target || !goTo(target->first, target->second))
        return false;
    m_reader.positionDidChange();
    return true;
}

void EbookReaderPosition::restoreShown(std::optional<qint64> sourceOffset, double fraction)
{
    // The page that shows the text read before (larger type spreads it over more pages); the
    // share of the chapter's pages only where that text is not known.
    m_keptText.reset();
    // goTo can fail here when the chapter has no layout; the fraction then decides the page.
    if (!sourceOffset || !goTo(m_chapter, *sourceOffset)) {
        restorePage(fraction);
        return;
    }
    noteKeptText(*sourceOffset);
}

void EbookReaderPosition::noteKeptText(qint64 sourceOffset)
{
    m_keptText = KeptText{m_chapter, m_page, m_scrollCharIndex, sourceOffset};
}

std::optional<qint64> EbookReaderPosition::keptTextInView() const
{
    // A move makes the note stale by itself, with no reset needed. Coming back to the same
    // chapter, page and scroll character makes it count again, unless a newer note has replaced
    // it.
    if (!m_keptText || m_keptText->chapter != m_chapter || m_keptText->page != m_page || m_keptText->scrollCharIndex != m_scrollCharIndex)
        return std::nullopt;
    return m_keptText->sourceOffset;
}

void EbookReaderPosition::restorePage(double fraction)
{
    const qint64 count = m_reader.pageCountOfCurrentChapter();
    // A share of the first pages alone would land too early: half of 4 pages ready is page 2, half
    // of the whole 40 is page 20. Fraction 0 is the first page either way.
    if (showsFirstPages() && fraction > 0) {
        waitForWhole(m_chapter, [fraction](const EbookChapterLayout &whole) { return roundedWhole(double(whole.pageCount()) * fraction); },
                     std::nullopt);
        return;
    }
    const qint64 page = roundedWhole(double(count) * fraction);
    // A fraction of 1 gives the count itself, one past the last page: 10 of 10 becomes 9.
    setPosition(m_chapter, std::min(std::max<qint64>(page, 0), count - 1));
    alignToSpread();
}

void EbookReaderPosition::goToFraction(double fraction)
{
    if (!m_reader.document() || m_reader.document()->chapters.isEmpty())
        return;
    const std::pair<qint64, qint64> place = m_reader.pageCounts().placeAtFraction(fraction);
    const qint64 page = place.second;
    // The chapter's laid-out page count may differ from the one the place was worked out with, so
    // page 12 in a chapter of 10 becomes 9.
    landInChapter(place.first, [page](qint64 count) { return std::clamp<qint64>(page, 0, count - 1); });
    alignToSpread();
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    const std::optional<EbookTextRange> landed = laidOut ? laidOut->characterRange(m_page) : std::nullopt;
    // Read again after alignment, which may have moved to the left page and so to an earlier
    // start.
    setScrollCharIndex(landed ? landed->location : 0);
}

std::optional<std::pair<QImage, std::optional<QImage>>> EbookReaderPosition::adjacentPageImages(bool forward)
{
    if (!m_reader.imageBook())
        return std::nullopt;
    const qint64 step = m_reader.isTwoUp() ? 2 : 1;
    const qint64 target = m_page + (forward ? step : -step);
    if (target < 0 || target >= m_reader.imageBook()->pageCount())
        return std::nullopt;
    const std::optional<QImage> first = m_reader.image(target);
    if (!first)
        return std::nullopt;
    // A missing partner image leaves the second half empty; only a missing first image cancels the
    // pair.
    return std::pair{*first, m_reader.isTwoUp() ? m_reader.image(target + 1) : std::nullopt};
}

std::optional<EbookPageRef> EbookReaderPosition::currentPage()
{
    const EbookChapterLayout *laidOut = m_reader.isFixedLayout() ? nullptr : m_reader.layout(m_chapter);
    if (!laidOut || !laidOut->characterRange(m_page))
        return std::nullopt;
    return EbookPageRef{m_chapter, m_page};
}

std::optional<EbookPageRef> EbookReaderPosition::secondPage()
{
    if (!m_reader.isTwoUp() || m_reader.isFixedLayout())
        return std::nullopt;
    const EbookChapterLayout *laidOut = m_reader.layout(m_chapter);
    if (!laidOut || !laidOut->characterRange(m_page + 1))
        return std::nullopt;
    return EbookPageRef{m_chapter, m_page + 1};
}

std::optional<std::pair<EbookPageRef, std::optional<EbookPageRef>>>
EbookReaderPosition::adjacentPages(bool forward)
{
    if (m_reader.isFixedLayout() || !m_reader.document())
        return std::nullopt;
    const EbookChapterLayout *laidOut = m_reader.layout(m_chapter);
    if (!laidOut)
        return std::nullopt;
    const bool spread = m_reader.isTwoUp();
    const qint64 step = spread ? 2 : 1;
    const qint64 p = m_page;
    const qint64 count = laidOut->pageCount();
    // Pairs a page with the next one of the same chapter; a chapter's odd last page has no
    // partner.
    const auto pair = [&](qint64 chapter, qint64 page, const EbookChapterLayout &in) {
        std::optional<EbookPageRef> partner;
        if (spread && page + 1 < in.pageCount())
            partner = EbookPageRef{chapter, page + 1};
        return std::pair{EbookPageRef{chapter, page}, partner};
    };
    if (forward) {
        if (p + step < count)
            return pair(m_chapter, p + step, *laidOut);
        if (const EbookChapterLayout *next = m_reader.layout(m_chapter + 1))
            return pair(m_chapter + 1, 0, *next);
        return std::nullopt;
    }
    // Back from page 6 in a spread are pages 4 and 5; both exist, as they come before the current
    // one.
    if (p - step >= 0)
        return std::pair{EbookPageRef{m_chapter, p - step}, spread ? std::optional(EbookPageRef{m_chapter, p - 1}) : std::nullopt};
    if (m_chapter > 0) {
        if (const EbookChapterLayout *previous = m_reader.layout(m_chapter - 1)) {
            // The same landing as previousPage: 8 pages give 7, then 6 with 7 beside it; 7 pages
            // give 6 alone.
            qint64 last = previous->pageCount() < 2 ? 0 : previous->pageCount() - 1;
            if (spread)
                last -= last % 2;
            return pair(m_chapter - 1, last, *previous);
        }
    }
    return std::nullopt;
}

void EbookReaderPosition::turnPage(bool forward)
{
    // A strip moves a screen at a time before the page turns.
    if (scrollStrip(forward))
        return;
    // A curl still running is finished at once and this turn is made without one. Otherwise the
    // curl host may take the turn over; if it declines, the page turns plainly below.
    if (m_reader.usesPageCurl() && m_reader.curlHost()) {
        if (m_reader.curlHost()->isCurling())
            m_reader.curlHost()->completeCurlNow();
        else if (m_reader.curlHost()->turnPageWithCurl(forward))
            return;
    }
    if (forward)
        nextPage();
    else
        previousPage();
}

bool EbookReaderPosition::canGoBack() const
{
    // Fixed pages lie in one chapter, so only the page number counts for them.
    if (m_reader.document() && !m_reader.isFixedLayout() && m_chapter > 0)
        return true;
    return m_page > 0;
}

bool EbookReaderPosition::hasNextChapter() const
{
    return m_reader.document() && m_chapter + 1 < m_reader.document()->chapters.size();
}

void EbookReaderPosition::nextChapter()
{
    if (!hasNextChapter())
        return;
    landInChapter(m_chapter + 1, [](qint64) { return 0; });
    m_reader.positionDidChange();
}

void EbookReaderPosition::previousChapter()
{
    if (m_chapter < 1)
        return;
    // Opens the previous chapter at its first page, where previousPage would open it at its last.
    landInChapter(m_chapter - 1, [](qint64) { return 0; });
    m_reader.positionDidChange();
}

} // namespace quorvel

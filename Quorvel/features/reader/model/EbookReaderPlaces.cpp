/*
 * Turns the reader's chapter, page and scroll character into locators, source offsets and
 * excerpts. Rendered offsets count the laid-out text with its title prefix; body offsets have the
 * prefix taken off, and the layout's source map converts between those and source offsets. Most
 * answers therefore take the rendered start on show, subtract the prefix, stop at 0 and ask the
 * map. A locator also needs the book's format and the chapter's scope, and comes back empty when
 * one of them is missing. Everything is worked out at the call from the model's present state.
 */
#include "Quorvel/features/reader/model/EbookReaderPlaces.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/reader/EbookReaderModel.h"

#include <QPdfDocument>

namespace quorvel {

EbookReaderPlaces::EbookReaderPlaces(EbookReaderModel &reader) : m_reader(reader) {}

// The layout has to be the current chapter's, since the page and scroll character looked up in it
// are. A negative scroll character counts as 0, and so does a page the layout has no range for.
qint64 EbookReaderPlaces::visibleRenderedStart(const EbookChapterLayout &layout) const
{
    if (m_reader.settings().pageMode == EbookPageMode::scroll)
        return std::max<qint64>(m_reader.scrollCharIndex(), 0);
    const std::optional<EbookTextRange> range = layout.characterRange(m_reader.currentPageInChapter());
    return range ? range->location : 0;
}

std::optional<EbookTextRange> EbookReaderPlaces::visiblePageRange() const
{
    if (m_reader.isFixedLayout() || m_reader.settings().pageMode == EbookPageMode::scroll)
        return std::nullopt;
    const EbookChapterLayout *laidOut = m_reader.layout(m_reader.currentChapterIndex());
    if (!laidOut)
        return std::nullopt;
    const std::optional<EbookTextRange> first = laidOut->characterRange(m_reader.currentPageInChapter());
    if (!first)
        return std::nullopt;
    // A spread becomes one range from the first page's start to the second's end: 100 to 150 and
    // 150 to 210 give location 100, length 110. On a chapter's last, unpaired page the first range
    // stands alone.
    if (m_reader.isTwoUp()) {
        if (const std::optional<EbookTextRange> second = laidOut->characterRange(m_reader.currentPageInChapter() + 1))
            return EbookTextRange{first->location, second->end() - first->location};
    }
    return first;
}

std::optional<czk::LocatorFormat> EbookReaderPlaces::bookFormat() const
{
    return czk::locatorFormatFromExtension(m_reader.item().ext);
}

std::optional<czk::BookLocator> EbookReaderPlaces::currentLocator() const
{
    const auto format = bookFormat();
    const auto scope = m_reader.locatorScope(m_reader.currentChapterIndex());
    if (!format || !scope)
        return std::nullopt;
    // A fixed page is told by its scope alone, so the offset inside it is 0.
    if (m_reader.isFixedLayout())
        return czk::BookLocator::point(*format, *scope, 0);
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    if (!laidOut)
        return std::nullopt;
    // The text read (a jump's target, a restored place, what a relayout kept) while the reader
    // has not moved from it: saved as the start of the page or spread it lies on, it would open
    // next time on the spread that start lies on, at another size a spread before.
    if (const std::optional<qint64> kept = m_reader.keptTextInView())
        return czk::BookLocator::point(*format, *scope, *kept);
    // The source map knows nothing of the title prefix. A page that starts inside the title would
    // go negative without the limit: start 4 with a prefix of 12 gives body 0, not -8.
    const qint64 body = std::max<qint64>(visibleRenderedStart(*laidOut) - laidOut->titlePrefixLength(), 0);
    return czk::BookLocator::point(*format, *scope, laidOut->sourceMap().sourceOffset(body));
}

std::optional<czk::BookLocator> EbookReaderPlaces::pageLocator() const
{
    const auto format = bookFormat();
    const auto scope = m_reader.locatorScope(m_reader.currentChapterIndex());
    if (!format || !scope)
        return std::nullopt;
    if (m_reader.isFixedLayout())
        return czk::BookLocator::page(*format, *scope, std::nullopt);
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    if (!laidOut)
        return std::nullopt;
    const qint64 body = std::max<qint64>(visibleRenderedStart(*laidOut) - laidOut->titlePrefixLength(), 0);
    // Unlike currentLocator, this ignores the kept text and stores the source start of the block
    // rather than the exact offset.
    return czk::BookLocator::page(*format, *scope, laidOut->sourceMap().blockSourceStart(body));
}

// The range is half open, in source offsets of the given chapter. One that is too long loses its
// tail and keeps its start; an empty or reversed one gives no locator, nor does a cbz book.
std::optional<czk::BookLocator> EbookReaderPlaces::rangeLocatorOf(qint64 chapter, qint64 start, qint64 end) const
{
    const auto format = bookFormat();
    const auto scope = m_reader.locatorScope(chapter);
    if (!format || *format == czk::LocatorFormat::cbz || !scope)
        return std::nullopt;
    end = std::min(start + czk::BookLocator::maxRangeLength, end);
    if (start >= end)
        return std::nullopt;
    return czk::BookLocator::range(*format, *scope, start, end);
}

std::optional<czk::BookLocator> EbookReaderPlaces::pageRangeLocator() const
{
    if (m_reader.isFixedLayout())
        return std::nullopt;
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    if (!laidOut)
        return std::nullopt;
    if (m_reader.settings().pageMode != EbookPageMode::scroll) {
        // The layout gives this range in source offsets already, so no prefix is subtracted and no
        // map is asked.
        const auto range = laidOut->sourceRange(m_reader.currentPageInChapter());
        return range ? rangeLocatorOf(m_reader.currentChapterIndex(), range->lower, range->upper) : std::nullopt;
    }
    const qint64 body = std::max<qint64>(std::max<qint64>(m_reader.scrollCharIndex(), 0) - laidOut->titlePrefixLength(), 0);
    const qint64 start = laidOut->sourceMap().sourceOffset(body);
    // Scrolling has no page end to read, so a fixed span of rendered characters stands for the
    // view. The end is held at or above the start; if both map to the same offset, rangeLocatorOf
    // returns nothing.
    const qint64 end = std::max(start, laidOut->sourceMap().sourceOffset(body + EbookReaderModel::kVisibleScrollSpan));
    return rangeLocatorOf(m_reader.currentChapterIndex(), start, end);
}

std::optional<czk::BookLocator> EbookReaderPlaces::secondPageRangeLocator() const
{
    if (!m_reader.isTwoUp() || m_reader.isFixedLayout() || m_reader.settings().pageMode == EbookPageMode::scroll)
        return std::nullopt;
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    if (!laidOut)
        return std::nullopt;
    // The partner is sought in the same chapter only, so a spread with an unpaired last page has
    // no second locator.
    const auto range = laidOut->sourceRange(m_reader.currentPageInChapter() + 1);
    return range ? rangeLocatorOf(m_reader.currentChapterIndex(), range->lower, range->upper) : std::nullopt;
}

std::optional<czk::BookLocator> EbookReaderPlaces::secondPageLocator() const
{
    if (!m_reader.isTwoUp() || m_reader.isFixedLayout() || m_reader.settings().pageMode == EbookPageMode::scroll)
        return std::nullopt;
    const auto format = bookFormat();
    const auto scope = m_reader.locatorScope(m_reader.currentChapterIndex());
    if (!format || *format == czk::LocatorFormat::cbz || !scope)
        return std::nullopt;
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    if (!laidOut)
        return std::nullopt;
    const auto range = laidOut->characterRange(m_reader.currentPageInChapter() + 1);
    if (!range)
        return std::nullopt;
    const qint64 body = std::max<qint64>(range->location - laidOut->titlePrefixLength(), 0);
    return czk::BookLocator::page(*format, *scope, laidOut->sourceMap().blockSourceStart(body));
}

std::optional<czk::BookLocator> EbookReaderPlaces::locator(qint64 sourceStart, qint64 sourceEnd, std::optional<qint64> pdfPage) const
{
    const auto format = bookFormat();
    // The page given counts only while a PDF is open; otherwise the range is placed in the current
    // chapter's scope.
    const std::optional<czk::LocatorScope> scope =
        pdfPage && m_reader.pdfDoc() ? std::optional(czk::LocatorScope::page(*pdfPage)) : m_reader.locatorScope(m_reader.currentChapterIndex());
    if (!format || *format == czk::LocatorFormat::cbz || !scope || sourceStart >= sourceEnd)
        return std::nullopt;
    const qint64 end = std::min(sourceStart + czk::BookLocator::maxRangeLength, sourceEnd);
    if (sourceStart >= end)
        return std::nullopt;
    return czk::BookLocator::range(*format, *scope, sourceStart, end);
}

QString EbookReaderPlaces::excerpt(qint64 sourceStart, qint64 sourceEnd, qint64 maximumLength) const
{
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    if (!laidOut)
        return {};
    const qint64 a = laidOut->sourceMap().renderedOffset(sourceStart);
    const qint64 b = laidOut->sourceMap().renderedOffset(sourceEnd);
    const qint64 length = b - a;
    // Only the position needs the prefix, as it shifts both ends alike: body 40 to 60 with a
    // prefix of 12 reads 20 characters from 52. A range reaching past the text is refused whole,
    // not shortened.
    const qint64 position = a + laidOut->titlePrefixLength();
    if (length <= 0 || position < 0 || position + length > laidOut->text().size())
        return {};
    QString text = laidOut->text().mid(position, std::min(length, std::max<qint64>(maximumLength, 0)));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString EbookReaderPlaces::pageExcerpt(qint64 maximumLength) const
{
    if (m_reader.isFixedLayout())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第 %lld 页"), m_reader.currentPageInChapter() + 1);
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    if (!laidOut)
        return {};
    // In scroll mode the text at the top of the view, where the place lies (the page that holds
    // it may start a screen before); else the page's own text.
    const qint64 textLength = laidOut->text().size();
    // The scroll character may lie past this layout's text; it is brought back to the end, which
    // leaves an empty range.
    const qint64 top = std::clamp<qint64>(visibleRenderedStart(*laidOut), 0, textLength);
    const std::optional<EbookTextRange> range = m_reader.settings().pageMode == EbookPageMode::scroll
                                                    ? std::optional(EbookTextRange{top, textLength - top})
                                                    : laidOut->characterRange(m_reader.currentPageInChapter());
    if (!range)
        return {};
    // The tightest of three limits wins. A page of 800 characters at 1000 in a text of 1500, with
    // a maximum of 60, gives min(500, 60, 800) = 60; a negative maximum gives an empty excerpt.
    const qint64 length = std::min({textLength - range->location, std::max<qint64>(maximumLength, 0), range->length});
    QString text = laidOut->text().mid(range->location, std::max<qint64>(length, 0));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar ch) { return ch == u' ' || ch == u'\t'; };
    // Trimmed after the cut, so the result can be shorter than the maximum. Newlines are spaces by
    // now and go too.
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QString EbookReaderPlaces::currentChapterTitle() const
{
    if (m_reader.isFixedLayout())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("第 %lld 页"), m_reader.currentPageInChapter() + 1);
    if (!m_reader.document() || m_reader.currentChapterIndex() < 0 || m_reader.currentChapterIndex() >= m_reader.document()->chapters.size())
        return {};
    return m_reader.document()->chapters.at(m_reader.currentChapterIndex()).title;
}

std::optional<qint64> EbookReaderPlaces::shownSourceOffset(std::optional<EbookPageMode> shownMode) const
{
    if (m_reader.isFixedLayout() || !m_reader.document())
        return std::nullopt;
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    if (!laidOut)
        return std::nullopt;
    qint64 start = visibleRenderedStart(*laidOut);
    // visibleRenderedStart goes by the settings, which may hold the new mode already. If they say
    // scroll while pages were shown, the start is taken from the page instead, and the other way
    // round.
    if (shownMode && *shownMode != m_reader.settings().pageMode) {
        const std::optional<EbookTextRange> page = laidOut->characterRange(m_reader.currentPageInChapter());
        start = *shownMode == EbookPageMode::scroll ? std::max<qint64>(m_reader.scrollCharIndex(), 0) : (page ? page->location : 0);
    }
    const qint64 body = std::max<qint64>(start - laidOut->titlePrefixLength(), 0);
    return laidOut->sourceMap().sourceOffset(body);
}

std::optional<qint64> EbookReaderPlaces::shownSourceEnd() const
{
    // Scroll mode has no known last character, so the first one shown is the answer.
    if (m_reader.isFixedLayout() || !m_reader.document() || m_reader.settings().pageMode == EbookPageMode::scroll)
        return shownSourceOffset();
    const EbookChapterLayout *laidOut = m_reader.currentLayout();
    if (!laidOut)
        return std::nullopt;
    // The spread's last page of this chapter.
    std::optional<EbookTextRange> range = laidOut->characterRange(m_reader.currentPageInChapter());
    if (m_reader.isTwoUp()) {
        if (const std::optional<EbookTextRange> second = laidOut->characterRange(m_reader.currentPageInChapter() + 1))
            range = second;
    }
    if (!range)
        return std::nullopt;
    // The last character itself, not the one after it: location 1000, length 300 and prefix 12
    // give 1000 + 300 - 1 - 12 = 1287. An empty page counts as one character, so the result does
    // not slip to the page before.
    const qint64 body = std::max<qint64>(range->location + std::max<qint64>(range->length, 1) - 1 - laidOut->titlePrefixLength(), 0);
    return laidOut->sourceMap().sourceOffset(body);
}

} // namespace quorvel

/*
 * Turns the model's position and page size into coordinates for the view. The static functions are
 * pure geometry; the members feed them m_area and what the model reports. refresh() keeps a
 * snapshot of the spread's chapter and page numbers, while page sizes and fixed pages are read
 * from the model on each call. setArea() emits nothing, so a new area is announced by the
 * refresh() that follows it.
 */
#include "Quorvel/features/reader/EbookReaderPages.h"

#include "Quorvel/features/reader/EbookReaderModel.h"

#include <algorithm>

namespace quorvel {

EbookReaderPages::EbookReaderPages(EbookReaderModel *model, QObject *parent) : QObject(parent), m_model(model) {}

// The order of the tests matters: the page mode counts only when the model has neither a PDF nor
// an image book.
QString EbookReaderPages::hostFor(const EbookReaderModel *model)
{
    if (!model)
        return QStringLiteral("text");
    if (model->pdfDoc())
        return QStringLiteral("pdf");
    if (model->imageBook())
        return QStringLiteral("image");
    return model->settings().pageMode == EbookPageMode::scroll ? QStringLiteral("scroll") : QStringLiteral("text");
}

std::pair<double, double> EbookReaderPages::spreadOrigins(double width, double leftWidth, std::optional<double> rightWidth,
                                                          double gutter, bool twoUp)
{
    // A missing right page is reserved at the left page's width, so a lone page does not move to
    // the middle. With width 1200, pages of 500 and gutter 56 the spread takes 1056 and starts at
    // 72 and 628, with or without a right page.
    const double extra = twoUp ? rightWidth.value_or(leftWidth) + gutter : 0;
    const double x0 = std::max((width - (leftWidth + extra)) * 0.5, 0.0);
    return {x0, x0 + leftWidth + gutter};
}

std::pair<QRectF, QRectF> EbookReaderPages::fixedPageBoxes(QSizeF size, bool twoPages)
{
    const double w = size.width();
    const double h = size.height();
    if (w <= 0 || h <= 0)
        return {};
    if (twoPages) {
        // In a view of 1000 by 800 each page is 476 wide: the left box runs from 12 to 488, the
        // right one from 512 to 988.
        const double pageWidth = (w - kFixedGutter) * 0.5 - kFixedInset;
        return {QRectF(kFixedInset, kFixedInset, pageWidth, h - 2 * kFixedInset),
                QRectF(0.5 * w + 0.5 * kFixedGutter, kFixedInset, pageWidth, h - 2 * kFixedInset)};
    }
    const double pageWidth = std::min(0.75 * h, w - 2 * kFixedInset);
    return {QRectF((w - pageWidth) * 0.5, kFixedInset, pageWidth, h - 2 * kFixedInset), QRectF()};
}

void EbookReaderPages::refresh()
{
    m_left.reset();
    m_right.reset();
    // Scrolled text, fixed pages and a missing model leave both slots empty, yet changed() still
    // goes out.
    if (m_model && hostFor(m_model) == QStringLiteral("text")) {
        if (const auto page = m_model->currentPage())
            m_left = std::pair{int(page->chapter), int(page->page)};
        if (const auto page = m_model->secondPage())
            m_right = std::pair{int(page->chapter), int(page->page)};
        // Read right to left, a spread begins on the right.
        if (rightToLeft() && m_model->isTwoUp())
            std::swap(m_left, m_right);
    }
    emit changed();
}

bool EbookReaderPages::rightToLeft() const
{
    return m_model && m_model->document() && m_model->document()->rightToLeft;
}

double EbookReaderPages::pageWidth() const
{
    return m_model ? m_model->pageSize().width() : 0;
}

double EbookReaderPages::pageHeight() const
{
    return m_model ? m_model->pageSize().height() : 0;
}

std::pair<double, double> EbookReaderPages::pageOrigins() const
{
    const bool twoUp = m_model && m_model->isTwoUp();
    // A spread's last page alone keeps the slot it has beside its neighbour: the right one in a
    // book read left to right, the left one in a book read right to left.
    const bool leftSlot = m_left || (twoUp && rightToLeft());
    // After the swap in refresh(), a lone right-to-left page sits in m_right; leftSlot then
    // reserves the empty width on its left.
    const std::optional<double> right = m_right ? std::optional(pageWidth()) : std::nullopt;
    return spreadOrigins(m_area.width(), leftSlot ? pageWidth() : 0, right, twoUp ? kGutter : 0, twoUp);
}

QRectF EbookReaderPages::fixedLeftRect() const
{
    // A strip stands at its width over the screen's height; the page item shows the part read.
    if (m_model && m_model->imageBook()) {
        if (const std::optional<QSizeF> strip = m_model->stripSize())
            return QRectF((m_area.width() - strip->width()) / 2, EbookReaderModel::kStripInset, strip->width(),
                          std::max(m_area.height() - 2 * EbookReaderModel::kStripInset, 0.0));
    }
    return fixedPageBoxes(m_area, hasFixedRight()).first;
}

int EbookReaderPages::fixedPage() const
{
    return m_model ? int(m_model->currentPageInChapter()) : 0;
}

bool EbookReaderPages::hasFixedRight() const
{
    if (!m_model || !m_model->isFixedLayout() || !m_model->isTwoUp())
        return false;
    // Pages count from 0 here: in a chapter of 5, page 4 has no neighbour, and fixedLeftRect()
    // then centres it.
    return m_model->currentPageInChapter() + 1 < m_model->pageCountOfCurrentChapter();
}

} // namespace quorvel

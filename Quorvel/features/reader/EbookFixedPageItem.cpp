/*
 * Draws one page of a PDF or an image book, and over a PDF page its annotation marks and the
 * dragged selection. paint() gets the picture from pageImage(), which caches PDF renderings and
 * asks the model for an image book's picture. A drag runs from mousePressEvent() through
 * selectBetween() to publishSelection(), which hands the range to the model's selection
 * controller. Marks and selection lines are kept in PDF points and scaled to the fitted page
 * whenever they are used, so a resize needs no new selection.
 */
#include "Quorvel/features/reader/EbookFixedPageItem.h"

#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookPictureDecoding.h"
#include "Quorvel/features/reader/EbookSelectionController.h"
#include "Quorvel/features/reader/ThemedPdfPages.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

namespace {

const QColor kSelectionColour(0x3D, 0x7B, 0xFF, 0x5C);

} // namespace

EbookFixedPageItem::EbookFixedPageItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void EbookFixedPageItem::setModel(EbookReaderModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &EbookReaderModel::bookChanged, this, [this] {
            update();
            emit failureTextChanged();
        });
        connect(m_model, &EbookReaderModel::settingsChanged, this, [this] { update(); });
        // A strip moving through the page.
        connect(m_model, &EbookReaderModel::modelChanged, this, [this] {
            if (m_model && m_model->imageBook()) {
                update();
                emit failureTextChanged();
            }
        });
        connect(&m_model->annotations(), &EbookAnnotationStore::visibleAnnotationsChanged, this, [this] { update(); });
        // The selection pop-up's actions and every move clear the controller's selection: the
        // page drops its own.
        connect(&m_model->selection(), &EbookSelectionController::selectionChanged, this, [this] {
            if (m_model && !m_model->selection().selection())
                clearSelection();
        });
    }
    emit pageChanged();
    emit failureTextChanged();
    update();
}

void EbookFixedPageItem::setPage(int page)
{
    if (!setIfChanged(m_page, page))
        return;
    // The stored offsets and line rectangles belong to the old page and would otherwise be painted
    // over the new one.
    clearSelection();
    emit pageChanged();
    emit failureTextChanged();
    update();
}

QString EbookFixedPageItem::failureText() const
{
    return m_model ? m_model->pageFailureText(m_page) : QString();
}

void EbookFixedPageItem::setPaperColor(QColor paper)
{
    if (!setIfChanged(m_paper, paper))
        return;
    emit pageChanged();
    update();
}

QImage EbookFixedPageItem::themed(const QImage &rendered, QColor paper, bool dark)
{
    // A new QImage holds undefined pixels; in both branches the first fill covers them before
    // anything is blended.
    QImage page(rendered.size(), QImage::Format_ARGB32_Premultiplied);
    page.setDevicePixelRatio(rendered.devicePixelRatio());
    QPainter painter(&page);
    const QRectF bounds(QPointF(0, 0), rendered.deviceIndependentSize());
    // Difference with white inverts each channel: 255 gives 0 and 30 gives 225, and `paper` plays
    // no part. Multiplying scales the paper by the page: with a paper channel of 240, a rendered
    // 255 gives 240 and a rendered 0 stays 0.
    if (dark) {
        // White goes under the rendering so that its transparent parts are inverted as white paper
        // would be, to black.
        painter.fillRect(bounds, Qt::white);
        painter.drawImage(bounds, rendered);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(bounds, Qt::white);
    } else {
        painter.fillRect(bounds, paper);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(bounds, rendered);
    }
    return page;
}

bool EbookFixedPageItem::needsLightPaper(const QImage &picture, QColor paper)
{
    return paper.lightnessF() < 0.5 && isDarkOnPage(picture, paper);
}

int EbookFixedPageItem::clampedPdfPage(qint64 index, int count)
{
    // The upper limit is kept at 0 or more because std::clamp needs low <= high. With 10 pages,
    // index 12 gives 9 and -3 gives 0. An empty document also gives 0, which is no page of it, so
    // renderPage() and pagePoint() test the count first.
    return int(std::clamp<qint64>(index, 0, std::max(count - 1, 0)));
}

QRectF EbookFixedPageItem::fitted(QSizeF content, QRectF box)
{
    if (content.isEmpty() || box.isEmpty())
        return {};
    // Content of 600x800 in a box of 1000x1000 grows by 1.25 to 750x1000 and starts at x 125.
    const QSizeF size = content.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

std::optional<QImage> EbookFixedPageItem::renderPage(EbookReaderModel &model, int page, QSize pixels)
{
    QPdfDocument *pdf = model.pdfDoc();
    if (!pdf)
        return model.image(page);
    if (pdf->pageCount() < 1)
        return std::nullopt;
    const EbookTheme theme = model.settings().theme;
    ThemedPdfPages::set(quorvel::paperColor(theme), theme == EbookTheme::dark);
    const int index = clampedPdfPage(page, pdf->pageCount());
    // Only the size of this rectangle is used: the rendering holds the page without margins, and
    // centring is left to whoever draws it. A 600x800 page asked for in 1000x1000 pixels is
    // rendered at 750x1000.
    const QRectF box = fitted(pdf->pagePointSize(index), QRectF(QPointF(0, 0), QSizeF(pixels)));
    if (box.isEmpty())
        return std::nullopt;
    const QImage rendered = pdf->render(index, box.size().toSize());
    if (rendered.isNull())
        return std::nullopt;
    return themed(rendered, ThemedPdfPages::paperColor(), ThemedPdfPages::isDark());
}

QList<EbookPdfMark> EbookFixedPageItem::pdfMarksOf(QPdfDocument &pdf, const QList<czk::BookAnnotation> &annotations)
{
    return pdfMarks(
        annotations, pdf.pageCount(), [&](qint64 page) { return pdf.getAllText(int(page)).text(); },
        [&](qint64 page, EbookTextRange range) {
            QList<QRectF> lines;
            for (const QPolygonF &line : pdf.getSelectionAtIndex(int(page), int(range.location), int(range.length)).bounds())
                lines.append(line.boundingRect());
            return lines;
        });
}

void EbookFixedPageItem::drawMarks(QPainter &painter, const QList<EbookPdfMark> &marks, qint64 page, QRectF pageRect, QSizeF points)
{
    if (points.isEmpty() || pageRect.isEmpty())
        return;
    // One factor serves both axes, so `pageRect` must have the page's proportions, as fitted()
    // gives them. A page 600 points wide drawn 900 wide has scale 1.5, and a mark at x 100 starts
    // 150 from its left edge.
    const double scale = pageRect.width() / points.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const EbookPdfMark &mark : marks) {
        if (mark.page != page)
            continue;
        const QRectF rect(pageRect.topLeft() + mark.rect.topLeft() * scale, mark.rect.size() * scale);
        if (!mark.underline) {
            QColor fill = mark.color;
            fill.setAlphaF(0.35f);
            painter.fillRect(rect, fill);
            continue;
        }
        // The line thickens with the page but is at least 1 wide: scale 2 gives 3, while scale 0.5
        // would give 0.75 and is raised to 1.
        QPen pen(mark.color, std::max(1.0, 1.5 * scale));
        // Qt measures the pattern in pen widths, so the dashes grow with the line.
        if (mark.dashed)
            pen.setDashPattern({2, 2});
        painter.setPen(pen);
        painter.drawLine(QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.bottom()));
    }
    painter.restore();
}

void EbookFixedPageItem::drawPage(QPainter &painter, EbookReaderModel &model, int page, QRectF box, QColor paper, qreal ratio)
{
    painter.fillRect(box, paper);
    // The box is in the painter's units and the rendering in pixels: 400x600 at ratio 2 asks for
    // 800x1200. This path renders a PDF page on each call, without the cache that pageImage()
    // keeps.
    const std::optional<QImage> image = renderPage(model, page, (box.size() * ratio).toSize());
    if (!image)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF placed = fitted(image->size(), box);
    // PDF pages are left out because themed() has already given them an opaque background.
    if (!model.pdfDoc() && needsLightPaper(*image, paper))
        painter.fillRect(placed, quorvel::paperColor(EbookTheme::white));
    painter.drawImage(placed, *image);
}

std::optional<QImage> EbookFixedPageItem::pageImage(QSize pixels)
{
    if (!m_model)
        return std::nullopt;
    QPdfDocument *pdf = m_model->pdfDoc();
    if (!pdf)
        return m_model->image(m_page);
    const EbookTheme theme = m_model->settings().theme;
    // The key is made of the clamped page, the pixel size and the theme's paper and darkness. A
    // repaint for a new mark or selection thus reuses the picture, while a resize or another theme
    // renders it again.
    const QString key = QStringLiteral("%1-%2x%3-%4-%5")
                            .arg(clampedPdfPage(m_page, pdf->pageCount()))
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(quorvel::paperColor(theme).name())
                            .arg(theme == EbookTheme::dark);
    if (key != m_cacheKey) {
        // A failed rendering is stored as a null image, so the same key is not tried again at
        // every repaint; the return below turns it back into none.
        m_cached = renderPage(*m_model, m_page, pixels).value_or(QImage());
        m_cacheKey = key;
    }
    return m_cached.isNull() ? std::nullopt : std::optional(m_cached);
}

void EbookFixedPageItem::paint(QPainter *painter)
{
    painter->fillRect(QRectF(0, 0, width(), height()), m_paper);
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const std::optional<QImage> image = pageImage((QSizeF(width(), height()) * ratio).toSize());
    if (!image)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF placed = fitted(image->size(), QRectF(0, 0, width(), height()));
    // The part of a strip in view: the item is the screen's height, the strip as wide as it.
    if (m_model && m_model->imageBook() && m_page == m_model->currentPageInChapter()) {
        // The width sets the scale and the height follows: a strip of 800x4000 in an item 400 wide
        // is drawn 2000 high, and an offset of 300 puts its top at y -300.
        if (const std::optional<QSizeF> strip = m_model->stripSize())
            placed = QRectF(0, -m_model->stripOffset(), width(), width() * strip->height() / strip->width());
    }
    if (m_model && !m_model->pdfDoc()) {
        // Looked at once for each picture and paper, not at every frame of a strip's scroll.
        const std::pair<qint64, QRgb> key(image->cacheKey(), m_paper.rgba());
        if (key != m_lightPaperKey)
            m_lightPaper = needsLightPaper(*image, m_paper);
        m_lightPaperKey = key;
        if (m_lightPaper)
            painter->fillRect(placed, quorvel::paperColor(EbookTheme::white));
    }
    painter->drawImage(placed, *image);
    QPdfDocument *pdf = m_model ? m_model->pdfDoc() : nullptr;
    if (!pdf)
        return;
    const QList<czk::BookAnnotation> &visible = m_model->annotations().visibleAnnotations();
    const QString signature = pdfMarkSignature(visible);
    if (signature != m_markSignature) {
        m_markSignature = signature;
        m_marks = pdfMarksOf(*pdf, visible);
    }
    const int index = clampedPdfPage(m_page, pdf->pageCount());
    const QSizeF points = pdf->pagePointSize(index);
    drawMarks(*painter, m_marks, index, placed, points);
    if (!m_selectionLines.isEmpty() && !points.isEmpty()) {
        const double scale = placed.width() / points.width();
        for (const QRectF &line : m_selectionLines)
            painter->fillRect(QRectF(placed.topLeft() + line.topLeft() * scale, line.size() * scale), kSelectionColour);
    }
}

std::optional<QPointF> EbookFixedPageItem::pagePoint(QPointF inItem) const
{
    // None comes back only without a model, a PDF, a page or an area to draw it in; a point beside
    // the page is clamped further down.
    QPdfDocument *pdf = m_model ? m_model->pdfDoc() : nullptr;
    if (!pdf || pdf->pageCount() < 1)
        return std::nullopt;
    const QSizeF points = pdf->pagePointSize(clampedPdfPage(m_page, pdf->pageCount()));
    const QRectF placed = fitted(points, QRectF(0, 0, width(), height()));
    if (placed.isEmpty())
        return std::nullopt;
    // The inverse of the drawing scale: a page 600 points wide shown 300 wide gives 2, so a point
    // 50 to the right of the page's left edge is at 100 points.
    const double scale = points.width() / placed.width();
    const QPointF point = (inItem - placed.topLeft()) * scale;
    // A drag that starts or ends beside the page selects from or to its edge.
    return QPointF(std::clamp(point.x(), 0.0, points.width()), std::clamp(point.y(), 0.0, points.height()));
}

void EbookFixedPageItem::selectBetween(QPointF from, QPointF to)
{
    QPdfDocument *pdf = m_model ? m_model->pdfDoc() : nullptr;
    const std::optional<QPointF> start = pagePoint(from);
    const std::optional<QPointF> end = pagePoint(to);
    if (!pdf || !start || !end) {
        clearSelection();
        return;
    }
    const int index = clampedPdfPage(m_page, pdf->pageCount());
    const QPdfSelection selection = pdf->getSelection(index, *start, *end);
    const QString text = pdf->getAllText(index).text();
    // The start may come after the end, so the two are put in order before the length is taken: 40
    // and 25 give a start of 25 and a length of 15.
    const int first = std::min(selection.startIndex(), selection.endIndex());
    const int last = std::max(selection.startIndex(), selection.endIndex());
    // QString indices count UTF-16 units, while the selection is kept in UTF-8 bytes: text that
    // follows one Chinese character starts at index 1 but at byte 3.
    const std::optional<std::pair<qint64, qint64>> offsets =
        selection.isValid() ? pdfPageUtf8Offsets(text, EbookTextRange{first, last - first}) : std::nullopt;
    if (!offsets || selection.text().isEmpty()) {
        clearSelection();
        return;
    }
    m_selection = offsets;
    m_selectedText = selection.text();
    m_selectedText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_selectionLines.clear();
    for (const QPolygonF &line : selection.bounds())
        m_selectionLines.append(line.boundingRect());
    emit selectionChanged();
    update();
}

void EbookFixedPageItem::clearSelection()
{
    // Returns early when nothing is selected, so a clear that comes back from the controller emits
    // no second selectionChanged().
    if (!m_selection && m_selectionLines.isEmpty())
        return;
    m_selection.reset();
    m_selectionLines.clear();
    m_selectedText.clear();
    emit selectionChanged();
    update();
}

void EbookFixedPageItem::mousePressEvent(QMouseEvent *event)
{
    // An ignored press goes on to the items below, and Qt Quick then sends this item no moves or
    // release for it, so no drag starts in an image book or under a panel or the settings.
    if (!m_model || !m_model->pdfDoc() || m_model->activePanel() || m_model->showSettings()) {
        event->ignore();
        return;
    }
    m_dragFrom = event->position();
    clearSelection();
    m_model->selection().clearPDFSelection();
    event->accept();
}

void EbookFixedPageItem::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom)
        selectBetween(*m_dragFrom, event->position());
}

void EbookFixedPageItem::mouseReleaseEvent(QMouseEvent *event)
{
    // The release point counts as a last move and must be applied before m_dragFrom is reset, or
    // the selection would end at the previous move.
    mouseMoveEvent(event);
    m_dragFrom.reset();
    publishSelection();
}

void EbookFixedPageItem::publishSelection()
{
    QPdfDocument *pdf = m_model ? m_model->pdfDoc() : nullptr;
    if (!pdf)
        return;
    EbookSelectionController &controller = m_model->selection();
    const int index = clampedPdfPage(m_page, pdf->pageCount());
    const QSizeF points = pdf->pagePointSize(index);
    // The window is a condition as well, because the selection's rectangle is handed over in the
    // coordinates of the window's content item.
    if (!m_selection || m_selectedText.isEmpty() || m_selectionLines.isEmpty() || points.isEmpty() || !window()) {
        controller.clearPDFSelection();
        return;
    }
    const QRectF placed = fitted(points, QRectF(0, 0, width(), height()));
    const double scale = placed.width() / points.width();
    QRectF bounds;
    for (const QRectF &line : m_selectionLines)
        bounds = bounds.united(QRectF(placed.topLeft() + line.topLeft() * scale, line.size() * scale));
    EbookSelection selection;
    selection.chapterIndex = 0;
    selection.sourceStart = m_selection->first;
    selection.sourceEnd = m_selection->second;
    selection.excerpt = m_selectedText;
    selection.rect = mapRectToItem(window()->contentItem(), bounds);
    selection.existingHighlight = controller.highlight(m_selection->first, m_selection->second);
    selection.pdfPageIndex = index;
    controller.setSelection(selection);
}

} // namespace quorvel

/*
 * Draws one PDF page through a cached image. Changing the document or the page empties the cache
 * and asks for a repaint; paint then renders again when the cached image's size differs from the
 * pixels needed.
 */
#include "Quorvel/features/preview/PdfPageItem.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPainter>
#include <QPdfDocument>
#include <QQuickWindow>

#include <cmath>

namespace quorvel {

PdfPageItem::PdfPageItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::white);
}

QObject *PdfPageItem::documentObject() const
{
    return m_document.data();
}

void PdfPageItem::setDocumentObject(QObject *document)
{
    auto *pdf = qobject_cast<QPdfDocument *>(document);
    if (!setIfChanged(m_document, pdf))
        return;
    m_rendered = QImage();
    emit documentChanged();
    update();
}

void PdfPageItem::setPage(int page)
{
    if (!setIfChanged(m_page, page))
        return;
    // paint compares sizes alone, so without this a new page of equal size would show the old
    // picture.
    m_rendered = QImage();
    emit documentChanged();
    update();
}

double PdfPageItem::aspect() const
{
    // With no page to measure, the ratio of an upright A4 sheet stands in, so a height can still
    // be derived.
    if (!m_document || m_page < 0 || m_page >= m_document->pageCount())
        return std::sqrt(2.0);
    const QSizeF points = m_document->pagePointSize(m_page);
    return points.width() > 0 ? points.height() / points.width() : std::sqrt(2.0);
}

void PdfPageItem::paint(QPainter *painter)
{
    if (!m_document || m_page < 0 || m_page >= m_document->pageCount() || width() < 1 || height() < 1)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Device pixels: 400 × 566 at a ratio of 1.5 renders 600 × 849.
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    if (m_rendered.size() != pixels) {
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        m_rendered = m_document->render(m_page, pixels, options);
        m_rendered.setDevicePixelRatio(ratio);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), m_rendered);
}

} // namespace quorvel

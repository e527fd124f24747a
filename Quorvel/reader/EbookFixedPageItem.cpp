/*
 * Paints one page of a PDF or image book over a paper-coloured background. The setters announce a
 * change and request a repaint; paint() then asks pageImage() for a picture sized in device pixels
 * and draws it fitted and centred in item units. An image book's picture comes from the model as
 * it is, while a PDF page is rendered here, recoloured and kept for the next paint.
 */
#include "Quorvel/reader/EbookFixedPageItem.h"

#include "Quorvel/reader/ThemedPdfPages.h"

#include <QPainter>
#include <QPdfDocument>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

EbookFixedPageItem::EbookFixedPageItem(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void EbookFixedPageItem::setModel(EbookReaderModel *model)
{
    if (m_model == model)
        return;
    // The old model's connections go before the pointer is replaced; otherwise its later changes
    // would still repaint this item.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &EbookReaderModel::bookChanged, this, [this] { update(); });
        connect(m_model, &EbookReaderModel::settingsChanged, this, [this] { update(); });
    }
    emit pageChanged();
    update();
}

void EbookFixedPageItem::setPage(int page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
    update();
}

void EbookFixedPageItem::setPaperColor(QColor paper)
{
    if (m_paper == paper)
        return;
    m_paper = paper;
    emit pageChanged();
    update();
}

QImage EbookFixedPageItem::themed(const QImage &rendered, QColor paper, bool dark)
{
    QImage page(rendered.size(), QImage::Format_ARGB32_Premultiplied);
    page.setDevicePixelRatio(rendered.devicePixelRatio());
    QPainter painter(&page);
    const QRectF bounds(QPointF(0, 0), rendered.deviceIndependentSize());
    // Filling with white and then taking the difference inverts the page: white 255 becomes 0 and
    // black ink 0 becomes 255. The first fill also covers the new image's uninitialised pixels.
    if (dark) {
        painter.fillRect(bounds, Qt::white);
        painter.drawImage(bounds, rendered);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(bounds, Qt::white);
    } else {
        painter.fillRect(bounds, paper);
        // Multiply scales each channel of the paper: with a paper value of 240, white gives 240
        // and black gives 0.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(bounds, rendered);
    }
    return page;
}

int EbookFixedPageItem::clampedPdfPage(qint64 index, int count)
{
    // The inner max keeps the upper bound at 0 for an empty document, as std::clamp needs ordered
    // bounds. With 10 pages, index 12 gives 9 and -1 gives 0.
    return int(std::clamp<qint64>(index, 0, std::max(count - 1, 0)));
}

QRectF EbookFixedPageItem::fitted(QSizeF content, QRectF box)
{
    if (content.isEmpty() || box.isEmpty())
        return {};
    const QSizeF size = content.scaled(box.size(), Qt::KeepAspectRatio);
    // A 600x800 page in a 1000x1000 box becomes 750x1000 with its corner at (125, 0).
    return {box.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

std::optional<QImage> EbookFixedPageItem::pageImage(QSize pixels)
{
    if (!m_model)
        return std::nullopt;
    if (QPdfDocument *pdf = m_model->pdfDoc()) {
        if (pdf->pageCount() < 1)
            return std::nullopt;
        const EbookTheme theme = m_model->settings().theme;
        ThemedPdfPages::set(quorvel::paperColor(theme), theme == EbookTheme::dark);
        const int index = clampedPdfPage(m_page, pdf->pageCount());
        const QSizeF points = pdf->pagePointSize(index);
        const QRectF box = fitted(points, QRectF(QPointF(0, 0), QSizeF(pixels)));
        if (box.isEmpty())
            return std::nullopt;
        const QString key = QStringLiteral("%1-%2x%3-%4-%5")
                                .arg(index)
                                .arg(box.width())
                                .arg(box.height())
                                .arg(ThemedPdfPages::paperColor().name())
                                .arg(ThemedPdfPages::isDark());
        if (key != m_cacheKey) {
            const QImage rendered = pdf->render(index, box.size().toSize());
            // A failed render is kept as a null image under its key, so it is not tried again
            // until the key changes.
            m_cached = rendered.isNull() ? QImage() : themed(rendered, ThemedPdfPages::paperColor(), ThemedPdfPages::isDark());
            m_cacheKey = key;
        }
        return m_cached.isNull() ? std::nullopt : std::optional(m_cached);
    }
    return m_model->image(m_page);
}

void EbookFixedPageItem::paint(QPainter *painter)
{
    painter->fillRect(QRectF(0, 0, width(), height()), m_paper);
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The picture is requested in device pixels so it stays sharp on dense screens, then drawn in
    // item units below.
    const std::optional<QImage> image = pageImage((QSizeF(width(), height()) * ratio).toSize());
    if (!image)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(fitted(image->size(), QRectF(0, 0, width(), height())), *image);
}

} // namespace quorvel

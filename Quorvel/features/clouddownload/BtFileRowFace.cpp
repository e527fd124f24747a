/*
 * Paints one file row as a single scene graph item. The setters and restyle record a change, mark
 * the laid out lines as stale where the change affects them and ask for an update; the drawing
 * work waits for updatePaintNode. That has layOut shape the texts if they are stale, gathers
 * colours, positions and lines into a RowLook, and hands drawingNode a lambda that owns the
 * RowLook and paints it with drawRow. Nothing is shown until componentComplete has found the
 * colours.
 */
#include "Quorvel/features/clouddownload/BtFileRowFace.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/features/clouddownload/BtFaceDrawing.h"
#include "Quorvel/foundation/components/PaintedText.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QPainter>
#include <QQuickWindow>
#include <QtMath>

#include <optional>

namespace quorvel {

namespace {

using btface::blended;

// What a row draws, taken from the row while the scene is synchronised (the renderer may draw
// it after the row changed again).
struct RowLook {
    QSizeF size;
    QColor fill;
    QColor divider;
    QImage mark;
    QRectF markBox;
    std::shared_ptr<const QTextLayout> path;
    QPointF pathAt;
    QColor pathColor;
    std::shared_ptr<const QTextLayout> sizeText;
    QPointF sizeAt;
    QColor sizeColor;
    std::optional<QColor> ring;
};

void drawRow(QPainter *painter, const RowLook &look)
{
    const qreal w = look.size.width();
    const qreal h = look.size.height();
    // The fill stops one unit short and the divider takes that last unit, so together they cover
    // the whole row. The `opaque` flag passed in updatePaintNode depends on this.
    painter->fillRect(QRectF(0, 0, w, h - 1), look.fill);
    painter->fillRect(QRectF(0, h - 1, w, 1), look.divider);
    painter->drawImage(look.markBox, look.mark);
    painter->setPen(look.pathColor);
    look.path->draw(painter, look.pathAt);
    painter->setPen(look.sizeColor);
    look.sizeText->draw(painter, look.sizeAt);
    if (look.ring) {
        painter->setPen(QPen(*look.ring, 2));
        painter->setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the rectangle's edge, so an inset of 1 keeps the stroke
        // within the row's outer 2 units.
        painter->drawRect(QRectF(1, 1, w - 2, h - 2));
    }
}

} // namespace

BtFileRowFace::BtFileRowFace(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode.
    setFlag(ItemHasContents);
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &BtFileRowFace::restyle);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &BtFileRowFace::restyle);
    connect(this, &QQuickItem::activeFocusChanged, this, [this] { update(); });
}

void BtFileRowFace::componentComplete()
{
    QQuickItem::componentComplete();
    m_colors = Colors::of(this, true);
    if (m_colors)
        connect(m_colors, &Colors::schemeChanged, this, [this] { update(); });
    restyle();
}

void BtFileRowFace::restyle()
{
    m_font = btface::drawnSheetFont();
    // layOut compares this with a width clamped to at least 0, so -1 never matches and the lines
    // are made again.
    m_laidOutWidth = -1;
    update();
}

void BtFileRowFace::setPath(const QString &path)
{
    if (!setIfChanged(m_path, path))
        return;
    m_laidOutWidth = -1;
    update();
    emit pathChanged();
}

void BtFileRowFace::setSizeText(const QString &text)
{
    if (!setIfChanged(m_sizeText, text))
        return;
    m_laidOutWidth = -1;
    update();
    emit sizeTextChanged();
}

void BtFileRowFace::setSelected(bool selected)
{
    if (!setIfChanged(m_selected, selected))
        return;
    update();
    emit selectedChanged();
}

void BtFileRowFace::setCheckColumn(qreal width)
{
    if (!setIfChanged(m_checkColumn, width))
        return;
    m_laidOutWidth = -1;
    update();
    emit checkColumnChanged();
}

void BtFileRowFace::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A row that only moves keeps its drawing. A new width needs no reset of m_laidOutWidth, as
    // layOut notices the difference itself.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void BtFileRowFace::layOut()
{
    // A 500 wide row with a 40 wide check column leaves 500 - 24 - 40 - 90 = 346 for the path.
    // Rows narrower than 154 would give a negative width, which layOutLine takes as "do not cut",
    // hence the clamp to 0.
    const qreal available = std::max<qreal>(0, pathWidth());
    if (m_laidOutWidth == available && m_pathLine && m_sizeLine)
        return;
    m_pathLine = btface::layOutLine(m_path, m_font, Qt::ElideMiddle, available);
    m_sizeLine = btface::layOutLine(m_sizeText, m_font, Qt::ElideRight, kSizeColumn);
    m_drawnPath = m_pathLine->text();
    m_laidOutWidth = available;
}

QString BtFileRowFace::drawnPath()
{
    // Laid out on demand, so the answer is current even before the next paint.
    layOut();
    return m_drawnPath;
}

QSGNode *BtFileRowFace::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QQuickWindow *shown = window();
    const qreal w = width();
    const qreal h = height();
    if (!m_colors || !shown || w <= 0 || h <= 0) {
        // Returning another node than the one given leaves the old one to this method to delete.
        delete oldNode;
        return nullptr;
    }
    const qreal ratio = shown->effectiveDevicePixelRatio();
    RowLook look;
    look.size = QSizeF(w, h);
    look.fill = m_selected ? blended(m_colors->surface(), m_colors->accent(), 0.07) : m_colors->surface();
    look.divider = blended(look.fill, m_colors->divider(), 0.5);
    // Drawn in device pixels and rounded up: at a ratio of 1.25, 14 * 1.25 = 17.5 gives an 18
    // pixel image.
    look.mark = btface::checkMark(m_selected, m_selected ? m_colors->accent() : m_colors->textSecondary(), qCeil(kMark * ratio));
    // With a 40 wide check column the mark starts at 12 + (40 - 14) / 2 = 25.
    look.markBox = QRectF(kInset + (m_checkColumn - kMark) / 2, qRound((h - kMark) / 2), kMark, kMark);
    // One line each, centred as anchored texts are: the line's height rounded up.
    layOut();
    // Both texts share this top, as they are laid out in the same font.
    const qreal lineTop = qRound((h - implicitLineHeight(*m_pathLine)) / 2);
    look.path = m_pathLine;
    look.pathAt = QPointF(kInset + m_checkColumn, lineTop);
    look.pathColor = m_colors->textPrimary();
    look.sizeText = m_sizeLine;
    // Aligned by its natural width, so the size text ends kInset before the right edge whatever
    // its length.
    look.sizeAt = QPointF(w - kInset - naturalWidth(*m_sizeLine), lineTop);
    look.sizeColor = m_colors->textSecondary();
    if (hasActiveFocus())
        look.ring = m_colors->accentMuted();
    // Every pixel of the row is opaque (its fill, then what lies on it): the renderer draws
    // nothing under it.
    return btface::drawingNode(this, oldNode, look.size, true, [look = std::move(look)](QPainter *painter) { drawRow(painter, look); });
}

} // namespace quorvel

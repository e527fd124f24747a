/*
 * Draws a check box symbol and a title as a single scene graph item. Changes to the title, font
 * scale or language go through layOut, which remakes the text line and implicit size; a change of
 * state or colour scheme only asks for a repaint. updatePaintNode then copies what the picture
 * needs into a closure and leaves the choice of node to btface::drawingNode.
 */
#include "Quorvel/features/clouddownload/BtCheckChoiceFace.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/features/clouddownload/BtFaceDrawing.h"
#include "Quorvel/foundation/components/PaintedText.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QKeyEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QtMath>

namespace quorvel {

BtCheckChoiceFace::BtCheckChoiceFace(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag Qt Quick would not call updatePaintNode.
    setFlag(ItemHasContents);
    setActiveFocusOnTab(true);
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &BtCheckChoiceFace::layOut);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &BtCheckChoiceFace::layOut);
}

void BtCheckChoiceFace::componentComplete()
{
    // Must come first: until the base class has run, isComponentComplete is false and layOut would
    // return without making a line.
    QQuickItem::componentComplete();
    m_colors = Colors::of(this, true);
    if (m_colors)
        connect(m_colors, &Colors::schemeChanged, this, [this] { update(); });
    layOut();
}

void BtCheckChoiceFace::setTitle(const QString &title)
{
    if (!setIfChanged(m_title, title))
        return;
    layOut();
    emit titleChanged();
}

void BtCheckChoiceFace::setIsOn(bool on)
{
    if (!setIfChanged(m_isOn, on))
        return;
    // Both symbols fill the same box, so the layout and implicit size stay as they are.
    update();
    emit isOnChanged();
}

void BtCheckChoiceFace::layOut()
{
    // Made once the item is complete, not for every property its creation sets.
    if (!isComponentComplete())
        return;
    m_font = btface::drawnSheetFont();
    // A negative width means no limit, so the title is never elided here, even if the item is made
    // narrower.
    m_line = btface::layOutLine(m_title, m_font, Qt::ElideNone, -1);
    setImplicitSize(kMark + kGap + naturalWidth(*m_line), implicitLineHeight(*m_line));
    update();
}

void BtCheckChoiceFace::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        emit clicked();
        event->accept();
        return;
    }
    QQuickItem::keyPressEvent(event);
}

QSGNode *BtCheckChoiceFace::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QQuickWindow *shown = window();
    if (!m_colors || !shown || !m_line || width() <= 0 || height() <= 0) {
        // The old node belongs to this function once passed in, so it is deleted when there is
        // nothing to draw.
        delete oldNode;
        return nullptr;
    }
    const qreal ratio = shown->effectiveDevicePixelRatio();
    // Holds copies because the software renderer keeps the closure in its node and runs it later,
    // so it must not reach back into the item.
    struct Look {
        QImage mark;
        QRectF markBox;
        std::shared_ptr<const QTextLayout> line;
        QColor color;
    } look;
    // Rendered in device pixels and rounded up: at a ratio of 1.25, 14 points make 17.5, so 18
    // pixels are drawn into the 14 point box.
    look.mark = btface::checkMark(m_isOn, m_isOn ? m_colors->accent() : m_colors->textSecondary(), qCeil(kMark * ratio));
    // Centred on the item's height, as an anchored symbol is; the title at the top, as a Text
    // draws its line.
    look.markBox = QRectF(0, (height() - kMark) / 2, kMark, kMark);
    look.line = m_line;
    look.color = m_colors->textPrimary();
    return btface::drawingNode(this, oldNode, size(), false, [look = std::move(look)](QPainter *painter) {
        painter->drawImage(look.markBox, look.mark);
        painter->setPen(look.color);
        look.line->draw(painter, QPointF(kMark + kGap, 0));
    });
}

} // namespace quorvel

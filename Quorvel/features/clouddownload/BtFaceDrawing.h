#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>

class QPainter;
class QQuickItem;
class QSGNode;

namespace quorvel::btface {

// What the BT sheet's painted items (its file rows and bulk choices) share: the check box symbol,
// one line of text laid out as Text lays it out, and the node that shows a drawing.

// The check box symbol ("checkmark.square.fill" when on, "square" when off) in `tint` at
// `pixels` (the icon renderer keeps what it drew: every item shows one of two).
QImage checkMark(bool on, const QColor &tint, int pixels);

// `text` on one line in `font` (a drawn font, RowText::drawnFont), cut where `elide` says when it
// is wider than `available` (no cutting when `available` is negative).
// (Measured with PaintedText's naturalWidth and implicitLineHeight.)
std::shared_ptr<const QTextLayout> layOutLine(const QString &text, const QFont &font, int elide, qreal available);

// The 12-point regular font of the sheet's rows and choices, at the text size level and in the
// interface language's family.
QFont drawnSheetFont();

// `over` at `share` of its own opacity laid over the opaque `under`.
QColor blended(const QColor &under, const QColor &over, qreal share);

// The node of `item` that shows `draw` over `size` (the item's own coordinates): the software
// renderer's own painter draws it in place, inside what the renderer redraws (no picture to make,
// fill and copy); other renderers show a picture drawn alike. `opaque`: every pixel of the drawing
// is opaque, so the software renderer draws nothing under it while the item shows at full
// opacity. Called from updatePaintNode with the node it gave before.
QSGNode *drawingNode(QQuickItem *item, QSGNode *oldNode, QSizeF size, bool opaque, std::function<void(QPainter *)> draw);

} // namespace quorvel::btface

#include "Quorvel/components/RowCanvas.h"

#include "Quorvel/components/RowText.h"

#include <QPainter>

#include <utility>

namespace quorvel {

RowCanvas::RowCanvas(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFillColor(m_fill);
}

RowCanvas::~RowCanvas()
{
    // The texts inside outlive the canvas by a moment while the row is taken down.
    const auto texts = std::exchange(m_texts, {});
    for (const QPointer<RowText> &text : texts) {
        if (text)
            text->leaveCanvas(this);
    }
}

void RowCanvas::setFill(const QColor &fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    setFillColor(fill);
    // An opaque row hides what lies under it: the renderer then draws nothing there.
    setOpaquePainting(fill.alpha() == 255);
    update();
    emit fillChanged();
}

void RowCanvas::paint(QPainter *painter)
{
    for (const QPointer<RowText> &text : std::as_const(m_texts)) {
        if (text && text->isVisible())
            text->draw(painter, this);
    }
}

void RowCanvas::addText(RowText *text)
{
    if (!m_texts.contains(text))
        m_texts.append(text);
    update();
}

void RowCanvas::removeText(RowText *text)
{
    m_texts.removeAll(text);
    m_texts.removeAll(nullptr);
    update();
}

} // namespace quorvel

/*
 * Moves the scroll offset on each tick of a ticker that is wanted only while the text overflows.
 * Both sides of that test, the item's width and the measured text width, end in overflowChanged,
 * which switches the ticker.
 */
#include "Quorvel/features/player/audio/MarqueeText.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

MarqueeText::MarqueeText(QQuickItem *parent) : QQuickItem(parent), m_ticker(new ShownTicker(this, [this] { tick(); }))
{
    setClip(true);
    connect(this, &QQuickItem::widthChanged, this, &MarqueeText::overflowChanged);
    // Only a text that overflows moves: the others need no timer.
    m_ticker->setWanted(false);
    connect(this, &MarqueeText::overflowChanged, this, [this] { m_ticker->setWanted(overflow()); });
}

void MarqueeText::setText(const QString &text)
{
    if (!setIfChanged(m_text, text))
        return;
    // A new text starts from its beginning, not where the old one had scrolled to.
    setOffset(0);
    emit textChanged();
}

void MarqueeText::setGap(double gap)
{
    if (setIfChanged(m_gap, gap))
        emit gapChanged();
}

void MarqueeText::setTextWidth(double width)
{
    if (!setIfChanged(m_textWidth, width))
        return;
    emit textWidthChanged();
    emit overflowChanged();
}

void MarqueeText::tick()
{
    if (!overflow())
        return;
    // With a text of 100 and a gap of 36 the loop is 136 long: from -134 the next step reaches
    // -136, where the second copy stands at 0, so going back to 0 shows no jump.
    const double next = m_offset - kStep;
    setOffset(next <= -(m_textWidth + m_gap) ? 0 : next);
}

void MarqueeText::setOffset(double offset)
{
    if (setIfChanged(m_offset, offset))
        emit offsetChanged();
}

void MarqueeText::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        m_ticker->update();
}

} // namespace quorvel

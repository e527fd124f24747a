#pragma once

#include "Quorvel/components/RowText.h"

#include <QTextLayout>

#include <climits>

#include <utility>

namespace quorvel {

// Lays `layout` out in lines `available` wide, at most `lines` of them, one under the other, as
// Text wraps; answers their height and where the text they hold ends.
inline std::pair<qreal, int> layOutWrapped(QTextLayout &layout, qreal available, int lines)
{
    layout.beginLayout();
    qreal top = 0;
    int end = 0;
    for (int n = 0; n < lines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(available);
        line.setPosition(QPointF(0, top));
        top += line.height();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return {top, end};
}

// `text` as one line without a width, as a Text lays it out; its natural width.
inline qreal layOutLine(QTextLayout &layout)
{
    layout.setTextOption(RowText::lineOption());
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(qreal(INT_MAX / 256));
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

} // namespace quorvel

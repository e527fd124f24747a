/*
 * Builds scaled fonts and measures text through QTextLayout for code that paints its own text. A
 * layout is first filled by layOutLine or layOutWrapped; the width and height helpers then read
 * its first line without laying anything out again.
 */
#include "Quorvel/foundation/components/PaintedText.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/chrome/FontScaled.h"
#include "Quorvel/foundation/components/RowText.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QFontMetricsF>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace quorvel {

// Scale and language are read at the call, so a font kept across a change of either must be built
// again.
QFont scaledFont(double base, QFont::Weight weight)
{
    QFont font;
    font.setWeight(weight);
    font.setPointSizeF(FontScaled::pointSize(AppFontScale::shared().size(base)));
    font.setFamily(UiLanguage::shared().fontFamily());
    return font;
}

// Returns the height used and the index just past the last character placed: two lines of 12 and 9
// characters give 21. An end short of the text's length means `lines` cut it off.
std::pair<qreal, int> layOutWrapped(QTextLayout &layout, qreal available, int lines)
{
    layout.beginLayout();
    qreal top = 0;
    int end = 0;
    for (int n = 0; n < lines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the height is read, because setting it is what fills the
        // line.
        line.setLineWidth(available);
        line.setPosition(QPointF(0, top));
        top += line.height();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return {top, end};
}

qreal layOutLine(QTextLayout &layout)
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

qreal naturalWidth(const QTextLayout &layout)
{
    return layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0;
}

qreal lineHeight(const QTextLayout &layout)
{
    // A layout without lines still gets a height, from its font.
    return layout.lineCount() > 0 ? layout.lineAt(0).height() : QFontMetricsF(layout.font()).height();
}

int implicitLineHeight(const QTextLayout &layout)
{
    // Rounded up so the line isn't clipped: 17.2 becomes 18.
    return qCeil(lineHeight(layout));
}

qreal widestWordWidth(const QString &text, const QFont &drawnFont)
{
    // Wrapped between words at no width: one piece a line.
    QTextLayout words(text, drawnFont);
    QTextOption option = RowText::lineOption();
    // Breaking inside words would make the result too small; for "a longer word" it is the width
    // of "longer".
    option.setWrapMode(QTextOption::WordWrap);
    words.setTextOption(option);
    layOutWrapped(words, 1, INT_MAX);
    qreal widest = 0;
    for (int n = 0; n < words.lineCount(); ++n)
        widest = std::max(widest, words.lineAt(n).naturalTextWidth());
    return widest;
}

} // namespace quorvel

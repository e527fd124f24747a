#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <utility>

namespace quorvel {

// Text that an item draws itself (RowText, the painted faces of cards, rows and sheets): sized,
// laid out and measured the way a Text sizes, lays out and measures its own.

// A font as FontScaled makes it: `base` points at the text size level, in the interface
// language's family, of `weight`. Items that lay it out as Text does take it at Text's half
// points (RowText::drawnFont).
QFont scaledFont(double base, QFont::Weight weight = QFont::Normal);

// Lays `layout` out in lines `available` wide, at most `lines` of them, one under the other, as
// Text wraps; answers their height and where the text they hold ends.
std::pair<qreal, int> layOutWrapped(QTextLayout &layout, qreal available, int lines);

// `layout`'s text as one line without a width, as a Text lays it out; its natural width.
qreal layOutLine(QTextLayout &layout);

// The width of the text of `layout`'s first line (0 while it has none).
qreal naturalWidth(const QTextLayout &layout);

// The height of `layout`'s first line as laid out. An empty text is still one line high, as a
// Text is: a layout without a line (not laid out yet) gives the height of a line of its font.
qreal lineHeight(const QTextLayout &layout);

// lineHeight rounded up, as a Text of one line has its implicit height.
int implicitLineHeight(const QTextLayout &layout);

// The width of the widest piece of `text` that wrapping between words never breaks (a word, or
// one Chinese character, which may break anywhere), in `drawnFont`: what a column needs so that
// Text.WordWrap breaks no word inside. 0 for an empty text.
qreal widestWordWidth(const QString &text, const QFont &drawnFont);

} // namespace quorvel

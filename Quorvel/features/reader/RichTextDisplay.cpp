/*
 * Lays out HTML in a QTextDocument of its own and paints it as a Qt Quick item, with an optional
 * line limit and text selection. Changes to the text or its look go through rebuild, which refills
 * the document, merges the overriding formats and clears the selection, and then through relayout,
 * which wraps to the item's width and publishes the implicit size. The selection is a pair of
 * document positions, a fixed anchor and a moving end, equal when nothing is selected. Mouse and
 * keys change it through setSelection; paint and selectedText read it.
 */
#include "Quorvel/features/reader/RichTextDisplay.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>

namespace quorvel {

namespace {

// A document that loads nothing it names: an image, a style sheet or any other resource of
// the HTML stays empty, so showing a note reaches no file and no address.
class ClosedTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// An alpha of 0x5C, 92 of 255 or about 0.36, lets the backgrounds of the text show through.
const QColor kSelectionColour(0x3D, 0x7B, 0xFF, 0x5C);

} // namespace

RichTextDisplay::RichTextDisplay(QQuickItem *parent) : QQuickPaintedItem(parent), m_document(std::make_unique<ClosedTextDocument>())
{
    // Without a margin the text starts at the item's corner and the implicit size is that of the
    // text alone.
    m_document->setDocumentMargin(0);
    setAcceptedMouseButtons(Qt::NoButton);
    rebuild();
}

// Defined here because the header only forward-declares QTextDocument, and the unique_ptr needs
// the complete type to delete it.
RichTextDisplay::~RichTextDisplay() = default;

const QTextDocument &RichTextDisplay::document() const
{
    return *m_document;
}

// As in the setters below, an unchanged value must not reach rebuild, which would clear the user's
// selection.
void RichTextDisplay::setHtml(const QString &html)
{
    if (setIfChanged(m_html, html))
        rebuild();
}

void RichTextDisplay::setFont(const QFont &font)
{
    if (setIfChanged(m_font, font))
        rebuild();
}

void RichTextDisplay::setColor(QColor color)
{
    if (setIfChanged(m_color, color))
        rebuild();
}

void RichTextDisplay::setReplacesFonts(bool replaces)
{
    if (setIfChanged(m_replacesFonts, replaces))
        rebuild();
}

void RichTextDisplay::setDecoration(const QString &decoration)
{
    if (setIfChanged(m_decoration, decoration))
        rebuild();
}

void RichTextDisplay::setDecorationColor(QColor color)
{
    if (setIfChanged(m_decorationColor, color))
        rebuild();
}

void RichTextDisplay::setMaximumLineCount(int count)
{
    if (setIfChanged(m_maximumLineCount, count))
        rebuild();
}

// Changes input handling only, so the document is not rebuilt and the signal is emitted here.
// While no mouse button is accepted, clicks pass on to the items beneath.
void RichTextDisplay::setSelectable(bool selectable)
{
    if (!setIfChanged(m_selectable, selectable))
        return;
    setAcceptedMouseButtons(selectable ? Qt::LeftButton : Qt::NoButton);
    setActiveFocusOnTab(selectable);
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    emit contentChanged();
}

QString RichTextDisplay::plainText() const
{
    return m_document->toPlainText();
}

// After a backward drag the anchor lies behind the position; QTextCursor accepts either order.
QString RichTextDisplay::selectedText() const
{
    if (m_anchor == m_position)
        return {};
    QTextCursor cursor(m_document.get());
    cursor.setPosition(m_anchor);
    cursor.setPosition(m_position, QTextCursor::KeepAnchor);
    // Paragraph separators as line feeds.
    return cursor.selection().toPlainText();
}

void RichTextDisplay::rebuild()
{
    // Set before the HTML is read, so text without a font of its own takes this one.
    m_document->setDefaultFont(m_font);
    m_document->setHtml(m_html);
    QTextCursor all(m_document.get());
    all.select(QTextCursor::Document);
    if (m_replacesFonts) {
        // Only the face and size: underlines and strike-throughs live in the font too and stay.
        QTextCharFormat face;
        face.setFontFamilies(QStringList{m_font.family()});
        // pointSizeF is -1 for a font sized in pixels; 13 points stand in then.
        face.setFontPointSize(m_font.pointSizeF() > 0 ? m_font.pointSizeF() : 13);
        // Bold and italic of the HTML are flattened as well.
        face.setFontWeight(QFont::Normal);
        face.setFontItalic(false);
        all.mergeCharFormat(face);
    }
    if (!m_decoration.isEmpty()) {
        QTextCharFormat look;
        if (m_decoration == QLatin1String("background")) {
            QColor fill = m_decorationColor;
            // Replaces whatever alpha the decoration colour had.
            fill.setAlphaF(0.35f);
            look.setBackground(fill);
        } else {
            // Any non-empty decoration other than "background" and "dotted" gives a single
            // underline.
            look.setUnderlineStyle(m_decoration == QLatin1String("dotted") ? QTextCharFormat::DotLine : QTextCharFormat::SingleUnderline);
            look.setUnderlineColor(m_decorationColor);
        }
        all.mergeCharFormat(look);
    }
    // The old positions referred to the previous text and could lie beyond the end of the new one.
    m_anchor = m_position = 0;
    relayout();
    emit contentChanged();
    emit selectionChanged();
}

// A width of -1 turns wrapping off, so an item without a width yet gets the text's natural width
// as its implicit one. The height is read after the width is set because it depends on the
// wrapping.
void RichTextDisplay::relayout()
{
    m_document->setTextWidth(width() > 0 ? width() : -1);
    setImplicitWidth(m_document->idealWidth());
    setImplicitHeight(shownHeight());
    update();
}

// Counts lines as wrapped, across paragraphs. With a limit of 3 and a first paragraph of two
// lines, the first line of the second paragraph is the third, and its lower edge is the height. A
// text with fewer lines keeps its whole height.
double RichTextDisplay::shownHeight() const
{
    const double whole = m_document->size().height();
    if (m_maximumLineCount <= 0)
        return whole;
    int lines = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QRectF box = m_document->documentLayout()->blockBoundingRect(block);
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            if (++lines == m_maximumLineCount) {
                const QTextLine line = layout->lineAt(i);
                return std::min(whole, box.top() + line.y() + line.height());
            }
        }
    }
    return whole;
}

void RichTextDisplay::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only the width affects wrapping. Skipping height changes also stops the implicit height set
    // by relayout from starting another layout.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

void RichTextDisplay::paint(QPainter *painter)
{
    const double shown = shownHeight();
    painter->save();
    // Cuts off the lines beyond the limit, which are still in the document and laid out.
    painter->setClipRect(QRectF(0, 0, width(), shown));
    QAbstractTextDocumentLayout::PaintContext context;
    // Applies to text without a colour of its own; colours set in the HTML win.
    context.palette.setColor(QPalette::Text, m_color);
    context.clip = QRectF(0, 0, width(), shown);
    if (m_anchor != m_position) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(m_document.get());
        selection.cursor.setPosition(m_anchor);
        selection.cursor.setPosition(m_position, QTextCursor::KeepAnchor);
        selection.format.setBackground(kSelectionColour);
        context.selections.append(selection);
    }
    m_document->documentLayout()->draw(painter, context);
    painter->restore();
}

// The fuzzy test takes the nearest position for a point beside the text; -1, no hit, becomes none.
std::optional<int> RichTextDisplay::positionAt(QPointF point) const
{
    const int position = m_document->documentLayout()->hitTest(point, Qt::FuzzyHit);
    return position < 0 ? std::nullopt : std::optional(position);
}

void RichTextDisplay::setSelection(int anchor, int position)
{
    // Pointer moves within one character end here, without a signal or a repaint.
    if (m_anchor == anchor && m_position == position)
        return;
    m_anchor = anchor;
    m_position = position;
    emit selectionChanged();
    update();
}

void RichTextDisplay::selectAll()
{
    QTextCursor end(m_document.get());
    end.movePosition(QTextCursor::End);
    setSelection(0, end.position());
}

void RichTextDisplay::copy() const
{
    const QString text = selectedText();
    // With nothing selected the clipboard keeps its content.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// Taking the focus lets the copy keys reach this item. The press clears the old selection and sets
// the anchor that mouseMoveEvent extends from; a press that hits no position starts no drag.
void RichTextDisplay::mousePressEvent(QMouseEvent *event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    const std::optional<int> at = positionAt(event->position());
    setSelection(at.value_or(0), at.value_or(0));
    m_dragging = at.has_value();
    event->accept();
}

void RichTextDisplay::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    if (const std::optional<int> at = positionAt(event->position()))
        setSelection(m_anchor, *at);
}

void RichTextDisplay::mouseReleaseEvent(QMouseEvent *event)
{
    // The release may be at a point no move event reported, so it is handled as a last move.
    mouseMoveEvent(event);
    m_dragging = false;
}

void RichTextDisplay::mouseDoubleClickEvent(QMouseEvent *event)
{
    const std::optional<int> at = positionAt(event->position());
    if (!at)
        return;
    QTextCursor word(m_document.get());
    word.setPosition(*at);
    word.select(QTextCursor::WordUnderCursor);
    setSelection(word.anchor(), word.position());
    // Otherwise the release that follows would count as a drag and move the end of the word just
    // selected.
    m_dragging = false;
}

// Keys not handled here go to the base class, which ignores them so that a parent item can take
// them.
void RichTextDisplay::keyPressEvent(QKeyEvent *event)
{
    if (m_selectable && event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (m_selectable && event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QQuickPaintedItem::keyPressEvent(event);
}

// Focus gained in another way, such as by a click or the window's activation, turns the mark off.
void RichTextDisplay::focusInEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    const bool keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (keyboard != m_visualFocus) {
        m_visualFocus = keyboard;
        emit visualFocusChanged();
    }
}

void RichTextDisplay::focusOutEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusOutEvent(event);
    if (m_visualFocus) {
        m_visualFocus = false;
        emit visualFocusChanged();
    }
}

} // namespace quorvel

#include "Quorvel/features/preview/FixedLineHeight.h"

#include <QHash>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace quorvel {

namespace {

// Tall letters and descenders of the Latin script beside Chinese, which the monospaced fonts
// leave to a fallback font of larger ascent and descent.
const QString kSample = QStringLiteral("Mgjy汉字，");
// What every line height is a multiple of (below).
constexpr qreal kGridStep = 8;

} // namespace

FixedLineHeight::FixedLineHeight(QObject *parent) : QObject(parent), m_lineHeight(measure(m_font)) {}

qreal FixedLineHeight::measure(const QFont &font)
{
    // Measured once per font: every row of a text view asks.
    static QHash<QString, qreal> measured;
    const QString key = font.key();
    if (const auto found = measured.constFind(key); found != measured.constEnd())
        return *found;
    QTextLayout layout(kSample, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The nearest whole number of grid steps to the natural height: a row far down a large file
    // lies tens of millions of pixels down its list, past what the scene graph's single-precision
    // places hold to the pixel (2^24), and there it is drawn at a multiple of 2, 4 or 8 pixels.
    // Rows all a multiple of 8 tall lie on that grid alike and keep their spacing to 2^27 pixels
    // down (over eight million rows). A fixed line puts its baseline at four fifths of its height.
    const qreal natural = line.ascent() + line.descent();
    const qreal height = std::max(kGridStep, std::round(natural / kGridStep) * kGridStep);
    measured.insert(key, height);
    return height;
}

void FixedLineHeight::setFont(const QFont &font)
{
    if (m_font == font)
        return;
    m_font = font;
    m_lineHeight = measure(font);
    emit fontChanged();
    apply();
}

void FixedLineHeight::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    disconnect(m_contents);
    m_document = document;
    if (document && document->textDocument())
        m_contents = connect(document->textDocument(), &QTextDocument::contentsChanged, this, &FixedLineHeight::apply);
    emit documentChanged();
    apply();
}

void FixedLineHeight::apply()
{
    QTextDocument *text = m_document ? m_document->textDocument() : nullptr;
    if (!text)
        return;
    // Setting the text lays it out with the blocks' formats it had: each block that has not the
    // height yet gets it (which tells of a change again, and finds every block done).
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() == QTextBlockFormat::FixedHeight && format.lineHeight() == m_lineHeight)
            continue;
        QTextBlockFormat fixed;
        fixed.setLineHeight(m_lineHeight, QTextBlockFormat::FixedHeight);
        QTextCursor cursor(block);
        cursor.mergeBlockFormat(fixed);
    }
}

} // namespace quorvel

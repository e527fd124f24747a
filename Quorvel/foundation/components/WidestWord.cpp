/*
 * Keeps one width in step with its inputs: a changed text or size, a new font scale level or
 * another interface language leads to measure(), which signals only when the result differs.
 */
#include "Quorvel/foundation/components/WidestWord.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/components/PaintedText.h"
#include "Quorvel/foundation/components/RowText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

WidestWord::WidestWord(QObject *parent) : QObject(parent)
{
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &WidestWord::measure);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &WidestWord::measure);
}

void WidestWord::setText(const QString &text)
{
    if (!setIfChanged(m_text, text))
        return;
    emit textChanged();
    measure();
}

void WidestWord::setSize(double size)
{
    if (!setIfChanged(m_size, size))
        return;
    emit sizeChanged();
    measure();
}

void WidestWord::measure()
{
    // An empty text or a size of 0 or less, as before both properties are set, gives width 0 and
    // no font is made.
    const qreal width = m_size > 0 && !m_text.isEmpty() ? widestWordWidth(m_text, RowText::drawnFont(scaledFont(m_size))) : 0;
    if (setIfChanged(m_width, width))
        emit widthChanged();
}

} // namespace quorvel

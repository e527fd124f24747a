/*
 * Keeps the font of the object it is attached to in step with the font level and the interface
 * language. Each setter and both shared signals end in apply(), which recomputes the size and
 * writes the size and family to the object.
 */
#include "Quorvel/chrome/FontScaled.h"

#include "Quorvel/chrome/AppFontScale.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QGuiApplication>
#include <QQmlProperty>
#include <QScreen>

namespace quorvel {

FontScaled::FontScaled(QObject *attachee) : QObject(attachee)
{
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &FontScaled::apply);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FontScaled::apply);
}

FontScaled *FontScaled::qmlAttachedProperties(QObject *object)
{
    return new FontScaled(object);
}

void FontScaled::setSize(double size)
{
    if (size == m_size)
        return;
    m_size = size;
    emit sizeChanged();
    apply();
}

void FontScaled::setScaled(bool scaled)
{
    if (scaled == m_scaled)
        return;
    m_scaled = scaled;
    emit scaledChanged();
    apply();
}

double FontScaled::textDpi()
{
    // Qt draws text at the primary screen's logical DPI, rounded (96 where it is told to).
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Rounded as Qt does, so that the conversion in apply() cancels out.
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

void FontScaled::apply()
{
    // Until a positive size is set, the object's own font is left untouched.
    if (m_size <= 0)
        return;
    const double pixels = m_scaled ? AppFontScale::shared().size(m_size) : m_size;
    QObject *target = parent();
    // Converts pixels to points: 16 pixels at 96 dpi are 16 * 72 / 96 = 12 points.
    QQmlProperty(target, QStringLiteral("font.pointSize")).write(pixels * 72.0 / textDpi());
    QQmlProperty(target, QStringLiteral("font.family")).write(UiLanguage::shared().fontFamily());
    // The font is written every time, since the family may have changed alone, but the signal is
    // sent only for a new pixel size.
    if (pixels != m_pixelSize) {
        m_pixelSize = pixels;
        emit pixelSizeChanged();
    }
}

} // namespace quorvel

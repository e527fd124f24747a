#include "Quorvel/foundation/chrome/FontScaled.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QGuiApplication>
#include <QFont>
#include <QMetaProperty>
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
    if (!setIfChanged(m_size, size))
        return;
    emit sizeChanged();
    apply();
}

void FontScaled::setScaled(bool scaled)
{
    if (!setIfChanged(m_scaled, scaled))
        return;
    emit scaledChanged();
    apply();
}

double FontScaled::textDpi()
{
    // Qt draws text at the primary screen's logical DPI, rounded (96 where it is told to).
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

double FontScaled::pointSize(double pixels)
{
    return pixels * 72.0 / textDpi();
}

void FontScaled::apply()
{
    if (m_size <= 0)
        return;
    const double pixels = m_scaled ? AppFontScale::shared().size(m_size) : m_size;
    // The attachee's font read and written once, through its meta-object: a view opens with a
    // FontScaled on most of its texts, and a property path ("font.pointSize") is parsed anew on
    // every use.
    QObject *target = parent();
    const QMetaObject *type = target->metaObject();
    const int index = type->indexOfProperty("font");
    if (index >= 0) {
        const QMetaProperty property = type->property(index);
        QFont font = property.read(target).value<QFont>();
        font.setPointSizeF(pointSize(pixels));
        font.setFamily(UiLanguage::shared().fontFamily());
        property.write(target, QVariant::fromValue(font));
    }
    if (pixels != m_pixelSize) {
        m_pixelSize = pixels;
        emit pixelSizeChanged();
    }
}

} // namespace quorvel

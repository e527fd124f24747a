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
    // The families follow the text: a label that shows a Latin name after a Chinese one.
    const QMetaObject *type = attachee->metaObject();
    const int text = type->indexOfProperty("text");
    if (text >= 0 && type->property(text).hasNotifySignal())
        connect(attachee, type->property(text).notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("textDidChange()")));
}

QString FontScaled::attacheeText() const
{
    const QMetaObject *type = parent()->metaObject();
    const int index = type->indexOfProperty("text");
    return index >= 0 ? type->property(index).read(parent()).toString() : QString();
}

void FontScaled::textDidChange()
{
    if (UiLanguage::isLatinText(attacheeText()) != m_latin)
        apply();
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
        m_latin = UiLanguage::isLatinText(attacheeText());
        font.setFamilies(UiLanguage::shared().fontFamilies(m_latin));
        property.write(target, QVariant::fromValue(font));
    }
    if (pixels != m_pixelSize) {
        m_pixelSize = pixels;
        emit pixelSizeChanged();
    }
}

} // namespace quorvel

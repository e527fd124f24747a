/*
 * Gives QML one singleton of fixed colours: palette entries resolved for the dark scheme, shared
 * fixed colours, and a few literals used by the viewer alone. The getters hold no state, and their
 * properties are CONSTANT, so bindings read a value without waiting for a change signal.
 */
#pragma once

#include "Quorvel/foundation/ui/Palette.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// The photo viewer is dark under every appearance: its views take the palette's dark values
// here, whatever the scheme of the window they are shown in.
class PhotoViewerColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT FINAL)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT FINAL)
    Q_PROPERTY(QColor textTertiary READ textTertiary CONSTANT FINAL)
    Q_PROPERTY(QColor accent READ accent CONSTANT FINAL)
    Q_PROPERTY(QColor surface READ surface CONSTANT FINAL)
    Q_PROPERTY(QColor divider READ divider CONSTANT FINAL)
    // The delete card's button bar, cancel label and cancel button.
    Q_PROPERTY(QColor buttonBar READ buttonBar CONSTANT FINAL)
    Q_PROPERTY(QColor cancelLabel READ cancelLabel CONSTANT FINAL)
    Q_PROPERTY(QColor cancelButton READ cancelButton CONSTANT FINAL)
    Q_PROPERTY(QColor red READ red CONSTANT FINAL)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT FINAL)
    Q_PROPERTY(QColor orange READ orange CONSTANT FINAL)
    Q_PROPERTY(QColor black READ black CONSTANT FINAL)
    Q_PROPERTY(QColor white READ white CONSTANT FINAL)
    // The symbol of the light round buttons.
    Q_PROPERTY(QColor lightSymbol READ lightSymbol CONSTANT FINAL)
    Q_PROPERTY(QColor gray READ gray CONSTANT FINAL)
public:
    using QObject::QObject;

    // The scheme is passed explicitly instead of being taken from the window. A getter that
    // returned a palette entry resolved any other way could turn light, and no notification would
    // tell the views.
    static QColor dark(const DynamicColor &color) { return color.resolve(ColorScheme::dark); }
    QColor textPrimary() const { return dark(Palette::textPrimary); }
    QColor textSecondary() const { return dark(Palette::textSecondary); }
    QColor textTertiary() const { return dark(Palette::textTertiary); }
    QColor accent() const { return dark(Palette::accent); }
    QColor surface() const { return dark(Palette::surface); }
    QColor divider() const { return dark(Palette::divider); }
    // The one-argument fromRgb ignores the alpha bits, so a six-digit value is fully opaque; a
    // translucent colour would need fromRgba with an alpha byte. This one is 28, 28, 30 in
    // decimal.
    QColor buttonBar() const { return QColor::fromRgb(0x1C1C1E); }
    QColor cancelLabel() const { return QColor::fromRgb(0xE5E7EB); }
    // At 58, 58, 60 it is lighter than the button bar's 28, 28, 30, which keeps the button visible
    // on it.
    QColor cancelButton() const { return QColor::fromRgb(0x3A3A3C); }
    QColor red() const { return QColor::fromRgb(FixedColors::red); }
    QColor yellow() const { return QColor::fromRgb(FixedColors::yellow); }
    QColor orange() const { return QColor::fromRgb(FixedColors::orange); }
    QColor black() const { return QColor::fromRgb(FixedColors::black); }
    QColor white() const { return QColor::fromRgb(FixedColors::white); }
    // The three-argument form takes red, green and blue in decimal; the same colour in hex is
    // 0x1F2937.
    QColor lightSymbol() const { return QColor::fromRgb(31, 41, 55); }
    QColor gray() const { return QColor::fromRgb(0x8E8E93); }
};

} // namespace quorvel

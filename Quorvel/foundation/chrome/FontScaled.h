#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

// The one way a view sizes its text: `Text { FontScaled.size: 13 }` draws the text at
// AppFontScale.size(13) logical pixels (13 at level 1, 16 at level 4), in the family of the
// interface language (Noto Sans CJK SC, TC for Traditional Chinese), a Latin text with the
// Latin quotes and apostrophes first (UiLanguage::fontFamilies, following the attachee's `text`
// as it changes). `FontScaled.scaled:
// false` keeps the size at every level (captions that the Parts give as fixed sizes).
//
// Sizes may be halves (17.5) while QML's font.pixelSize is an integer, so the attachee's
// font.pointSize is set to pixels × 72 ÷ the logical DPI Qt draws text at. The binding follows
// AppFontScale.level and the language: every window changes at once, no view rebuilds.
// Weight and the other font attributes stay the view's own (`font.weight: Font.Medium`).
// Attach it to anything with a `font` property: Text, Label, TextField, a Control.
class FontScaled : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FontScaled is an attached property: FontScaled.size")
    QML_ATTACHED(quorvel::FontScaled)
    // The base size in points (a point is one logical pixel); 0 leaves the font alone.
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged FINAL)
    Q_PROPERTY(bool scaled READ scaled WRITE setScaled NOTIFY scaledChanged FINAL)
    // The drawn size in logical pixels.
    Q_PROPERTY(double pixelSize READ pixelSize NOTIFY pixelSizeChanged FINAL)

public:
    explicit FontScaled(QObject *attachee);
    static FontScaled *qmlAttachedProperties(QObject *object);

    double size() const { return m_size; }
    void setSize(double size);
    bool scaled() const { return m_scaled; }
    void setScaled(bool scaled);
    double pixelSize() const { return m_pixelSize; }

    // The logical DPI of Qt's text drawing: point sizes become pixels through it.
    static double textDpi();
    // The point size that draws text `pixels` logical pixels high (what a font takes for it).
    static double pointSize(double pixels);

signals:
    void sizeChanged();
    void scaledChanged();
    void pixelSizeChanged();

private slots:
    void textDidChange();

private:
    void apply();
    // The attachee's text, when it has one.
    QString attacheeText() const;

    double m_size = 0;
    // The attachee's text is Latin text (UiLanguage::isLatinText).
    bool m_latin = false;
    bool m_scaled = true;
    double m_pixelSize = 0;
};

} // namespace quorvel

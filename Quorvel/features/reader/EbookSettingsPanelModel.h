#pragma once

#include "Quorvel/features/reader/EbookSettings.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class EbookReaderModel;

// What the reading-settings panel shows and changes: every control reads a field of the reader
// model's settings and writes it back. A change other than brightness goes through the model's
// settingsDidChange (stored and laid out again, also when the value stays the same); brightness
// is only stored. Holds nothing of its own. Main thread.
class EbookSettingsPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reader view")
    Q_PROPERTY(QString fontSizeText READ fontSizeText NOTIFY changed FINAL)
    // The raw value of each chosen option.
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed FINAL)
    Q_PROPERTY(QString chineseVariant READ chineseVariant NOTIFY changed FINAL)
    Q_PROPERTY(QString lineSpacing READ lineSpacing NOTIFY changed FINAL)
    Q_PROPERTY(QString margin READ margin NOTIFY changed FINAL)
    Q_PROPERTY(QString theme READ theme NOTIFY changed FINAL)
    Q_PROPERTY(QString columns READ columns NOTIFY changed FINAL)
    Q_PROPERTY(QString pageMode READ pageMode NOTIFY changed FINAL)
    Q_PROPERTY(double brightness READ brightness WRITE setBrightness NOTIFY changed FINAL)
    // The options of each row, in order: maps of value, label, and icon, font or colours.
    Q_PROPERTY(QVariantList fontFamilies READ fontFamilies NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList chineseVariants READ chineseVariants NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList lineSpacings READ lineSpacings NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList margins READ margins NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList themes READ themes NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList columnOptions READ columnOptions NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList pageModes READ pageModes NOTIFY changed FINAL)
    // The preview: its text in the chosen script, the book's font and size, the theme's colours,
    // and the extra space between its lines.
    Q_PROPERTY(QString previewText READ previewText NOTIFY changed FINAL)
    Q_PROPERTY(QFont previewFont READ previewFont NOTIFY changed FINAL)
    Q_PROPERTY(QColor previewTextColor READ previewTextColor NOTIFY changed FINAL)
    Q_PROPERTY(QColor previewPaperColor READ previewPaperColor NOTIFY changed FINAL)
    Q_PROPERTY(double previewLineSpacing READ previewLineSpacing NOTIFY changed FINAL)

public:
    static constexpr double kFontStep = 2;
    static constexpr double kSampleFontSize = 15;

    explicit EbookSettingsPanelModel(EbookReaderModel *model, QObject *parent = nullptr);

    // The extra space between the preview's lines at a size and spacing.
    static double previewLineSpacingFor(double fontSize, EbookLineSpacing spacing);

    QString fontSizeText() const;
    QString fontFamily() const { return toRaw(settings().fontFamily); }
    QString chineseVariant() const { return czk::toRaw(settings().chineseVariant); }
    QString lineSpacing() const { return toRaw(settings().lineSpacing); }
    QString margin() const { return toRaw(settings().margin); }
    QString theme() const { return toRaw(settings().theme); }
    QString columns() const { return toRaw(settings().columns); }
    QString pageMode() const { return toRaw(settings().pageMode); }
    double brightness() const { return settings().brightness; }
    // Every value the slider delivers is stored at once; nothing is laid out again.
    void setBrightness(double brightness);

    static QVariantList fontFamilies();
    static QVariantList chineseVariants();
    static QVariantList lineSpacings();
    static QVariantList margins();
    static QVariantList themes();
    static QVariantList columnOptions();
    static QVariantList pageModes();

    QString previewText() const;
    QFont previewFont() const;
    QColor previewTextColor() const { return textColor(settings().theme); }
    QColor previewPaperColor() const { return paperColor(settings().theme); }
    double previewLineSpacing() const { return previewLineSpacingFor(settings().fontSize, settings().lineSpacing); }

    // "A-" and "A+": two points down or up while the size is above 14 or below 30.
    Q_INVOKABLE void stepFontSize(bool larger);
    // Picks an option of a row ("fontFamily", "chineseVariant", "lineSpacing", "margin",
    // "theme", "columns", "pageMode") by its raw value; an unknown row or value does nothing.
    Q_INVOKABLE void choose(const QString &setting, const QString &value);
    Q_INVOKABLE void resetToDefaults();
    Q_INVOKABLE void close();

signals:
    void changed();

private:
    const EbookSettings &settings() const;
    void apply(const EbookSettings &settings);

    QPointer<EbookReaderModel> m_model;
};

} // namespace quorvel

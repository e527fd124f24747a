#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// The video player's control and panel rules for its views (PlayerControlRules and the display
// settings' rules): texts, sizes, roundings and positions, so that QML only binds.
class PlayerViewRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit PlayerViewRules(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QString formatTime(double seconds);
    Q_INVOKABLE static bool isCompact(double width);
    Q_INVOKABLE static QString playHelp(bool engineActive);
    Q_INVOKABLE static QString muteHelp(double volume);
    Q_INVOKABLE static double iconSquare(double iconSize);
    Q_INVOKABLE static double volumeAt(double x, double width);
    Q_INVOKABLE static QString rateText(double rate);
    // -1 for no mark.
    Q_INVOKABLE static double chapterMarkOffset(double start, double duration, double width);
    Q_INVOKABLE static double previewWidth(bool pictureArea);
    Q_INVOKABLE static double previewCentre(double x, double overlayWidth, double width);
    Q_INVOKABLE static QColor badgeColor(const QString &definitionName);
    // Panels.
    Q_INVOKABLE static int colorSliderValue(double position);
    Q_INVOKABLE static int skipStepped(int seconds, bool longer);
    Q_INVOKABLE static int committedSkip(double typed);
    Q_INVOKABLE static QString gainText(double gain);
    Q_INVOKABLE static double committedDelay(double typed);
    Q_INVOKABLE static QString delayText(double delay);
    Q_INVOKABLE static QString bandValueText(double gain);
    Q_INVOKABLE static bool bandValueIsZero(double gain);
    Q_INVOKABLE static QString bandBubbleText(double gain);
    Q_INVOKABLE static double bandGainAt(double y, double height);
    // The knob's distance from the top of a band slider `height` high.
    Q_INVOKABLE static double bandKnobOffset(double gain, double height);
    Q_INVOKABLE static QString positionLabel(int position);
    Q_INVOKABLE static QString effectLabel(int effect);
    Q_INVOKABLE static QColor swatchColor(int hex);
    Q_INVOKABLE static QString styleRowValue(int position);
    // The style page's colours, in order.
    Q_INVOKABLE static QVariantList swatches();
    // The encoding menu, flat: each group's heading (when it has one) before its entries; each
    // {value, label, heading}.
    Q_INVOKABLE static QVariantList encodingEntries();
};

} // namespace quorvel

/*
 * Answers QML's questions one at a time, each from its arguments alone, so the calls can come in
 * any order. Most pass straight to PlayerControlRules or SubtitleDisplaySettings, narrowed from
 * QML's double to float where the rule takes one. The typed skip and delay, the delay text and the
 * knob offset do some arithmetic here first. The two list calls turn C++ tables into QVariant
 * lists that QML can use as models.
 */
#include "Quorvel/features/player/controls/PlayerViewRules.h"

#include "Quorvel/features/player/controls/PlayerControlRules.h"
#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {

namespace R = PlayerControlRules;

QString PlayerViewRules::formatTime(double seconds)
{
    return R::formatPlaybackTime(seconds);
}

bool PlayerViewRules::isCompact(double width)
{
    return R::isCompact(width);
}

QString PlayerViewRules::playHelp(bool engineActive)
{
    return R::playButtonHelp(engineActive);
}

QString PlayerViewRules::muteHelp(double volume)
{
    return R::muteButtonHelp(float(volume));
}

double PlayerViewRules::iconSquare(double iconSize)
{
    return R::iconButtonSquare(iconSize);
}

double PlayerViewRules::volumeAt(double x, double width)
{
    return R::volumeAt(x, width);
}

QString PlayerViewRules::rateText(double rate)
{
    return R::rateText(float(rate));
}

double PlayerViewRules::chapterMarkOffset(double start, double duration, double width)
{
    // QML has no std::optional, so a chapter without a mark becomes -1; the view must test for
    // that before placing anything.
    return R::chapterMarkOffset(start, duration, width).value_or(-1);
}

double PlayerViewRules::previewWidth(bool pictureArea)
{
    return R::previewWidth(pictureArea);
}

double PlayerViewRules::previewCentre(double x, double overlayWidth, double width)
{
    return R::previewCentre(x, overlayWidth, width);
}

QColor PlayerViewRules::badgeColor(const QString &definitionName)
{
    return R::definitionBadgeColor(definitionName);
}

int PlayerViewRules::colorSliderValue(double position)
{
    return R::colorSliderValue(position);
}

int PlayerViewRules::skipStepped(int seconds, bool longer)
{
    return R::skipLengthStepped(seconds, longer);
}

int PlayerViewRules::committedSkip(double typed)
{
    // A typed number beyond what a length can be is as long as the longest.
    if (!std::isfinite(typed))
        return typed > 0 ? R::kMaxSkipSeconds : 0;
    // The fraction is dropped, not rounded: 12.9 goes on as 12. The clamp comes before the cast
    // because converting a double that qint64 cannot hold is undefined.
    return R::committedSkipLength(qint64(std::clamp(std::trunc(typed), -1e9, 1e9)));
}

QString PlayerViewRules::gainText(double gain)
{
    return R::gainText(float(gain));
}

double PlayerViewRules::committedDelay(double typed)
{
    // NaN and both infinities count as no delay, unlike committedSkip(), where positive infinity
    // gives the longest length.
    if (!std::isfinite(typed))
        return 0;
    return R::committedAudioDelay(std::clamp(typed, -1e6, 1e6));
}

QString PlayerViewRules::delayText(double delay)
{
    // Zero or one fraction digit, in the user's locale.
    const double tenths = std::round(delay * 10) / 10;
    // The value is already rounded to tenths: 1.26 gives 1.3 and one digit, 2.04 gives 2 and no
    // digit. The tolerance absorbs binary rounding left by the division.
    return QLocale().toString(tenths, 'f', std::abs(tenths - std::trunc(tenths)) < 1e-9 ? 0 : 1);
}

QString PlayerViewRules::bandValueText(double gain)
{
    return R::bandValueText(float(gain));
}

bool PlayerViewRules::bandValueIsZero(double gain)
{
    return R::bandValueIsZero(float(gain));
}

QString PlayerViewRules::bandBubbleText(double gain)
{
    return R::bandBubbleText(float(gain));
}

double PlayerViewRules::bandGainAt(double y, double height)
{
    return R::bandGainAt(y, height);
}

double PlayerViewRules::bandKnobOffset(double gain, double height)
{
    // Gain runs downwards from 12 at the top to -12 at the bottom over the height less 18. At
    // height 118, gain 12 gives 0, gain 0 gives 50 and gain -12 gives 100. The floor of 1 keeps
    // the travel positive on a very low slider.
    return (12 - gain) / 24 * std::max(height - 18, 1.0);
}

QString PlayerViewRules::positionLabel(int position)
{
    return SubtitleDisplaySettings::positionLabel(position);
}

QString PlayerViewRules::effectLabel(int effect)
{
    return SubtitleDisplaySettings::effectLabel(effect);
}

QColor PlayerViewRules::swatchColor(int hex)
{
    return SubtitleDisplaySettings::swatchColor(hex);
}

QString PlayerViewRules::styleRowValue(int position)
{
    return R::styleRowValue(position);
}

QVariantList PlayerViewRules::swatches()
{
    QVariantList out;
    for (int hex : SubtitleDisplaySettings::kSwatches)
        out << hex;
    return out;
}

QVariantList PlayerViewRules::encodingEntries()
{
    QVariantList out;
    for (const SubtitleDisplaySettings::EncodingGroup &group : SubtitleDisplaySettings::encodingGroups()) {
        // A group without a title adds its entries with no heading row before them. Views should
        // tell headings by the heading flag, not by the value.
        if (!group.title.isEmpty())
            out << QVariantMap{{QStringLiteral("value"), QString()}, {QStringLiteral("label"), group.title},
                               {QStringLiteral("heading"), true}};
        for (const SubtitleDisplaySettings::EncodingEntry &entry : group.entries)
            out << QVariantMap{{QStringLiteral("value"), entry.value}, {QStringLiteral("label"), entry.label},
                               {QStringLiteral("heading"), false}};
    }
    return out;
}

} // namespace quorvel

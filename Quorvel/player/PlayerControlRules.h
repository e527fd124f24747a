#pragma once

#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "Quorvel/player/VideoOpenRules.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>

#include <optional>

namespace quorvel {

// The rules the video player's control bar and its seek preview follow, apart from drawing.
namespace PlayerControlRules {

// Below this width the bar puts its buttons on two lines.
inline constexpr double kWideBarWidth = 760;
bool isCompact(double width);

// The player's time label: "mm:ss" below an hour, "h:mm:ss" from there, seconds cut towards
// zero; "00:00" for a negative or non-finite time.
QString formatPlaybackTime(double seconds);

// A rate as its cells and the bar show it: one decimal when the hundredths are 0 ("1.5倍",
// "2.0倍"), else two ("1.25倍").
QString rateText(float rate);
// The rate button: "倍速" at 1 (closer than 0.001), else rateText; it is accented off 1.
QString rateButtonText(float rate);
bool isRateAccented(float rate);

// The rate popover's cells, in order; a cell is chosen when the rate is closer than 0.001.
inline constexpr std::array<float, 9> kPlaybackRates = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 3.0f, 4.0f};
bool isRateChosen(float cell, float rate);

// Rows of the chapter and audio-track popovers, numbered from 1 where they have no title; the
// audio titles in the interface language.
QString chapterRowText(const QString &title, qsizetype index);
QString audioTrackRowText(const QString &title, qsizetype index);
// A chapter is current from its start up to (not at) its end.
bool isChapterCurrent(double start, double end, double time);

// The string-table key of the definition badge: "原文件" for the file as uploaded; else the
// name of the definition with the chosen bitrate, the last definition's when none has it,
// "自动" without definitions.
QString definitionText(const DefinitionChoice &choice, const QList<czk::VideoDefinition> &definitions);
// The badge colour of a definition name: blue, teal and grey-blue for "超清", "高清" and
// "标清", gold for every other name.
QColor definitionBadgeColor(const QString &name);

// A chapter gets a mark on the bar when the length is known and it starts after 0.5 s; the
// mark's offset from the bar's leading edge.
std::optional<double> chapterMarkOffset(double start, double duration, double barWidth);

// The seek preview: 160 points wide with a picture area, 72 with the time alone; its centre
// kept inside an overlay of width `overlayWidth`, or the overlay's middle when it is narrower.
double previewWidth(bool pictureArea);
double previewCentre(double pointerX, double overlayWidth, double previewWidth);

// Hover positions over the bar, reduced to one thumbnail request per bucket.
class SeekPreviewHover {
public:
    enum class Outcome {
        // The same bucket as last time: nothing at all.
        none,
        // The owner hears that the user is active; no picture is asked for.
        interaction,
        // A picture is asked for at the position, and the owner hears of it.
        request,
    };
    // A position over the bar at `seconds` of a video `duration` long; none when the pointer
    // left.
    Outcome hover(std::optional<double> seconds, double duration);
    // The controls were hidden: the next position asks again.
    void reset() { m_lastBucket.reset(); }
    const std::optional<qint64> &lastBucket() const { return m_lastBucket; }

private:
    std::optional<qint64> m_lastBucket;
};

} // namespace PlayerControlRules

} // namespace quorvel

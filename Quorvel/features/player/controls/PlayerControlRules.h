#pragma once

#include "CoreZarnKit/video/SubtitleTrack.h"
#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "Quorvel/features/player/video/VideoOpenRules.h"
#include "Quorvel/features/player/video/VideoPlayerSettings.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>

#include <optional>

namespace quorvel {

// The rules the video player's control bar, its seek preview and its side panels follow,
// apart from drawing.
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

// The play button shows pause (and "暂停 (空格)") while the engine loads, plays or buffers;
// a press then plays unless it is playing. The mute button's help follows the volume.
QString playButtonHelp(bool engineActive);
QString muteButtonHelp(float volume);
// The square an icon button takes: the icon and 14 points, at least 28.
double iconButtonSquare(double iconSize);
// The volume slider's value under the pointer at `x` of `width`.
double volumeAt(double x, double width);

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
// The colour of the badge's small text on the bar's scrim (black at 80 % over whatever frame):
// lighter shades of the blue and the grey-blue, which read there at 5.7 : 1 over a white frame
// where the badge colours read at 3.4 and 3.8; the teal and the gold already read (5.4, 7.2).
QColor definitionBadgeTextColor(const QString &name);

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

// ---- Playlist panel

// How much of an entry was watched, 0...1: all of it once played to the end; else the position
// over the length when both are 1 s or more; none otherwise. Its text: "已观看N%".
std::optional<double> watchedShare(qint64 position, qint64 length, bool playedToEnd);
std::optional<QString> watchedText(qint64 position, qint64 length, bool playedToEnd);

// ---- More panel: picture tab

// The "HDR特调" colour preset.
inline const ColorEQ kHDRColorPreset{10, 15, 20, 0, 10};
// A colour slider's position as the stored whole number (halves away from zero).
int colorSliderValue(double position);
// Skip lengths in seconds: the buttons move by 5 within 0...600; a typed length below 1 is 0
// and above 600 is 600.
inline constexpr int kMaxSkipSeconds = 600;
int skipLengthStepped(int seconds, bool longer);
int committedSkipLength(qint64 typed);

// ---- More panel: sound tab

// The gain as a percentage ("150%"), the fraction dropped; the reset is offered off 1.
QString gainText(float gain);
// A typed delay with one decimal (halves away from zero), kept within -5...5 s.
double committedAudioDelay(double typed);
// A band's value above its slider: "0" near 0, else signed with one decimal ("+3.0", "-2.5").
QString bandValueText(float gain);
bool bandValueIsZero(float gain);
// The bubble while dragging: "+3", "-2.5", "0".
QString bandBubbleText(float gain);
// The gain under the pointer at `y` in a slider `height` high: +12 at the top down to -12,
// in steps of 0.5 dB.
float bandGainAt(double y, double height);

// ---- Subtitle panel

// The media's own streams, and every other track, in the list's order.
QList<czk::SubtitleTrack> builtinTracks(const QList<czk::SubtitleTrack> &tracks);
QList<czk::SubtitleTrack> externalTracks(const QList<czk::SubtitleTrack> &tracks);
// The list the panel opens on: the one holding the current track; without one, the media's
// own streams when there are any.
bool prefersExternalList(const std::optional<czk::SubtitleTrack> &current, const QList<czk::SubtitleTrack> &tracks);
QString emptyListText(bool external);
// The track's name in the interface language (the title and language read together).
QString subtitleLabel(const czk::SubtitleTrack &track);
// A row's title: the trimmed title of a file, else the name, else the sid.
QString subtitleDisplayTitle(const czk::SubtitleTrack &track);
// The name, or "其他" without one.
QString subtitleTrackName(const czk::SubtitleTrack &track);
// Where a track comes from; `driveAdded` are the drive files the user added to this video.
QString subtitleSourceLabel(const czk::SubtitleTrack &track, const QList<czk::SubtitleTrack> &driveAdded);
// The style row's value: "标准 · " and the position's name.
QString styleRowValue(int position);

} // namespace PlayerControlRules

} // namespace quorvel

#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace czk {

// One timed line of a track's lyrics. Every parsed line has an id of its own, so that two
// lines with the same time and text stay apart in the views' lists.
struct LyricLine {
    QUuid id;
    double time = 0; // seconds from the start of the track
    QString text;    // without its time tags; empty for a pause in the lyrics
    bool operator==(const LyricLine &) const = default;
};

// LRC text to timed lines, sorted by time (equal times keep their order). Lines without a
// [mm:ss(.fff)] tag, the title, artist, album and author headers and blank lines are dropped;
// a line with several tags gives a line per tag. Never fails: bad text gives fewer lines.
QList<LyricLine> parseLyrics(const QString &text);

// The index of the line being sung at `seconds` (the last one starting at or before it), or
// -1 when none has started (and for no lines).
qsizetype lyricLineIndex(const QList<LyricLine> &lines, double seconds);

// "mm:ss" of a position; minutes are not capped (75:03). Negative, infinite, NaN and
// positions beyond the 64-bit range give "00:00".
QString formatAudioTime(double seconds);

} // namespace czk

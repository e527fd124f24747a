#pragma once

#include "CoreZarnKit/player/EngineState.h"
#include "CoreZarnKit/playback/FFChapter.h"
#include "CoreZarnKit/playback/FFDisplayLayer.h"
#include "CoreZarnKit/playback/FFSubtitleTrack.h"
#include "CoreZarnKit/video/SubtitleCue.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class Clock;
}

namespace czk {

// What the video and the audio player ask of their playback engine, the opened medium's
// streams, cache and download included. FFmpegPlayerEngine is the one engine; it is made where
// the program is put together and handed to the players as a PlayerEngineFactory, and the
// players keep it through this interface alone. Main thread, unless a callback says otherwise.
class PlayerEngine {
public:
    virtual ~PlayerEngine() = default;

    // What the engine reports to its player.
    std::function<void(double seconds)> onTimeChanged;
    std::function<void(double seconds)> onDurationChanged;
    std::function<void(const EngineState &state)> onStateChanged;
    std::function<void(bool hasVideo, qint64 audioSampleRate)> onMediaOpened;
    // Asked for a fresh address of the stream when the old one has gone stale: runs off the
    // main thread, on the reader of the opened medium.
    std::function<std::optional<QString>(const QString &reason)> onRequestFreshURL;
    std::function<void(const std::vector<SubtitleCue> &cues)> onEmbeddedTextCues;

    virtual float rate() const = 0;
    virtual void setRate(float rate) = 0;
    virtual double audioDelay() const = 0;
    virtual void setAudioDelay(double seconds) = 0;
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;

    virtual void open(const QString &url, const std::map<QString, QString> &headers, double startAt) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(double to) = 0;
    virtual void stop() = 0;

    virtual void setEqualizer(bool enabled, float preamp, const std::vector<float> &gains) = 0;
    virtual const std::vector<float> &eqGains() const = 0;
    // Puts the equaliser last set into the sound being played.
    virtual void applyEqualizer() = 0;
    virtual void setDiscISO(bool discISO) = 0;
    // A disc image opens its SACD area, where it has one, before its DVD one.
    virtual void setPreferSACD(bool prefer) = 0;
    virtual const EngineState &state() const = 0;

    virtual void stepFrame(bool forward) = 0;
    virtual void applyRate() = 0;
    virtual void setVideoFilters(std::optional<FFVideoFilters> filters) = 0;
    virtual void selectSubtitleTrack(int index, bool userInitiated) = 0;

    // The opened medium, as the engine last heard of it.
    virtual const std::vector<FFChapter> &chapters() const = 0;
    virtual const QStringList &audioTrackTitles() const = 0;
    // The picture and subtitle layers the video view draws.
    virtual const std::shared_ptr<FFDisplayLayer> &displayLayer() const = 0;
    virtual const std::shared_ptr<FFDisplayLayer> &subtitleLayer() const = 0;

    // The medium being read. Before an open (and after a stop) there is none: no streams, a
    // picture of 0 × 0, no cache, nothing read; a track choice or a cookie goes nowhere.
    virtual std::vector<FFSubtitleTrack> subtitleTracks() const = 0;
    virtual void selectAudioTrack(int index) = 0;
    virtual std::pair<int, int> videoPixelSize() const = 0;
    // The Cookie header of the medium's next requests.
    virtual void updateCookie(const QString &cookie) = 0;
    // The map file of the medium's stream cache, when it is read through one.
    virtual std::optional<QString> cacheMapPath() const = 0;
    // Seconds of the timeline the reader has reached; NaN when it is not known.
    virtual double demuxReadPosition() const = 0;
    // Bytes of the medium taken from the network so far.
    virtual qint64 netBytesTotal() const = 0;
    // The share of what buffering waits for that is buffered, 0 to 1 (1 with no medium); the
    // wait grows after repeated stalls.
    virtual double bufferFill() const = 0;
};

// Makes a player's engines. `clock` is the one they run on when the maker set one (the player's
// own timed renderers then follow it); none when they run on the system's.
struct PlayerEngineFactory {
    std::function<std::unique_ptr<PlayerEngine>()> make;
    std::shared_ptr<platform::Clock> clock;
};

} // namespace czk

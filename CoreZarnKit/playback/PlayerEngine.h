#pragma once

#include "CoreZarnKit/player/EngineState.h"
#include "CoreZarnKit/playback/FFDisplayLayer.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace czk {

// What the video and the audio player ask of their playback engine. FFmpegPlayerEngine is
// the one engine; the players keep it through this interface.
class PlayerEngine {
public:
    virtual ~PlayerEngine() = default;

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
    virtual void setDiscISO(bool discISO) = 0;
    virtual const EngineState &state() const = 0;

    virtual void stepFrame(bool forward) = 0;
    virtual void applyRate() = 0;
    virtual void setVideoFilters(std::optional<FFVideoFilters> filters) = 0;
    virtual void selectSubtitleTrack(int index, bool userInitiated) = 0;
};

} // namespace czk

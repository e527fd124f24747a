/*
 * Builds one render function that pulls from the ring and applies tempo, equaliser and volume in
 * that order, then hands it to an output made by the factory. The calls that steer the output are
 * passed on to it and do nothing without one; start() alone reports that case as an error. The
 * graph and the render function share the units, so settings made through the graph reach the
 * sound without a call to the output.
 */
#include "CoreZarnKit/playback/EngineAudioGraph.h"

#include "CoreZarnKit/playback/FFAudioRing.h"

#include <algorithm>

namespace czk {

EngineAudioGraph::EngineAudioGraph(const AudioOutputFactory &factory, qint64 sampleRate, int channels,
                                   std::shared_ptr<FFAudioRing> ring, bool downmix)
    : m_channels(std::max(channels, 1)), m_units(std::make_shared<Units>(double(sampleRate), m_channels))
{
    AudioOutput::Render render = [units = m_units, ring = std::move(ring), downmix](float *const *out, int count,
                                                                                  qint64 frames) {
        const AudioTimePitch::Source source = [&](float *const *into, qint64 n) -> qint64 {
            // The stereo read needs two buffers to write to; with fewer the plain read is used.
            if (downmix && count >= 2)
                return ring->readStereo(into[0], into[1], n);
            return ring->read(into, count, n);
        };
        units->timePitch.render(source, out, count, frames);
        units->equalizer.process(out, count, frames);
        const float volume = units->volume.load();
        if (volume != 1.0f) {
            for (int c = 0; c < count; ++c)
                std::for_each(out[c], out[c] + frames, [volume](float &s) { s *= volume; });
        }
    };
    // An empty factory, or one that returns null, leaves m_output null, and isValid() then answers
    // false.
    if (factory)
        m_output = factory(sampleRate, m_channels, std::move(render));
    if (m_output) {
        // Looks up the graph's own callback at the time of the call, so it can be set after
        // construction.
        m_output->onConfigurationChange = [this] {
            if (onConfigurationChange)
                onConfigurationChange();
        };
    }
}

EngineAudioGraph::~EngineAudioGraph()
{
    // The output (and its render thread) goes first; the units it used go with the last holder.
    m_output.reset();
}

bool EngineAudioGraph::start(QString *error)
{
    if (!m_output) {
        if (error)
            *error = QStringLiteral("no audio output");
        return false;
    }
    return m_output->start(error);
}

void EngineAudioGraph::pause()
{
    if (m_output)
        m_output->pause();
}

void EngineAudioGraph::discard()
{
    if (m_output)
        m_output->discard();
}

bool EngineAudioGraph::isRunning() const
{
    return m_output && m_output->isRunning();
}

double EngineAudioGraph::latency() const
{
    return m_output ? m_output->latency() : 0;
}

void EngineAudioGraph::setVolume(float volume)
{
    // Volumes outside the range are pulled to its ends: 1.5 becomes 1 and -0.2 becomes 0.
    m_units->volume = std::clamp(volume, 0.0f, 1.0f);
}

} // namespace czk

/*
 * Plays sound by pulling it: libpulse's thread asks for bytes, and write() has the render callback
 * fill planar buffers and interleaves them into the server's memory. The constructor only starts
 * that thread; start() connects when there is no ready stream, then uncorks it. The mainloop's
 * lock guards the context and the stream, and methods ending in "Locked" expect it to be held, as
 * it is in libpulse's callbacks. The atomic flags m_ready and m_corked decide whether requests are
 * answered and whether a lost connection is reported.
 */
#include "CoreZarnKit/playback/PulseAudioOutput.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <thread>

namespace czk {

namespace {

// Applies to each wait by itself; connectLocked waits twice, so start() can block for about six
// seconds.
constexpr auto kConnectTimeout = std::chrono::seconds(3);
// Both the length of each planar buffer and the most frames rendered at once; a larger request
// takes several passes of the loop in write().
constexpr size_t kMaxRenderFrames = 8192;

// Waits, with the mainloop unlocked, until `done` holds or the time is up.
template<typename Done>
bool waitUnlocked(pa_threaded_mainloop *mainloop, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The states that `done` reads advance on the mainloop's thread, which needs the lock to
        // run, so it is let go during the sleep. It is held again whenever `done` is called and on
        // both returns.
        pa_threaded_mainloop_unlock(mainloop);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pa_threaded_mainloop_lock(mainloop);
    }
    return true;
}

} // namespace

PulseAudioOutput::PulseAudioOutput(qint64 sampleRate, int channels, Render render)
    : m_sampleRate(sampleRate), m_channels(std::max(channels, 1)), m_render(std::move(render)),
      m_planar(size_t(m_channels), std::vector<float>(kMaxRenderFrames))
{
    m_mainloop = pa_threaded_mainloop_new();
    // A loop that cannot start is freed and nulled, so that start() reports it and the other
    // methods do nothing.
    if (m_mainloop && pa_threaded_mainloop_start(m_mainloop) < 0) {
        pa_threaded_mainloop_free(m_mainloop);
        m_mainloop = nullptr;
    }
}

PulseAudioOutput::~PulseAudioOutput()
{
    if (!m_mainloop)
        return;
    pa_threaded_mainloop_lock(m_mainloop);
    disconnectLocked();
    // The lock must be released before the stop, which waits for the loop's thread to end; for the
    // same reason the object cannot be destroyed from a callback on that thread.
    pa_threaded_mainloop_unlock(m_mainloop);
    pa_threaded_mainloop_stop(m_mainloop);
    pa_threaded_mainloop_free(m_mainloop);
}

AudioOutputFactory PulseAudioOutput::factory()
{
    return [](qint64 sampleRate, int channels, Render render) -> std::unique_ptr<AudioOutput> {
        return std::make_unique<PulseAudioOutput>(sampleRate, channels, std::move(render));
    };
}

// Also clears up a half-made connection, since each part is tested by itself. m_ready falls first
// and the callbacks are detached before the disconnects, so that a deliberate close is not
// reported as a configuration change.
void PulseAudioOutput::disconnectLocked()
{
    m_ready = false;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
}

bool PulseAudioOutput::connectLocked(QString *error)
{
    // The message is built by the caller before this runs, so it can still read the error of the
    // context that disconnectLocked then drops.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        disconnectLocked();
        return false;
    };
    // Checked ahead of the narrowing casts below: 258 channels would otherwise become 2 in a
    // uint8_t.
    if (m_sampleRate <= 0 || m_sampleRate > PA_RATE_MAX || m_channels > int(PA_CHANNELS_MAX))
        return fail(QStringLiteral("unsupported format %1 Hz, %2 channels").arg(m_sampleRate).arg(m_channels));
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_mainloop), "Quorvel");
    if (!m_context)
        return fail(QStringLiteral("no PulseAudio context"));
    pa_context_set_state_callback(m_context, &PulseAudioOutput::contextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return fail(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
    // A failed state ends the wait too, so that a refused connection does not use up the whole
    // time; the state is then read again to tell the two apart.
    const bool connected = waitUnlocked(m_mainloop, [&] {
        const auto state = pa_context_get_state(m_context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!connected || pa_context_get_state(m_context) != PA_CONTEXT_READY)
        return fail(QStringLiteral("PulseAudio server unavailable: %1").arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
    pa_context_set_subscribe_callback(
        m_context,
        [](pa_context *c, pa_subscription_event_type_t t, uint32_t i, void *u) { subscription(c, int(t), i, u); }, this);
    // Dropping the reference does not cancel the operation; it only means that nobody here waits
    // for its result.
    if (pa_operation *op = pa_context_subscribe(
            m_context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr))
        pa_operation_unref(op);

    pa_sample_spec format{PA_SAMPLE_FLOAT32LE, uint32_t(m_sampleRate), uint8_t(m_channels)};
    pa_channel_map map;
    // The core hands out its channels in the WAVE order (front pair, centre, LFE, surround pairs).
    if (!pa_channel_map_init_auto(&map, uint8_t(m_channels), PA_CHANNEL_MAP_WAVEEX))
        return fail(QStringLiteral("no channel layout for %1 channels").arg(m_channels));
    m_stream = pa_stream_new(m_context, "Quorvel playback", &format, &map);
    if (!m_stream)
        return fail(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
    pa_stream_set_state_callback(m_stream, &PulseAudioOutput::streamState, this);
    pa_stream_set_write_callback(m_stream, &PulseAudioOutput::streamWrite, this);
    pa_stream_set_moved_callback(m_stream, &PulseAudioOutput::streamMoved, this);
    // The value uint32_t(-1) leaves a field to the server. Only tlength is chosen: 40 ms at 48000
    // Hz in stereo is 1920 frames of 8 bytes, 15360 bytes. longBuffer() is read only here, so a
    // change of it takes effect with the next connection.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    const int latencyMs = longBuffer() ? kLongLatencyMs : kTargetLatencyMs;
    attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(latencyMs) * 1000, &format));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    // The two timing flags keep the figures that latency() reads up to date and interpolated
    // between updates. The stream starts corked, so nothing is played until start() uncorks it.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE
                                         | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_START_CORKED);
    m_corked = true;
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        return fail(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
    const bool ready = waitUnlocked(m_mainloop, [&] {
        const auto state = pa_stream_get_state(m_stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (!ready || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return fail(QStringLiteral("PulseAudio stream failed: %1").arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
    m_ready = true;
    return true;
}

// On a ready stream this only uncorks; otherwise it first clears what a lost connection left
// behind. It blocks while connecting.
bool PulseAudioOutput::start(QString *error)
{
    if (!m_mainloop) {
        if (error)
            *error = QStringLiteral("no PulseAudio main loop");
        return false;
    }
    pa_threaded_mainloop_lock(m_mainloop);
    if (!m_ready) {
        disconnectLocked();
        if (!connectLocked(error)) {
            pa_threaded_mainloop_unlock(m_mainloop);
            return false;
        }
    }
    m_corked = false;
    if (pa_operation *op = pa_stream_cork(m_stream, 0, nullptr, nullptr))
        pa_operation_unref(op);
    // Requests that came while corked were not answered; the server waits for that room.
    const size_t writable = pa_stream_writable_size(m_stream);
    // This first fill runs the render callback on the caller's thread, with the loop's lock held.
    // size_t(-1) is libpulse's error value, not an amount of room.
    if (writable != size_t(-1) && writable > 0)
        write(writable);
    pa_threaded_mainloop_unlock(m_mainloop);
    return true;
}

// Sound already sent stays in the server's buffer and goes on after the next start(), unless
// discard() drops it.
void PulseAudioOutput::pause()
{
    if (!m_mainloop)
        return;
    pa_threaded_mainloop_lock(m_mainloop);
    m_corked = true;
    if (m_stream && m_ready) {
        if (pa_operation *op = pa_stream_cork(m_stream, 1, nullptr, nullptr))
            pa_operation_unref(op);
    }
    pa_threaded_mainloop_unlock(m_mainloop);
}

void PulseAudioOutput::discard()
{
    if (!m_mainloop)
        return;
    pa_threaded_mainloop_lock(m_mainloop);
    if (m_stream && m_ready) {
        if (pa_operation *op = pa_stream_flush(m_stream, nullptr, nullptr))
            pa_operation_unref(op);
    }
    pa_threaded_mainloop_unlock(m_mainloop);
}

double PulseAudioOutput::latency() const
{
    // An early way out without the lock; m_ready is tested again below because the connection may
    // be lost while waiting for it.
    if (!m_mainloop || !m_ready)
        return 0;
    // The render callback runs with the loop's lock held.
    const bool inLoop = pa_threaded_mainloop_in_thread(m_mainloop) != 0;
    if (!inLoop)
        pa_threaded_mainloop_lock(m_mainloop);
    pa_usec_t usec = 0;
    int negative = 0;
    double seconds = 0;
    if (m_stream && m_ready && pa_stream_get_latency(m_stream, &usec, &negative) == 0 && !negative)
        seconds = double(usec) / 1e6;
    if (!inLoop)
        pa_threaded_mainloop_unlock(m_mainloop);
    return seconds;
}

bool PulseAudioOutput::isRunning() const
{
    return m_ready && !m_corked;
}

// Needs the lock and a connected stream. What is left below one whole frame is not written: of 20
// bytes in stereo, 16 are filled.
void PulseAudioOutput::write(size_t bytes)
{
    const size_t frameBytes = size_t(m_channels) * sizeof(float);
    while (bytes >= frameBytes) {
        void *data = nullptr;
        size_t size = bytes;
        // The server may grant less than was asked for, so the loop asks again for the rest.
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data)
            return;
        const size_t frames = std::min(size / frameBytes, kMaxRenderFrames);
        if (frames == 0) {
            // A begun write has to be either completed or cancelled.
            pa_stream_cancel_write(m_stream);
            return;
        }
        std::vector<float *> channels(static_cast<size_t>(m_channels));
        for (int c = 0; c < m_channels; ++c)
            channels[size_t(c)] = m_planar[size_t(c)].data();
        m_render(channels.data(), m_channels, qint64(frames));
        auto *out = static_cast<float *>(data);
        for (size_t i = 0; i < frames; ++i) {
            // In stereo, sample 3 of channel 1 lands at out[7].
            for (int c = 0; c < m_channels; ++c)
                out[i * size_t(m_channels) + size_t(c)] = m_planar[size_t(c)][i];
        }
        pa_stream_write(m_stream, data, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= frames * frameBytes;
    }
}

// Called on libpulse's thread with the lock held. start(), pause() and discard() take that lock,
// which libpulse forbids on its own thread, so a handler must call them from another one.
void PulseAudioOutput::configurationChanged()
{
    if (onConfigurationChange)
        onConfigurationChange();
}

void PulseAudioOutput::contextState(pa_context *context, void *user)
{
    auto *self = static_cast<PulseAudioOutput *>(user);
    // Failures while connecting find m_ready false and are left to connectLocked. Clearing the
    // flag before the report means that a context and a stream lost together are reported once.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && self->m_ready) {
        self->m_ready = false;
        self->configurationChanged();
    }
}

void PulseAudioOutput::streamState(pa_stream *stream, void *user)
{
    auto *self = static_cast<PulseAudioOutput *>(user);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && self->m_ready) {
        self->m_ready = false;
        self->configurationChanged();
    }
}

void PulseAudioOutput::streamWrite(pa_stream *, size_t bytes, void *user)
{
    auto *self = static_cast<PulseAudioOutput *>(user);
    // A request refused here is not repeated by the server; start() makes up for it by filling the
    // writable room itself.
    if (self->m_ready && !self->m_corked)
        self->write(bytes);
}

void PulseAudioOutput::streamMoved(pa_stream *, void *user)
{
    static_cast<PulseAudioOutput *>(user)->configurationChanged();
}

void PulseAudioOutput::subscription(pa_context *, int type, uint32_t, void *user)
{
    // The event packs what it concerns and what happened into one number, and the masks part them.
    // Mere changes of a sink, such as its volume, are passed over.
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // Sinks coming and going, and the server's default device changing.
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER
        || (facility == PA_SUBSCRIPTION_EVENT_SINK && kind != PA_SUBSCRIPTION_EVENT_CHANGE))
        static_cast<PulseAudioOutput *>(user)->configurationChanged();
}

} // namespace czk

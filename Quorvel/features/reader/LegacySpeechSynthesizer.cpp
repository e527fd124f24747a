/*
 * Turns a text into a WAV file on a serial queue, loads that file into memory and feeds its
 * samples to an audio output on request. A text passes through startSpeaking, the renderer on the
 * queue, rendered on the main thread, the output's callback and played, and ends in
 * finishSpeaking, which emits the signal. Both hops back to the main thread carry the generation
 * number of their text, so an answer for a text since stopped or replaced is recognised and
 * dropped. The callback and the main thread share the samples through a Playback object that each
 * holds a share of.
 */
#include "Quorvel/features/reader/LegacySpeechSynthesizer.h"

#include "CoreZarnKit/playback/PulseAudioOutput.h"
#include "platform/async/SerialQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace quorvel {

namespace {

// espeak-ng keeps global state: every call of it runs on this one queue.
platform::SerialQueue &speechQueue()
{
    static platform::SerialQueue queue(QStringLiteral("com.zarn.quorvel.ebook-speech"));
    return queue;
}

// On the speech queue.
bool espeakReady()
{
    // The static runs the set-up once, on the first call, and keeps its result: after a failure
    // each later call returns false without another try. The path is set first because
    // espeak_ng_Initialize loads its data from there.
    static const bool ready = [] {
        espeak_ng_InitializePath(nullptr);
        if (espeak_ng_Initialize(nullptr) != ENS_OK)
            return false;
        // In synchronous mode espeak_Synth returns only after the callback has had the last
        // samples; renderWithEspeak relies on that when it writes the file right after the call.
        return espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK;
    }();
    return ready;
}

// The samples espeak-ng hands back while it renders (speech queue only).
std::vector<qint16> &renderedSamples()
{
    static std::vector<qint16> samples;
    return samples;
}

// One espeak_Synth calls this repeatedly, each time with the next stretch of samples, so they are
// appended. A null wav marks the end of the synthesis and adds nothing.
int collectSamples(short *wav, int count, espeak_EVENT *)
{
    if (wav && count > 0)
        renderedSamples().insert(renderedSamples().end(), wav, wav + count);
    // Zero tells espeak-ng to go on; 1 would abort the synthesis.
    return 0;
}

// WAV fields are little-endian whatever the machine's byte order. The explicit length matters:
// appending raw as a C string would stop at the first zero byte.
void putLe32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void putLe16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

// Builds the whole file in memory: a 44-byte header, then mono 16-bit samples. 1000 samples at
// 22050 Hz give a data size of 2000, a RIFF size of 2036 and a byte rate of 44100.
bool writeWav(const QString &path, const std::vector<qint16> &samples, int sampleRate)
{
    QByteArray bytes;
    const quint32 data = quint32(samples.size() * 2);
    bytes.append("RIFF");
    // The RIFF size leaves out its own tag and length field, 8 bytes, so 36 of the 44 header bytes
    // count.
    putLe32(bytes, 36 + data);
    bytes.append("WAVEfmt ");
    putLe32(bytes, 16);
    // Format 1 is plain PCM, the one format readWav accepts; the 1 after it is the channel count.
    putLe16(bytes, 1);
    putLe16(bytes, 1);
    putLe32(bytes, quint32(sampleRate));
    putLe32(bytes, quint32(sampleRate * 2));
    putLe16(bytes, 2);
    putLe16(bytes, 16);
    bytes.append("data");
    putLe32(bytes, data);
    for (qint16 sample : samples)
        putLe16(bytes, quint16(sample));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct Sound {
    int sampleRate = 0;
    int channels = 0;
    // Planar floats, channel by channel.
    std::vector<std::vector<float>> frames;
    // readWav gives all channels the same length, so the first one speaks for the others.
    qint64 frameCount() const { return frames.empty() ? 0 : qint64(frames.front().size()); }
};

// A 16-bit PCM WAV file; none when it is not one.
std::optional<Sound> readWav(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    Sound sound;
    int bits = 0;
    qsizetype at = 12;
    // Each turn starts with at on an 8-byte chunk header. Chunks other than these two are skipped,
    // and a file that runs out before its data chunk gives none.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        // A chunk that claims more bytes than remain ends the reading, because the code below
        // takes size at its word.
        if (size > quint32(bytes.size() - body))
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            if (qFromLittleEndian<quint16>(bytes.constData() + body) != 1)
                return std::nullopt;
            sound.channels = qFromLittleEndian<quint16>(bytes.constData() + body + 2);
            sound.sampleRate = int(qFromLittleEndian<quint32>(bytes.constData() + body + 4));
            bits = qFromLittleEndian<quint16>(bytes.constData() + body + 14);
        } else if (id == "data") {
            // bits is still 0 when the data chunk comes before the format chunk, so that order is
            // refused here too. The channel check also keeps the division below from a zero
            // divisor.
            if (bits != 16 || sound.channels < 1 || sound.sampleRate < 1)
                return std::nullopt;
            // An incomplete last frame is dropped: 10 bytes of stereo give 10 / 4 = 2 frames.
            const qsizetype frames = qsizetype(size) / (2 * sound.channels);
            sound.frames.assign(sound.channels, std::vector<float>(size_t(frames)));
            for (qsizetype frame = 0; frame < frames; ++frame) {
                for (int channel = 0; channel < sound.channels; ++channel) {
                    // Samples are interleaved: in stereo, frame 3 of channel 1 is sample 3 * 2 + 1
                    // = 7, at byte 14 of the body.
                    const qint16 sample = qFromLittleEndian<qint16>(bytes.constData() + body + (frame * sound.channels + channel) * 2);
                    // Maps -32768 to exactly -1 and 32767 to just under 1.
                    sound.frames[size_t(channel)][size_t(frame)] = float(sample) / 32768.0f;
                }
            }
            return sound;
        }
        // RIFF chunks are padded to an even length that size does not count: after a body of 5
        // bytes the next header is 6 bytes on.
        at = body + qsizetype(size) + (size % 2);
    }
    return std::nullopt;
}

// The part of a language or locale before its first "-" or "_", lower-cased.
QString languagePrefix(const QString &language)
{
    QString normalised = language;
    normalised.replace(QLatin1Char('-'), QLatin1Char('_'));
    return normalised.section(QLatin1Char('_'), 0, 0).toLower();
}

} // namespace

// What the output plays: the sound and where its render thread stands in it.
struct LegacySpeechSynthesizer::Playback {
    Sound sound;
    // Frames per channel handed out so far; only the output's callback writes it.
    std::atomic<qint64> position{0};
    // Set with the last frame, so the end is posted once even if the output goes on pulling
    // silence.
    std::atomic<bool> ended{false};
};

LegacySpeechSynthesizer::LegacySpeechSynthesizer(QObject *parent)
    : LegacySpeechSynthesizer(&LegacySpeechSynthesizer::renderWithEspeak, systemVoices(), systemDefaultVoice(),
                              czk::PulseAudioOutput::factory(), parent)
{
}

LegacySpeechSynthesizer::LegacySpeechSynthesizer(Renderer renderer, QList<Voice> voices, QString defaultVoice,
                                                 czk::AudioOutputFactory output, QObject *parent)
    : QObject(parent)
    , m_renderer(std::move(renderer))
    , m_voices(std::move(voices))
    , m_defaultVoice(std::move(defaultVoice))
    , m_outputFactory(std::move(output))
{
}

// Emits nothing. A render still running later finds its QPointer null and deletes its file itself.
LegacySpeechSynthesizer::~LegacySpeechSynthesizer()
{
    stopSpeaking();
}

QList<LegacySpeechSynthesizer::Voice> LegacySpeechSynthesizer::systemVoices()
{
    return speechQueue().sync([] {
        QList<Voice> voices;
        if (!espeakReady())
            return voices;
        for (const espeak_VOICE **voice = espeak_ListVoices(nullptr); voice && *voice; ++voice) {
            Voice entry;
            entry.identifier = QString::fromUtf8((*voice)->identifier);
            entry.name = QString::fromUtf8((*voice)->name);
            // Pairs of a priority byte and a language, ended by an empty language.
            for (const char *language = (*voice)->languages; language && language[0] && language[1];
                 language += std::strlen(language + 1) + 2)
                entry.languages.append(QString::fromUtf8(language + 1));
            voices.append(entry);
        }
        return voices;
    });
}

QString LegacySpeechSynthesizer::systemDefaultVoice()
{
    // espeak-ng's own default voice.
    return QStringLiteral("gmw/en");
}

// An exact locale anywhere in the list beats an earlier prefix match, so the latter is only
// remembered until the loop ends. For "en-US" and voices of "en-gb" and then "en-us", the first
// becomes the fallback but the second is returned. An identifier that matches no voice is passed
// over without an error.
std::optional<QString> LegacySpeechSynthesizer::chooseVoice(const QList<Voice> &voices, const std::optional<QString> &identifier,
                                                            const std::optional<QString> &language, const QString &defaultVoice)
{
    if (identifier && !identifier->isEmpty()) {
        for (const Voice &voice : voices) {
            if (voice.identifier == *identifier)
                return voice.identifier;
        }
    }
    QString normalised = language.value_or(QString());
    normalised.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString prefix = languagePrefix(normalised);
    std::optional<QString> fallback;
    for (const Voice &voice : voices) {
        for (QString locale : voice.languages) {
            locale.replace(QLatin1Char('-'), QLatin1Char('_'));
            if (!normalised.isEmpty() && locale.compare(normalised, Qt::CaseInsensitive) == 0)
                return voice.identifier;
            if (!fallback && !prefix.isEmpty() && languagePrefix(locale) == prefix)
                fallback = voice.identifier;
        }
    }
    if (fallback)
        return fallback;
    // The default is not looked up in the list. Without one the result is none, which
    // startSpeaking hands to the renderer as an empty voice.
    return defaultVoice.isEmpty() ? std::nullopt : std::optional(defaultVoice);
}

bool LegacySpeechSynthesizer::renderWithEspeak(const QString &text, const QString &voice, double wordsPerMinute, const QString &path)
{
    return speechQueue().sync([&] {
        if (!espeakReady())
            return false;
        // The voice is tried as a voice file first, then as a name. An empty one leaves
        // espeak-ng's current selection in place.
        if (!voice.isEmpty() && espeak_ng_SetVoiceByFile(voice.toUtf8().constData()) != ENS_OK &&
            espeak_ng_SetVoiceByName(voice.toUtf8().constData()) != ENS_OK)
            return false;
        // Clamped while still a double, since converting one beyond int's range is undefined.
        espeak_SetParameter(espeakRATE, int(std::clamp(wordsPerMinute, 1.0, 2000.0)), 0);
        espeak_SetSynthCallback(collectSamples);
        // The buffer is shared by all renders; leftovers of an earlier one would end up at the
        // start of this file.
        renderedSamples().clear();
        const QByteArray utf8 = text.toUtf8();
        // The length includes the terminating zero byte. The end position 0 means no limit, so the
        // whole text is spoken.
        const espeak_ERROR result =
            espeak_Synth(utf8.constData(), size_t(utf8.size() + 1), 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        const bool written = result == EE_OK && writeWav(path, renderedSamples(), espeak_ng_GetSampleRate());
        renderedSamples().clear();
        return written;
    });
}

QString LegacySpeechSynthesizer::speechFolder()
{
    // Created on the first call and removed with its contents when the static is destroyed at
    // exit. The path is empty if the folder could not be created, which startSpeaking checks.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quorvel-speech-XXXXXX"));
    return folder.path();
}

// True means only that the render was queued; later failures arrive as finished(false).
bool LegacySpeechSynthesizer::startSpeaking(const QString &text, const std::optional<QString> &voiceIdentifier,
                                            const std::optional<QString> &language)
{
    if (text.isEmpty())
        return false;
    if (m_active)
        stopSpeaking();
    const std::optional<QString> voice = chooseVoice(m_voices, voiceIdentifier, language, m_defaultVoice);
    if (speechFolder().isEmpty())
        return false;
    // A file name of its own for each text keeps a late render of a stopped text from overwriting
    // its successor's file.
    m_path = QDir(speechFolder())
                 .filePath(QStringLiteral("quorvel-ebook-speech-%1.wav").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    m_active = true;
    m_paused = false;
    // The first start gets 1. Starting again while that text is active makes it 2 in stopSpeaking
    // and 3 here, so an answer carrying 1 no longer matches.
    const quint64 generation = ++m_generation;
    // Rendering runs off the main thread; its answer is dropped when the text was stopped.
    QPointer<LegacySpeechSynthesizer> self(this);
    // The job gets copies because it runs on another thread, where this object may change or be
    // gone. A later setRate therefore affects only the next text.
    const Renderer renderer = m_renderer;
    const QString path = m_path;
    const double rate = m_rate;
    const QString chosen = voice.value_or(QString());
    speechQueue().async([self, renderer, text, chosen, rate, path, generation] {
        const bool success = renderer(text, chosen, rate, path);
        // Posted to the application object, as this one may be destroyed by then; self is tested
        // only once the call runs on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, success, path] {
                if (self)
                    self->rendered(generation, success, path);
                else
                    QFile::remove(path);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void LegacySpeechSynthesizer::rendered(quint64 generation, bool success, const QString &path)
{
    // A text stopped while it rendered: its file was written after the stop removed nothing.
    if (generation != m_generation || !m_active) {
        QFile::remove(path);
        return;
    }
    std::optional<Sound> sound = success ? readWav(m_path) : std::nullopt;
    // The sound must be longer than the minimum: at 22050 Hz the limit is 1102.5, cut to 1102, so
    // 1102 frames fail and 1103 play.
    if (!sound || sound->frameCount() <= qint64(kShortestSeconds * sound->sampleRate)) {
        finishSpeaking(false);
        return;
    }
    m_playback = std::make_shared<Playback>();
    m_playback->sound = std::move(*sound);
    // The callback keeps its own share, so the samples stay valid for it after dropOutput releases
    // m_playback.
    const std::shared_ptr<Playback> playback = m_playback;
    QPointer<LegacySpeechSynthesizer> self(this);
    m_output = m_outputFactory(playback->sound.sampleRate, playback->sound.channels,
                               [playback, self, generation](float *const *channels, int channelCount, qint64 frames) {
                                   const qint64 total = playback->sound.frameCount();
                                   const qint64 from = playback->position.load();
                                   // With 1000 frames in total, 900 handed out and 256 asked for,
                                   // take is 100 and the other 156 become silence. Past the end
                                   // take is 0.
                                   const qint64 take = std::clamp<qint64>(total - from, 0, frames);
                                   for (int channel = 0; channel < channelCount; ++channel) {
                                       // An output with more channels than the sound repeats the
                                       // last one, so mono reaches both sides of a stereo output.
                                       const std::vector<float> &source =
                                           playback->sound.frames[size_t(std::min(channel, int(playback->sound.frames.size()) - 1))];
                                       std::copy_n(source.begin() + from, take, channels[channel]);
                                       std::fill(channels[channel] + take, channels[channel] + frames, 0.0f);
                                   }
                                   playback->position.store(from + take);
                                   if (from + take >= total && !playback->ended.exchange(true)) {
                                       // Queued: the output may pull on the main thread (a test's sink).
                                       QMetaObject::invokeMethod(
                                           QCoreApplication::instance(),
                                           [self, generation] {
                                               if (self)
                                                   self->played(generation);
                                           },
                                           Qt::QueuedConnection);
                                   }
                               });
    QString error;
    if (!m_output || (!m_paused && !m_output->start(&error))) {
        finishSpeaking(false);
        return;
    }
}

// The text may have been stopped between the posting of this call and its arrival.
void LegacySpeechSynthesizer::played(quint64 generation)
{
    if (generation == m_generation && m_active)
        finishSpeaking(true);
}

// The m_active test limits a text to one report. The signal comes last, after the state is
// cleared, so a slot can call startSpeaking at once.
void LegacySpeechSynthesizer::finishSpeaking(bool success)
{
    if (!m_active)
        return;
    m_active = false;
    dropOutput();
    removeRenderedAudio();
    emit finished(success);
}

// Also works while the text is still rendering: only the flag is set then, and rendered prepares
// the output without starting it until continueSpeaking.
void LegacySpeechSynthesizer::pauseSpeaking()
{
    m_paused = true;
    if (m_output)
        m_output->pause();
}

void LegacySpeechSynthesizer::continueSpeaking()
{
    if (!m_paused)
        return;
    m_paused = false;
    QString error;
    if (m_output && !m_output->start(&error))
        finishSpeaking(false);
}

// Raising the generation voids answers already on their way. A file not yet written cannot be
// removed here; rendered deletes it when its answer comes.
void LegacySpeechSynthesizer::stopSpeaking()
{
    m_active = false;
    m_paused = false;
    ++m_generation;
    dropOutput();
    removeRenderedAudio();
}

void LegacySpeechSynthesizer::dropOutput()
{
    if (m_output)
        m_output->pause();
    m_output.reset();
    m_playback.reset();
}

void LegacySpeechSynthesizer::removeRenderedAudio()
{
    // Emptying m_path along with reading it makes a second call do nothing and renderedAudioPath
    // report no file.
    const QString path = std::exchange(m_path, QString());
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace quorvel

#pragma once

#include "CoreZarnKit/playback/AudioOutput.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

// Speaks one text at a time, not straight to the speakers: espeak-ng renders it (off the main
// thread, at `rate` words per minute) into "quorvel-ebook-speech-<UUID>.wav" in the program's
// private temporary folder, the file is played through an audio output of the playback engine
// (PulseAudio; a WAV sink in tests), then deleted, and `finished` tells whether the text was
// spoken to its end. Every failure (rendering, a file that does not open or lasts 0.05 s or
// less, an output that does not start) ends the text with `finished(false)`; stopping ends it
// without a report. No speech file outlives its report, a stop or a failed start. Main thread.
class LegacySpeechSynthesizer : public QObject {
    Q_OBJECT
public:
    struct Voice {
        // espeak-ng's own, such as "sit/cmn".
        QString identifier;
        QString name;
        // The voice's languages, the preferred first ("cmn", "zh-cmn", "zh").
        QStringList languages;
        bool operator==(const Voice &) const = default;
    };
    // Renders a text into a WAV file; any thread (one at a time).
    using Renderer = std::function<bool(const QString &text, const QString &voice, double wordsPerMinute, const QString &path)>;

    static constexpr double kShortestSeconds = 0.05;

    // espeak-ng and PulseAudio unless given.
    explicit LegacySpeechSynthesizer(QObject *parent = nullptr);
    LegacySpeechSynthesizer(Renderer renderer, QList<Voice> voices, QString defaultVoice, czk::AudioOutputFactory output,
                            QObject *parent = nullptr);
    ~LegacySpeechSynthesizer() override;

    // espeak-ng's voices and default voice.
    static QList<Voice> systemVoices();
    static QString systemDefaultVoice();
    // The voice for an identifier and a language: the identifier when it is a voice; else the
    // first voice whose locale is the language, else the first of the language's prefix, else
    // the default.
    static std::optional<QString> chooseVoice(const QList<Voice> &voices, const std::optional<QString> &identifier,
                                              const std::optional<QString> &language, const QString &defaultVoice);
    // Renders with espeak-ng; any thread (espeak-ng's calls are kept to one thread).
    static bool renderWithEspeak(const QString &text, const QString &voice, double wordsPerMinute, const QString &path);
    // The folder speech files are written to, readable by this user only.
    static QString speechFolder();

    const QList<Voice> &voices() const { return m_voices; }
    double rate() const { return m_rate; }
    void setRate(double wordsPerMinute) { m_rate = wordsPerMinute; }
    bool isActive() const { return m_active; }
    const QString &renderedAudioPath() const { return m_path; }
    // The output of the text playing, for tests that pull its frames.
    czk::AudioOutput *output() const { return m_output.get(); }

    // False (nothing changes) for an empty text; a text being spoken is stopped first.
    bool startSpeaking(const QString &text, const std::optional<QString> &voiceIdentifier, const std::optional<QString> &language);
    void pauseSpeaking();
    void continueSpeaking();
    void stopSpeaking();

signals:
    void finished(bool success);

private:
    struct Playback;
    void rendered(quint64 generation, bool success, const QString &path);
    void played(quint64 generation);
    void finishSpeaking(bool success);
    void removeRenderedAudio();
    void dropOutput();

    Renderer m_renderer;
    QList<Voice> m_voices;
    QString m_defaultVoice;
    czk::AudioOutputFactory m_outputFactory;
    double m_rate = 180;
    bool m_active = false;
    bool m_paused = false;
    quint64 m_generation = 0;
    QString m_path;
    std::shared_ptr<Playback> m_playback;
    std::unique_ptr<czk::AudioOutput> m_output;
};

} // namespace quorvel

#pragma once

#include "Quorvel/features/player/video/VideoPlayerSettings.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace czk {
class PlayerEngine;
} // namespace czk

namespace quorvel {

struct StoredVideoSettings;
class VideoPlayerModel;

// The video player's sound: rate, volume and gain, audio delay, the equaliser and the audio
// tracks. Volume, gain and equaliser are kept in the user defaults; rate and delay belong to
// this player. Every change goes to the player's engine at once, and every load gives the
// engine all of them again. Unchanged assignments do nothing. Main thread.
class VideoSound : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged FINAL)
    Q_PROPERTY(float audioGain READ audioGain WRITE setAudioGain NOTIFY audioGainChanged FINAL)
    Q_PROPERTY(float rate READ rate WRITE setRate NOTIFY rateChanged FINAL)
    Q_PROPERTY(double audioDelay READ audioDelay WRITE setAudioDelay NOTIFY audioDelayChanged FINAL)
    Q_PROPERTY(QString eqPreset READ eqPresetText NOTIFY eqPresetChanged FINAL)
    Q_PROPERTY(QVariantList eqGains READ eqGainsList NOTIFY eqPresetChanged FINAL)
    Q_PROPERTY(QStringList audioTrackTitles READ audioTrackTitles NOTIFY audioTrackTitlesChanged FINAL)
public:
    explicit VideoSound(VideoPlayerModel &player);

    // The stored settings, through the setters so a value brought into range is stored back.
    void restore(const StoredVideoSettings &stored);

    float volume() const { return m_volume; }
    float audioGain() const { return m_audioGain; }
    AudioEQPreset eqPreset() const { return m_eqPreset; }
    QString eqPresetText() const { return rawValue(m_eqPreset); }
    const std::optional<QList<float>> &eqCustomGains() const { return m_eqCustomGains; }
    float rate() const { return m_rate; }
    void setRate(float rate);
    void setVolume(float volume);
    void setAudioGain(float gain);
    double audioDelay() const { return m_audioDelay; }
    // Kept within -5...5 s.
    void setAudioDelay(double seconds);
    // The preset drops custom gains (and their stored copy); the same preset again brings its
    // own curve back.
    void selectEQPreset(AudioEQPreset preset);
    Q_INVOKABLE void selectEQPreset(const QString &raw);
    // One band (0...9) moved to `gain` dB (kept within -12...12), starting from the gains in
    // force; custom gains keep the equaliser on even with the preset off.
    Q_INVOKABLE void setCustomEQGain(float gain, int band);
    // The custom gains when set, else the preset's.
    QList<float> effectiveEQGains() const;
    QVariantList eqGainsList() const;

    // The audio tracks as shown: the service's names merged with the engine's titles.
    const QStringList &audioTrackTitles() const { return m_audioTrackTitles; }
    // Switches the engine to track `index` (when it knows that many) and names it in a toast.
    Q_INVOKABLE void selectAudioTrack(int index);
    // The service's names of the video's tracks (emptied by an open, set by its information).
    void setServerAudioTracks(QStringList names) { m_serverAudioTracks = std::move(names); }
    void rebuildAudioTrackTitles();

    // What the engine is given: at a load the rate, volume and equaliser; the delay with the
    // picture settings the engine keeps across loads.
    void applyToEngine();
    void applyDelay(czk::PlayerEngine &engine) const;

signals:
    void volumeChanged();
    void rateChanged();
    void audioDelayChanged();
    void audioTrackTitlesChanged();
    void audioGainChanged();
    void eqPresetChanged();

private:
    void applyVolume();
    void applyEqualizer();
    void applyRate();
    void setEqPreset(AudioEQPreset preset);

    VideoPlayerModel &m_player;
    float m_volume = 1;
    float m_audioGain = 1;
    AudioEQPreset m_eqPreset = AudioEQPreset::off;
    std::optional<QList<float>> m_eqCustomGains;
    float m_rate = 1;
    double m_audioDelay = 0;
    QStringList m_audioTrackTitles;
    QStringList m_serverAudioTracks;
};

} // namespace quorvel

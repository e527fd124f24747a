#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <vector>

namespace platform {
class UserDefaults;
}

namespace quorvel {

class AudioPlayerModel;

// The audio player's sound: volume and mute, the speed and the equaliser. Volume and equaliser
// are kept in the user defaults; mute and speed belong to this player. Every change goes to the
// player's engine at once; a load gives the engine all of them again. The views read the speed
// and the equaliser here (the model's `sound`); volume and mute are published through the
// model's signals. Main thread.
class AudioSound : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the audio player's model")
    Q_PROPERTY(int speedIndex READ speedIndex NOTIFY speedIndexChanged FINAL)
    Q_PROPERTY(QString speedText READ speedText NOTIFY speedIndexChanged FINAL)
    Q_PROPERTY(bool eqEnabled READ eqEnabled NOTIFY eqEnabledChanged FINAL)
    Q_PROPERTY(QVariantList eqGains READ eqGainsList NOTIFY eqGainsChanged FINAL)
    Q_PROPERTY(QString eqPresetName READ eqPresetName NOTIFY eqPresetNameChanged FINAL)
public:
    explicit AudioSound(AudioPlayerModel &player);

    // The stored volume and equaliser, the volume through its setter so it is brought in range.
    void restore(platform::UserDefaults &defaults);

    bool muted() const { return m_muted; }
    void setMuted(bool muted);
    void toggleMute();
    float volume() const { return m_volume; }
    void setVolume(float volume);

    int speedIndex() const { return m_speedIndex; }
    QString speedText() const;
    void setSpeedIndex(int index);

    bool eqEnabled() const { return m_eqEnabled; }
    const std::vector<float> &eqGains() const { return m_eqGains; }
    QVariantList eqGainsList() const;
    const QString &eqPresetName() const { return m_eqPresetName; }
    void toggleEqualizer();
    void selectEqualizerPreset(const QString &name);
    void setEqualizerGain(int index, float value);
    void applyEqualizer();
    void saveEqualizer();

    // What the engine is given at a load: the speed's rate, and the volume (0 when muted).
    void applyRate();
    void applyOutputVolume();

signals:
    void speedIndexChanged();
    void eqEnabledChanged();
    void eqGainsChanged();
    void eqPresetNameChanged();

private:
    AudioPlayerModel &m_player;
    bool m_muted = false;
    float m_volume = 1;
    int m_speedIndex = 2;
    bool m_eqEnabled = false;
    std::vector<float> m_eqGains;
    QString m_eqPresetName;
};

} // namespace quorvel

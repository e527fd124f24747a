#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace quorvel {

class AudioPlayerModel;

// The full audio player's equaliser card: whether it is open, its bands' gains and texts, and
// the dB slider's geometry. The player's view state owns it and hands it the model. Main thread.
class AudioEqualizerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the audio player's view state makes it")
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed FINAL)
    Q_PROPERTY(QStringList bandLabels READ bandLabels CONSTANT FINAL)
    Q_PROPERTY(QStringList presetNames READ presetNames CONSTANT FINAL)
public:
    explicit AudioEqualizerState(QObject *parent = nullptr);

    void setModel(AudioPlayerModel *model);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    static QStringList bandLabels();
    static QStringList presetNames();

    // The flat preset: zero gains, applied and stored, no toast.
    Q_INVOKABLE void reset();
    // The more drawer's row: the preset in use, or what the card does.
    Q_INVOKABLE QString subtitle() const;
    // Band i's gain, 0 beyond the model's gains.
    Q_INVOKABLE double gain(int band) const;
    // The dB slider: the gain for a press y from the top of a slider H high, the knob's centre
    // for a gain, and the bubble's text.
    Q_INVOKABLE static double gainAtPointer(double y, double height);
    Q_INVOKABLE static double gainKnobY(double gain, double height);
    Q_INVOKABLE static QString gainText(double gain);

signals:
    void changed();

private:
    QPointer<AudioPlayerModel> m_model;
    bool m_shown = false;
};

} // namespace quorvel

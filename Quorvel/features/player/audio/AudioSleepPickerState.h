#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

class AudioPlayerModel;

// The full audio player's sleep-timer picker: whether it is open, the minutes typed into its
// field, and its texts. The player's view state owns it and hands it the model. Main thread.
class AudioSleepPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the audio player's view state makes it")
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed FINAL)
    Q_PROPERTY(QString customText READ customText WRITE setCustomText NOTIFY changed FINAL)
    // The fixed choices in minutes (0 is off).
    Q_PROPERTY(QList<int> choices READ choices CONSTANT FINAL)
public:
    // The custom minutes read from the field: a whole decimal number with an optional sign,
    // blanks trimmed, greater than 0 and small enough that its seconds fit 64 bits.
    static std::optional<qint64> parseCustomMinutes(const QString &text);

    explicit AudioSleepPickerState(QObject *parent = nullptr);

    void setModel(AudioPlayerModel *model);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    const QString &customText() const { return m_customText; }
    QList<int> choices() const;
    void setCustomText(const QString &text);

    // Opens the picker with an empty field.
    Q_INVOKABLE void open();
    Q_INVOKABLE void choose(int minutes);
    // The typed minutes, when they read as minutes; the picker closes either way.
    Q_INVOKABLE void applyCustom();
    // The more drawer's row: what the timer is set to, and the time left.
    Q_INVOKABLE QString subtitle() const;
    Q_INVOKABLE QString remainingText() const;
    // A choice's row text.
    Q_INVOKABLE QString choiceText(int minutes) const;

signals:
    void changed();

private:
    QPointer<AudioPlayerModel> m_model;
    bool m_shown = false;
    QString m_customText;
};

} // namespace quorvel

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

class EbookReaderModel;

// What the automatic reading bar shows and does: whether it runs or pauses, its speed and the
// step's text. It follows the model's automatic reading. Main thread.
class EbookAutoTurnBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the reader's view model")
    Q_PROPERTY(bool running READ running NOTIFY changed FINAL)
    Q_PROPERTY(bool paused READ paused NOTIFY changed FINAL)
    Q_PROPERTY(int speed READ speed WRITE setSpeed NOTIFY changed FINAL)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed FINAL)

public:
    explicit EbookAutoTurnBarModel(EbookReaderModel *model, QObject *parent = nullptr);

    bool running() const;
    bool paused() const;
    int speed() const;
    // The slider's value, rounded half away from zero; stored clamped into 1...9.
    void setSpeed(double speed);
    QString speedText() const;

    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void stop();

signals:
    void changed();

private:
    QPointer<EbookReaderModel> m_model;
};

} // namespace quorvel

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace quorvel {

class VideoPlayerModel;

// The texts and choices the video window's status layers, transcode panel, subtitle overlay
// and definition menu show, read from the player's model (none without one): a part of the
// window's state, which hands it the model; the view reads them again on every change of the
// model. Main thread.
class VideoWindowTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the video window's state makes it")
public:
    explicit VideoWindowTexts(QObject *parent = nullptr);
    void setModel(VideoPlayerModel *model);

    // Which centre layer shows ("disc", "buffering", "failure", "idle", or none).
    Q_INVOKABLE QString centreStatus() const;
    // Which mini layer shows ("back", "spinner", "message", or none).
    Q_INVOKABLE QString miniStatus() const;
    Q_INVOKABLE QString statusMessage() const;
    Q_INVOKABLE QString discProgressText() const;
    Q_INVOKABLE QString discWaitText() const;
    Q_INVOKABLE QString bufferText() const;
    Q_INVOKABLE QString loadingWaitText() const;
    // The full player's hint of the wait shown, which names the mini player's spinner.
    Q_INVOKABLE QString waitText() const;
    Q_INVOKABLE QString countdownText() const;
    Q_INVOKABLE QString speedText() const;
    Q_INVOKABLE bool showsTranscodePanel() const;
    Q_INVOKABLE QString transcodeCard() const;
    Q_INVOKABLE QString queueText() const;
    Q_INVOKABLE QString etaLine() const;
    Q_INVOKABLE bool transcodingShowsEta() const;
    Q_INVOKABLE bool transcodeAccelerated() const;
    Q_INVOKABLE QString originFailureText() const;
    Q_INVOKABLE QString overlayCueText() const;
    // {position, effect, color, outline, fontSize} of the overlay from the display settings.
    Q_INVOKABLE QVariantMap overlayLook() const;
    Q_INVOKABLE QVariantList definitionTiles() const;
    Q_INVOKABLE bool originSelected() const;

private:
    QPointer<VideoPlayerModel> m_model;
};

} // namespace quorvel

#pragma once

#include "CoreZarnKit/video/TranscodeStatus.h"
#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "Quorvel/features/player/video/VideoOpenRules.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class VideoPlayerModel;

// The streams a video offers: its definitions and the file as uploaded, the choice between them,
// and the wait for a video the service has not transcoded yet. Main thread.
class VideoStreams : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(bool supportsOriginFile READ supportsOriginFile NOTIFY definitionsChanged FINAL)
    Q_PROPERTY(bool transcodeWaiting READ transcodeWaiting NOTIFY transcodeChanged FINAL)
    Q_PROPERTY(bool transcodeFailed READ transcodeFailed NOTIFY transcodeChanged FINAL)
    Q_PROPERTY(QString originFallbackNote READ originFallbackNoteText NOTIFY transcodeChanged FINAL)
public:
    explicit VideoStreams(VideoPlayerModel &player);

    const QList<czk::VideoDefinition> &definitions() const { return m_definitions; }
    const DefinitionChoice &currentDefinition() const { return m_currentDefinition; }
    bool supportsOriginFile() const { return m_supportsOriginFile; }
    // What a video's play information offers, with the choice it starts with.
    void offer(QList<czk::VideoDefinition> definitions, bool supportsOriginFile, DefinitionChoice current);
    // Only the file as uploaded (a disc image, a shared video).
    void offerOriginOnly();
    void setSupportsOriginFile(bool supports);

    bool transcodeWaiting() const { return m_transcodeWaiting; }
    bool transcodeFailed() const { return m_transcodeFailed; }
    // The last queue state read while waiting.
    const std::optional<czk::TranscodeStatus> &transcodeStatus() const { return m_transcodeStatus; }
    // Why the file as uploaded did not play after transcoding failed.
    const std::optional<QString> &originFallbackNote() const { return m_originFallbackNote; }
    QString originFallbackNoteText() const { return m_originFallbackNote.value_or(QString()); }

    // Plays another definition from the current position; the choice is kept on the service as
    // the user's preferred one (0 for the file as uploaded). The current choice does nothing.
    void selectDefinition(const DefinitionChoice &choice);
    // Moves the waiting video ahead in the transcoding queue and reads the queue once more.
    void accelerateTranscode();
    // Reads the transcoding queue every VideoPlayerModel::kTranscodePollSeconds until the video
    // is ready (opened again) or failed; without a queue the video only says it is not ready.
    void beginTranscodeWait(const std::optional<QUrl> &queueURL, qint64 generation);
    // Stops the wait and clears its state.
    void cancelTranscodeWait();
    // transcodeWaiting, transcodeFailed and originFallbackNote at once.
    void setTranscodeState(bool waiting, bool failed, std::optional<QString> note);
    void setTranscodeStatus(std::optional<czk::TranscodeStatus> status);

signals:
    void definitionsChanged();
    void transcodeChanged();
    void transcodeStatusChanged();

private:
    static QCoro::Task<void> pollTranscode(QPointer<VideoStreams> self, QUrl queueURL, QString pickCode,
                                           QString fileName, qint64 generation, platform::CancelToken token);

    VideoPlayerModel &m_player;
    QList<czk::VideoDefinition> m_definitions;
    DefinitionChoice m_currentDefinition;
    bool m_supportsOriginFile = false;
    bool m_transcodeWaiting = false;
    bool m_transcodeFailed = false;
    std::optional<QString> m_originFallbackNote;
    std::optional<czk::TranscodeStatus> m_transcodeStatus;
    platform::CancelToken m_transcodeToken;
};

} // namespace quorvel

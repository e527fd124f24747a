#pragma once

#include "CoreZarnKit/playback/PlayerEngine.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>

namespace quorvel {

// The preview's audio bar: one playback engine for the audio file shown, opened with the
// stream's headers (Cookie, User-Agent) and left paused until the user plays it; its position
// and duration as the bar's times. A new source replaces the media; the engine stops with the
// object. Main thread.
class PreviewAudioPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QVariantMap headers READ headers WRITE setHeaders NOTIFY sourceChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    Q_PROPERTY(double position READ position NOTIFY timeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY timeChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY timeChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY timeChanged)
public:
    using EngineFactory = std::function<std::unique_ptr<czk::PlayerEngine>(PreviewAudioPlayer &)>;

    explicit PreviewAudioPlayer(QObject *parent = nullptr);
    ~PreviewAudioPlayer() override;

    // How players make their engine: FFmpegPlayerEngine unless a test says otherwise.
    static void setEngineFactory(EngineFactory factory);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QVariantMap headers() const { return m_headers; }
    void setHeaders(const QVariantMap &headers);
    bool playing() const { return m_playing; }
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    QString positionText() const;
    QString durationText() const;
    czk::PlayerEngine *engine() const { return m_engine.get(); }

    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void seek(double seconds);

    // What the engine reports (the factory's engine calls these).
    void engineTime(double seconds);
    void engineDuration(double seconds);
    void engineState(const czk::EngineState &state);

signals:
    void sourceChanged();
    void stateChanged();
    void timeChanged();

private:
    void scheduleReopen();
    void reopen();

    QUrl m_source;
    QVariantMap m_headers;
    std::unique_ptr<czk::PlayerEngine> m_engine;
    bool m_reopenPending = false;
    bool m_playing = false;
    double m_position = 0;
    double m_duration = 0;
};

} // namespace quorvel

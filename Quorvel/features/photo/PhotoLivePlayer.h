#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqml.h>

#include <memory>

namespace czk {
class FFmpegPlayerEngine;
}

namespace quorvel {

// Plays a live photo's clip once, from its local file, into a video view (aspect-fitted);
// `ended` when the clip has played to its end or cannot play. An empty source stops it.
// Main thread.
class PhotoLivePlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // The FFVideoView that shows the clip.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
public:
    explicit PhotoLivePlayer(QObject *parent = nullptr);
    ~PhotoLivePlayer() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    bool playing() const { return m_playing; }

signals:
    void sourceChanged();
    void viewChanged();
    void playingChanged();
    void ended();

private:
    void start();
    void stop();
    void attach();

    QUrl m_source;
    QPointer<QQuickItem> m_view;
    std::unique_ptr<czk::FFmpegPlayerEngine> m_engine;
    bool m_playing = false;
};

} // namespace quorvel

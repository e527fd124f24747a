#pragma once

#include "Quorvel/features/player/audio/ShownTicker.h"

#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

namespace quorvel {

// The full audio player's 24 spectrum bars, drawn as one path filled with the three-colour
// gradient. While `running` and on screen they move every 160 ms (t in seconds since
// 2001-01-01), on the beat the cover turns on, so both change in one frame; stopped, they are
// drawn once at t = 0, as a wave when `playing` and flat otherwise. While `drawnApart` (a
// TurningSurface draws them over their place) they keep moving but do not draw themselves:
// each change is told by `moved` instead, and they draw as they stand when it ends.
class AudioLevelBars : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged FINAL)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged FINAL)
public:
    static constexpr int kBarCount = 24;
    static constexpr int kTickMs = 160;

    explicit AudioLevelBars(QQuickItem *parent = nullptr);

    bool playing() const { return m_playing; }
    void setPlaying(bool playing);
    bool running() const { return m_running; }
    void setRunning(bool running);

    // The height of bar i at time t in a 40-point canvas.
    static double barHeight(int i, double t, bool playing);
    // Seconds since 2001-01-01 UTC.
    static double referenceSeconds();

    void paint(QPainter *painter) override;
    // Whether the bars move now (running, on screen).
    bool ticking() const { return m_ticker->isRunning(); }
    bool drawnApart() const { return m_drawnApart; }
    void setDrawnApart(bool apart);

signals:
    void playingChanged();
    void runningChanged();
    // What they show changed while drawn apart.
    void moved();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void changed();

    bool m_playing = false;
    bool m_drawnApart = false;
    bool m_running = false;
    ShownTicker *m_ticker;
};

} // namespace quorvel

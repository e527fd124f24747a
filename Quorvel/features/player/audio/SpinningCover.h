#pragma once

#include "Quorvel/features/player/audio/ShownTicker.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// Turns its content (children bind their rotation to `angle`) about its centre while playing,
// one turn per `secondsPerTurn` at the nominal 40 ms tick, and holds its angle while paused.
// It moves in steps of whole 40 ms ticks, as many at once as turn its rim by at least one
// device pixel (two for the full player's cover, four for the mini player's), so the window
// draws no frame that would look the same; its timer runs only while it plays on screen.
class SpinningCover : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged FINAL)
    Q_PROPERTY(double secondsPerTurn READ secondsPerTurn WRITE setSecondsPerTurn NOTIFY secondsPerTurnChanged FINAL)
    Q_PROPERTY(double angle READ angle NOTIFY angleChanged FINAL)
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged FINAL)
public:
    explicit SpinningCover(QQuickItem *parent = nullptr);

    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing);
    double secondsPerTurn() const { return m_secondsPerTurn; }
    void setSecondsPerTurn(double seconds);
    // Degrees, in [0, 360).
    double angle() const { return m_angle; }
    bool ticking() const { return m_ticker->isRunning(); }
    // One 40 ms step.
    Q_INVOKABLE void tick() { advance(1); }
    // The 40 ms ticks of one step of the timer.
    int ticksPerStep() const { return m_ticker->every(); }

signals:
    void isPlayingChanged();
    void secondsPerTurnChanged();
    void angleChanged();
    void tickingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void advance(int ticks);
    void updateTicker();
    void updateStep();

    bool m_isPlaying = false;
    double m_secondsPerTurn = 20;
    double m_angle = 0;
    ShownTicker *m_ticker;
};

} // namespace quorvel

/*
 * Turns a cover by advancing an angle on each tick of its ShownTicker while playing. A pause
 * leaves the angle alone, so the turn resumes where it stopped.
 */
#include "Quorvel/player/SpinningCover.h"

#include <cmath>

namespace quorvel {

namespace {
// 360 degrees x 0.04 s: the degrees of one tick at one turn per second.
constexpr double kDegreesPerTickSecond = 14.4;
} // namespace

SpinningCover::SpinningCover(QQuickItem *parent) : QQuickItem(parent), m_ticker(new ShownTicker(this, [this] { tick(); }))
{
}

void SpinningCover::setIsPlaying(bool playing)
{
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    emit isPlayingChanged();
}

void SpinningCover::setSecondsPerTurn(double seconds)
{
    // Written as a negation so that NaN is refused along with zero and negatives; tick() divides
    // by this value.
    if (!(seconds > 0) || seconds == m_secondsPerTurn)
        return;
    m_secondsPerTurn = seconds;
    emit secondsPerTurnChanged();
}

void SpinningCover::tick()
{
    if (!m_isPlaying)
        return;
    // At 20 seconds per turn a tick adds 0.72 degrees, and 500 ticks of 40 ms make the full turn.
    // The remainder keeps the angle below 360.
    m_angle = std::fmod(m_angle + kDegreesPerTickSecond / m_secondsPerTurn, 360.0);
    emit angleChanged();
}

void SpinningCover::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
        const bool was = m_ticker->isRunning();
        m_ticker->update();
        if (was != m_ticker->isRunning())
            emit tickingChanged();
    }
}

} // namespace quorvel

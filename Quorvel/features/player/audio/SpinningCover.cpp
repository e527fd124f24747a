#include "Quorvel/features/player/audio/SpinningCover.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QQuickWindow>

#include <cmath>
#include <numbers>

namespace quorvel {

namespace {
// 360 degrees x 0.04 s: the degrees of one tick at one turn per second.
constexpr double kDegreesPerTickSecond = 14.4;
// At least one step a second, however small the cover.
constexpr int kMostTicksPerStep = 25;
} // namespace

SpinningCover::SpinningCover(QQuickItem *parent)
    : QQuickItem(parent), m_ticker(new ShownTicker(this, [this] { advance(m_ticker->every()); }))
{
    m_ticker->setWanted(false);
}

void SpinningCover::setIsPlaying(bool playing)
{
    if (!setIfChanged(m_isPlaying, playing))
        return;
    updateTicker();
    emit isPlayingChanged();
}

void SpinningCover::setSecondsPerTurn(double seconds)
{
    if (!(seconds > 0) || seconds == m_secondsPerTurn)
        return;
    m_secondsPerTurn = seconds;
    updateStep();
    emit secondsPerTurnChanged();
}

void SpinningCover::advance(int ticks)
{
    if (!m_isPlaying)
        return;
    m_angle = std::fmod(m_angle + ticks * kDegreesPerTickSecond / m_secondsPerTurn, 360.0);
    emit angleChanged();
}

void SpinningCover::updateStep()
{
    // The angle that moves the rim by one device pixel, in whole ticks.
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const double rim = std::min(width(), height()) / 2 * ratio;
    if (!(rim > 0)) {
        m_ticker->setEvery(1);
        return;
    }
    const double pixelDegrees = 180 / std::numbers::pi / rim;
    const double tickDegrees = kDegreesPerTickSecond / m_secondsPerTurn;
    // A hair under whole numbers stays there (251 points: 1.9 ticks make a pixel, so 2).
    const int ticks = int(std::ceil(pixelDegrees / tickDegrees - 1e-9));
    m_ticker->setEvery(std::clamp(ticks, 1, kMostTicksPerStep));
}

void SpinningCover::updateTicker()
{
    const bool was = m_ticker->isRunning();
    m_ticker->setWanted(m_isPlaying);
    m_ticker->update();
    if (was != m_ticker->isRunning())
        emit tickingChanged();
}

void SpinningCover::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        updateStep();
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateTicker();
}

void SpinningCover::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        updateStep();
}

} // namespace quorvel

/*
 * Paints the spectrum bars from the clock alone, with no stored heights. Ticks and changed
 * properties meet in changed(), which either schedules a repaint or, while another item does the
 * drawing, emits moved. paint() takes the time afresh whenever it runs.
 */
#include "Quorvel/features/player/audio/AudioLevelBars.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvel {

AudioLevelBars::AudioLevelBars(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_ticker(new ShownTicker(this, [this] { changed(); }))
{
    // The tick must be a whole number of the ticker's intervals, or the division below would
    // shorten it.
    static_assert(kTickMs % ShownTicker::kIntervalMs == 0);
    setAntialiasing(true);
    m_ticker->setEvery(kTickMs / ShownTicker::kIntervalMs);
    m_ticker->setWanted(false);
}

void AudioLevelBars::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        m_ticker->update();
}

void AudioLevelBars::changed()
{
    if (m_drawnApart)
        emit moved();
    else
        update();
}

void AudioLevelBars::setDrawnApart(bool apart)
{
    // Changes made while drawn apart only emitted moved, so the end of that state needs a repaint
    // to catch up.
    if (setIfChanged(m_drawnApart, apart) && !apart)
        update();
}

void AudioLevelBars::setPlaying(bool playing)
{
    if (!setIfChanged(m_playing, playing))
        return;
    changed();
    emit playingChanged();
}

void AudioLevelBars::setRunning(bool running)
{
    if (!setIfChanged(m_running, running))
        return;
    m_ticker->setWanted(running);
    changed();
    emit runningChanged();
}

double AudioLevelBars::barHeight(int i, double t, bool playing)
{
    if (!playing)
        return 8;
    // The sine is shifted to 0..1, so heights run from 8 to 36; bar 0 at t = 0 is 22. The
    // remainder by 4 gives neighbours different speeds.
    return 8 + 28 * (std::sin(t * (3 + (i % 4)) + 0.5 * i) + 1) / 2;
}

double AudioLevelBars::referenceSeconds()
{
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return double(QDateTime::currentMSecsSinceEpoch() - reference) / 1000;
}

void AudioLevelBars::paint(QPainter *painter)
{
    const double t = m_running ? referenceSeconds() : 0;
    const double h = height();
    QPainterPath path;
    for (int i = 0; i < kBarCount; ++i) {
        const double bar = barHeight(i, t, m_playing);
        // y grows downwards, so h - bar stands each bar on the bottom edge. Bars are 4 wide with
        // gaps of 3, and the last ends at 165.
        path.addRoundedRect(QRectF(7.0 * i, h - bar, 4, bar), 2, 2);
    }
    // The gradient spans the item's height, not each bar's, so short bars show only its lower
    // colours.
    QLinearGradient gradient(0, h, 0, 0);
    gradient.setColorAt(0, QColor(124, 92, 252));
    gradient.setColorAt(0.5, QColor(192, 108, 240));
    gradient.setColorAt(1, QColor(244, 114, 182));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, gradient);
}

} // namespace quorvel

#include "Quorvel/features/player/audio/ShownTicker.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <vector>

namespace quorvel {

// The beat the main thread's tickers share: runs while one of them does, and wakes only as
// often as the tickers running need (every 40 ms times the greatest common divisor of their
// rates), counting in 40 ms beats, so that each still fires on the multiples of its own rate.
class ShownTickerBeat : public QObject {
public:
    explicit ShownTickerBeat(QObject *parent) : QObject(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, &ShownTickerBeat::fire);
    }

    static ShownTickerBeat &instance()
    {
        static QPointer<ShownTickerBeat> beat;
        if (!beat)
            beat = new ShownTickerBeat(QCoreApplication::instance());
        return *beat;
    }

    void add(ShownTicker *ticker)
    {
        m_tickers.push_back(ticker);
        retime();
    }
    void remove(ShownTicker *ticker)
    {
        std::erase(m_tickers, ticker);
        retime();
    }
    // The tickers running, or their rates, changed.
    void retime()
    {
        if (m_tickers.empty()) {
            m_timer.stop();
            m_step = 0;
            return;
        }
        int step = 0;
        for (const ShownTicker *ticker : m_tickers)
            step = std::gcd(step, ticker->every());
        if (step != m_step || !m_timer.isActive()) {
            m_step = step;
            // The count stays on a multiple of the step.
            m_count = m_count / quint64(step) * quint64(step);
            m_timer.start(ShownTicker::kIntervalMs * step);
        }
    }
    int intervalMs() const { return m_timer.isActive() ? m_timer.interval() : 0; }

private:
    void fire()
    {
        m_count += quint64(m_step);
        // A tick may start or stop tickers (its own included).
        const std::vector<ShownTicker *> tickers = m_tickers;
        for (ShownTicker *ticker : tickers) {
            if (std::find(m_tickers.begin(), m_tickers.end(), ticker) != m_tickers.end())
                ticker->beat(m_count);
        }
    }

    QTimer m_timer;
    quint64 m_count = 0;
    int m_step = 0;
    std::vector<ShownTicker *> m_tickers;
};

ShownTicker::ShownTicker(QQuickItem *item, std::function<void()> tick)
    : QObject(item), m_item(item), m_tick(std::move(tick))
{
}

ShownTicker::~ShownTicker()
{
    if (m_running)
        ShownTickerBeat::instance().remove(this);
}

void ShownTicker::setWanted(bool wanted)
{
    if (setIfChanged(m_wanted, wanted))
        update();
}

void ShownTicker::setEvery(int beats)
{
    beats = std::max(1, beats);
    if (!setIfChanged(m_every, beats))
        return;
    if (m_running)
        ShownTickerBeat::instance().retime();
}

int ShownTicker::beatIntervalMs()
{
    return ShownTickerBeat::instance().intervalMs();
}

void ShownTicker::beat(quint64 count)
{
    if (count % quint64(m_every) == 0)
        m_tick();
}

bool windowOnScreen(const QWindow *window)
{
    return window && window->isVisible() && window->visibility() != QWindow::Minimized;
}

bool watchWindow(QPointer<QWindow> &watched, QWindow *window, QObject *receiver, const std::function<void()> &changed)
{
    if (window == watched)
        return false;
    if (watched)
        QObject::disconnect(watched, nullptr, receiver, nullptr);
    watched = window;
    if (window) {
        QObject::connect(window, &QWindow::visibleChanged, receiver, changed);
        QObject::connect(window, &QWindow::visibilityChanged, receiver, changed);
    }
    return true;
}

void ShownTicker::update()
{
    QQuickWindow *window = m_item ? m_item->window() : nullptr;
    watchWindow(m_window, window, this, [this] { update(); });
    const bool run = m_wanted && m_item && m_item->isVisible() && windowOnScreen(window);
    if (!setIfChanged(m_running, run))
        return;
    if (run)
        ShownTickerBeat::instance().add(this);
    else
        ShownTickerBeat::instance().remove(this);
}

} // namespace quorvel

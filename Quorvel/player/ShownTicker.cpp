/*
 * Drives periodic callbacks for items from one shared timer, which runs only while at least one
 * ticker is registered. update() weighs the wish to run against the visibility of item and window,
 * and adds the ticker to the beat or removes it. Signals of the watched window lead back into
 * update(), so minimising stops the ticks.
 */
#include "Quorvel/player/ShownTicker.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace quorvel {

// The beat the main thread's tickers share: runs while one of them does.
class ShownTickerBeat : public QObject {
public:
    explicit ShownTickerBeat(QObject *parent) : QObject(parent)
    {
        m_timer.setInterval(ShownTicker::kIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, &ShownTickerBeat::fire);
    }

    static ShownTickerBeat &instance()
    {
        // The application object owns the beat; the QPointer notices its deletion, where a plain
        // static pointer would dangle.
        static QPointer<ShownTickerBeat> beat;
        if (!beat)
            beat = new ShownTickerBeat(QCoreApplication::instance());
        return *beat;
    }

    void add(ShownTicker *ticker)
    {
        m_tickers.push_back(ticker);
        if (!m_timer.isActive())
            m_timer.start();
    }
    void remove(ShownTicker *ticker)
    {
        std::erase(m_tickers, ticker);
        if (m_tickers.empty())
            m_timer.stop();
    }

private:
    void fire()
    {
        ++m_count;
        // A tick may start or stop tickers (its own included).
        const std::vector<ShownTicker *> tickers = m_tickers;
        for (ShownTicker *ticker : tickers) {
            // A ticker removed by an earlier one in this round may already be destroyed, so its
            // pointer is only compared until it is found. One added during the round waits for the
            // next beat.
            if (std::find(m_tickers.begin(), m_tickers.end(), ticker) != m_tickers.end())
                ticker->beat(m_count);
        }
    }

    QTimer m_timer;
    quint64 m_count = 0;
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
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    update();
}

void ShownTicker::setEvery(int beats)
{
    // At least 1, since beat() takes the remainder by this number.
    m_every = std::max(1, beats);
}

void ShownTicker::beat(quint64 count)
{
    // The count is common to the tickers, so those with the same step fire together: a step of 5
    // fires at 5, 10, 15, which is every 200 ms.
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
    // Cuts every connection from the old window to this receiver, not just the two made below.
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
    // Registration follows changes of state only, so a ticker is never in the beat's list twice.
    if (run == m_running)
        return;
    m_running = run;
    if (run)
        ShownTickerBeat::instance().add(this);
    else
        ShownTickerBeat::instance().remove(this);
}

} // namespace quorvel

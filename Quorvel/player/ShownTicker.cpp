#include "Quorvel/player/ShownTicker.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel {

ShownTicker::ShownTicker(QQuickItem *item, std::function<void()> tick) : QObject(item), m_item(item)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, std::move(tick));
}

void ShownTicker::update()
{
    QQuickWindow *window = m_item ? m_item->window() : nullptr;
    if (window != m_window) {
        if (m_window)
            disconnect(m_window, nullptr, this, nullptr);
        m_window = window;
        if (window)
            connect(window, &QWindow::visibleChanged, this, &ShownTicker::update);
    }
    const bool shown = m_item && m_item->isVisible() && window && window->isVisible();
    if (shown && !m_timer.isActive())
        m_timer.start();
    else if (!shown)
        m_timer.stop();
}

} // namespace quorvel

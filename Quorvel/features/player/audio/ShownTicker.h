#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

class QQuickItem;

namespace quorvel {

// Whether a window is on screen: shown and not minimised.
bool windowOnScreen(const QWindow *window);
// Keeps `watched` on `window`, and `receiver` told through `changed` whenever the window it
// watches is shown, hidden or minimised: on a new window, the old one's connections to
// `receiver` go. Returns whether the window watched changed.
bool watchWindow(QPointer<QWindow> &watched, QWindow *window, QObject *receiver, const std::function<void()> &changed);

// Calls a function on every n-th beat of a 40 ms beat while an item is shown (visible, in a
// window that is visible) and its owner wants it (a cover while playing); stops as soon as
// either ends. The animated views of the audio player own one each. All tickers of the main
// thread share one beat, and one that fires every n beats fires on the beats that are multiples
// of n, so views moving at related rates change in the same frames and the window draws once
// for them all; the beat wakes only as often as the tickers running need, and not at all while
// none runs.
class ShownTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 40;

    ShownTicker(QQuickItem *item, std::function<void()> tick);
    ~ShownTicker() override;
    // Re-reads whether the item is shown (the items call it from itemChange).
    void update();
    void setWanted(bool wanted);
    // Fires every `beats` beats (at least 1).
    void setEvery(int beats);
    int every() const { return m_every; }
    // How often the shared beat wakes now, in milliseconds; 0 while no ticker runs.
    static int beatIntervalMs();
    bool isRunning() const { return m_running; }

private:
    friend class ShownTickerBeat;
    void beat(quint64 count);

    QPointer<QQuickItem> m_item;
    QPointer<QWindow> m_window;
    std::function<void()> m_tick;
    int m_every = 1;
    bool m_wanted = true;
    bool m_running = false;
};

} // namespace quorvel

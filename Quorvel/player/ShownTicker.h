#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QQuickItem;

namespace quorvel {

// Calls a function every 40 ms while an item is shown (visible, in a window that is
// visible); stops as soon as it is not. The animated views of the audio player own one each.
class ShownTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 40;

    ShownTicker(QQuickItem *item, std::function<void()> tick);
    // Re-reads whether the item is shown (the items call it from itemChange).
    void update();
    bool isRunning() const { return m_timer.isActive(); }

private:
    QPointer<QQuickItem> m_item;
    QPointer<QObject> m_window;
    QTimer m_timer;
};

} // namespace quorvel

#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>

class QQuickWindow;

namespace quorvel {

class AudioPlayerModel;

// The mini player's two actions, handed to its view (which calls them from its buttons and
// its drag surface).
class MiniPlayerActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed to the mini player by its window controller")
public:
    MiniPlayerActions(std::function<void()> onRestore, std::function<void()> onClose)
        : m_restore(std::move(onRestore)), m_close(std::move(onClose))
    {
    }
    Q_INVOKABLE void restore()
    {
        if (m_restore)
            m_restore();
    }
    Q_INVOKABLE void close()
    {
        if (m_close)
            m_close();
    }

private:
    std::function<void()> m_restore;
    std::function<void()> m_close;
};

// Shows the mini audio player in the one floating panel of the process: a frameless tool
// window that stays on top and never takes focus, first placed 24 px in from the bottom-right
// corner of the primary screen's available area, later where the user dragged it. Every
// controller acts on the same panel. Main thread.
class MiniPlayerWindowController {
public:
    static constexpr int kScreenInset = 24;

    // Shows the player for the model (creating and placing the panel the first time). False when
    // its view cannot be made: the panel is left as it was, and the user told.
    bool show(AudioPlayerModel *model, std::function<void()> onRestore, std::function<void()> onClose);
    // Hides the panel and keeps it, with its position.
    void orderOut();
    // Hides and destroys the panel.
    void close();

    // The panel, while one exists.
    static QQuickWindow *panel();
    // The panel's size for the player's own size: a width below 200 becomes 268, a height below
    // 40 becomes 62.
    static QSize panelSize(QSize fitting);
    // The view the panel shows (the mini player; tests show others).
    static QUrl &viewURL();
};

} // namespace quorvel

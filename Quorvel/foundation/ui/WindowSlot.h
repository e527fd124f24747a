#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>


class QQmlEngine;
class QQuickWindow;
class QWindow;

namespace platform {
class Logger;
}

namespace quorvel {

// The one open window of a kind (a viewer, the purchase centre, the document editor): presenting
// another closes the open one first. Whoever presents the kind keeps its slot and hands it along
// (the shell; a test its own); a controller keeps the slot it was shown in and leaves it when it
// closes. The slot may go before its controllers. Main thread.
class WindowSlotBase : public QObject {
public:
    // The controller is closing: the slot lets it go (another controller's close changes nothing).
    void release(const QObject *controller)
    {
        if (m_open == controller)
            m_open = nullptr;
    }

protected:
    QPointer<QObject> m_open;
};

template<class Controller>
class WindowSlot : public WindowSlotBase {
public:
    // The open controller, none while no window of the kind is open.
    Controller *open() const { return static_cast<Controller *>(m_open.data()); }
    // Keeps `controller` as the open one (the one before was closed by its kind's rule).
    void keep(Controller *controller) { m_open = controller; }
};

// What the controllers of windows of their own do alike.

// Makes the window a view of its own declares (a Window), with its initial properties, owned by
// the caller. None when the view cannot be made: written to `log` with `what` is made ("预览窗口"),
// and the user, who asked for the window, is told it cannot be shown (tellViewCannotShow).
QQuickWindow *makeOwnWindow(QQmlEngine &engine, const QUrl &view, const QVariantMap &properties,
                            const platform::Logger &log, const QString &what);
// Shows a window just made and gives it the keys.
void showActivated(QWindow &window);
// Shows the window, brings it above the others and gives it the keys.
void bringForward(QWindow &window);
// Maximises a window, or brings a maximised one back to its frame.
void toggleMaximized(QWindow &window);

} // namespace quorvel

#pragma once

#include <QObject>
#include <QWindow>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// What the desktop is told about a window beyond Qt's own flags. X11 only; on other
// platforms (Wayland, offscreen) each call does nothing.
class DesktopWindows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Keeps the window on every virtual desktop (EWMH's desktop number 0xFFFFFFFF), making its
    // native window when there is none yet. Call it before the window is first shown: the
    // window manager reads the property when it maps the window and, by EWMH, only takes a
    // mapped window's desktop change from a message to the root window.
    Q_INVOKABLE static void showOnAllDesktops(QWindow *window);

    // The window's desktop number as the X server holds it; none when unset, not on X11 or
    // without a native window.
    static std::optional<quint32> desktopOf(const QWindow &window);

    // Whether the desktop blends translucent windows over what lies below them: on X11 only while
    // a compositing manager runs (without one, a window's transparent pixels show black); true
    // elsewhere.
    static bool blendsTranslucency();

    static constexpr quint32 kAllDesktops = 0xFFFFFFFF;
};

} // namespace quorvel

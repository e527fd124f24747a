#include "Quorvel/foundation/ui/WindowKind.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWindow>

namespace quorvel {

namespace {
constexpr const char *kWindowKindProperty = "quorvelWindowKind";
} // namespace

void setWindowKind(QWindow *window, WindowKind kind)
{
    if (window)
        window->setProperty(kWindowKindProperty, static_cast<int>(kind));
}

WindowKind windowKind(const QWindow *window)
{
    const QVariant kind = window ? window->property(kWindowKindProperty) : QVariant();
    return kind.isValid() ? static_cast<WindowKind>(kind.toInt()) : WindowKind::standard;
}

bool isEligibleMainWindow(const QWindow *window)
{
    if (!window || !window->isTopLevel() || windowKind(window) != WindowKind::standard)
        return false;
    // Only plain windows can become the main window; dialogs, tools, pop-ups, tool tips and
    // splash screens are panels, and so are windows kept away from the window manager (the
    // tray icon's own window on X11).
    return window->type() == Qt::Window && !(window->flags() & Qt::BypassWindowManagerHint);
}

QList<QWindow *> eligibleMainWindows()
{
    QList<QWindow *> windows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (isEligibleMainWindow(window))
            windows.append(window);
    }
    return windows;
}

} // namespace quorvel

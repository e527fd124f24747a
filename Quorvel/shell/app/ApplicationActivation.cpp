/*
 * One slot keeps a launch's activation token until the next activate(), which shows the window if
 * asked, moves the token into the environment and only then raises and activates.
 */
#include "Quorvel/shell/app/ApplicationActivation.h"

#include <QGuiApplication>
#include <QWindow>

namespace quorvel::ApplicationActivation {

namespace {
QString &token()
{
    static QString value;
    return value;
}

// The platform layers read the token from the environment when they ask the compositor or
// window manager to focus a window.
void handOverToken()
{
    // Reading and emptying the slot in one step makes a token serve a single activation; with none
    // pending, the environment stays as it was.
    const QString pending = std::exchange(token(), QString());
    if (pending.isEmpty())
        return;
    const QByteArray value = pending.toUtf8();
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", value);
    else
        qputenv("DESKTOP_STARTUP_ID", value);
}
} // namespace

void setPendingToken(const QString &value)
{
    token() = value;
}

QString pendingToken()
{
    return token();
}

void activate(QWindow *window, bool show)
{
    if (!window)
        return;
    if (show) {
        if (window->windowStates() & Qt::WindowMinimized)
            window->showNormal();
        else if (!window->isVisible())
            window->show();
    }
    // Has to precede requestActivate(), since the token must already be in the environment when
    // the platform asks for focus.
    handOverToken();
    window->raise();
    window->requestActivate();
}

void deminiaturizeAll()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && (window->windowStates() & Qt::WindowMinimized))
            window->showNormal();
    }
}

} // namespace quorvel::ApplicationActivation

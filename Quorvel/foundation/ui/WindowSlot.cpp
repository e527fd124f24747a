#include "Quorvel/foundation/ui/WindowSlot.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace quorvel {

QQuickWindow *makeOwnWindow(QQmlEngine &engine, const QUrl &view, const QVariantMap &properties,
                            const std::function<void(const QString &error)> &failed)
{
    QQmlComponent component(&engine, view);
    // Qt 6.4 dereferences a null object when a component that is not ready is made with initial
    // properties.
    QObject *object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        if (failed)
            failed(component.errorString());
        delete object;
    }
    return window;
}

void showActivated(QWindow &window)
{
    window.show();
    window.requestActivate();
}

void bringForward(QWindow &window)
{
    window.show();
    window.raise();
    window.requestActivate();
}

void toggleMaximized(QWindow &window)
{
    if (window.visibility() == QWindow::Maximized)
        window.showNormal();
    else
        window.showMaximized();
}

} // namespace quorvel

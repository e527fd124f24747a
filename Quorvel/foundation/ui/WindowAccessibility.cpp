#include "Quorvel/foundation/ui/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QMetaType>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

namespace quorvel {

namespace {

// Whether the item is `Accessible.ignored`, as its attached object tells (none: it was never
// ignored). Qt Quick keeps the accessible object it made for an item that is ignored later (a
// secure field's text input), which the bus must not list.
bool isIgnored(QQuickItem *item)
{
    QObject *attached = WindowAccessibility::attachedAccessible(item);
    return attached && attached->property("ignored").toBool();
}

// The first accessible items below `item`, in the order of its children: what a screen reader
// meets first going down, as Qt's own window object has them. Qt Quick makes an accessible object
// only for an item that is accessible and not ignored, so one that has none is looked through,
// and so is one ignored since.
void collectAccessibleItems(QQuickItem *item, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : item->childItems()) {
        if (!isIgnored(child) && QAccessible::queryAccessibleInterface(child))
            found << child;
        else
            collectAccessibleItems(child, found);
    }
}

// A Qt Quick window on the bus: Qt's own object, but a minimised window is not showing (it stays
// listed, as it is still open). The state change is told as the window hides and shows again, and
// a new title as the window's new name (Qt tells none: a screen reader that keeps the names it
// read would go on naming the window as before, in the language before).
class AccessibleQuickWindow : public QAccessibleObject {
public:
    explicit AccessibleQuickWindow(QQuickWindow *window) : QAccessibleObject(window)
    {
        QObject::connect(window, &QWindow::windowTitleChanged, window, [window] {
            QAccessibleEvent event(window, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        });
        QObject::connect(window, &QWindow::windowStateChanged, window,
                         [window, minimised = bool(window->windowStates() & Qt::WindowMinimized)](
                             Qt::WindowState state) mutable {
                             const bool now = state == Qt::WindowMinimized;
                             if (now == std::exchange(minimised, now))
                                 return;
                             QAccessibleEvent event(window, now ? QAccessible::ObjectHide : QAccessible::ObjectShow);
                             QAccessible::updateAccessibility(&event);
                         });
    }

    QQuickWindow *window() const override { return static_cast<QQuickWindow *>(object()); }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    int childCount() const override { return int(rootItems().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> items = rootItems();
        return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(rootItems().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        QObject *focused = window()->focusObject();
        if (!focused)
            return nullptr;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
        if (!accessible || accessible == this || !accessible->focusChild())
            return accessible;
        return accessible->focusChild();
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface *accessible = child(i);
            if (!accessible || accessible->state().invisible)
                continue;
            if (QAccessibleInterface *inside = accessible->childAt(x, y))
                return inside;
            if (accessible->rect().contains(x, y))
                return accessible;
        }
        return nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.active = window() == QGuiApplication::focusWindow();
        state.invisible = !window()->isVisible();
        // Open, but not on the screen: AT-SPI's "visible" without "showing".
        state.offscreen = window()->windowStates().testFlag(Qt::WindowMinimized);
        return state;
    }
    QRect rect() const override { return window()->geometry(); }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? window()->title() : QString();
    }

private:
    QList<QQuickItem *> rootItems() const
    {
        QList<QQuickItem *> items;
        if (QQuickItem *content = window()->contentItem())
            collectAccessibleItems(content, items);
        return items;
    }
};

QAccessibleInterface *quickWindowFactory(const QString &, QObject *object)
{
    auto *window = qobject_cast<QQuickWindow *>(object);
    return window ? new AccessibleQuickWindow(window) : nullptr;
}

} // namespace

void WindowAccessibility::install()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(&quickWindowFactory);
}

QObject *WindowAccessibility::attachedAccessible(QQuickItem *item)
{
    static const QMetaObject *const attachedType = QMetaType::fromName("QQuickAccessibleAttached*").metaObject();
    if (!attachedType || !item)
        return nullptr;
    return qmlAttachedPropertiesObject(item, qmlAttachedPropertiesFunction(item, attachedType), false);
}

QList<QWindow *> WindowAccessibility::listedWindows()
{
    QList<QWindow *> windows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->type() == Qt::Popup || window->type() == Qt::Desktop || !window->isVisible())
            continue;
        if (QAccessibleInterface *root = window->accessibleRoot(); root && root->object())
            windows << window;
    }
    return windows;
}

} // namespace quorvel

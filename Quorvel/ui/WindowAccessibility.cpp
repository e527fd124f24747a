/*
 * Gives Qt Quick windows that declare `accessibleTitle` an accessible object of their own. The
 * factory picks those windows by class name and property and answers null for others, which leaves
 * them to the other factories. The object keeps no list of children: childCount(), child() and
 * indexOfChild() walk the item tree on each call, so an index holds only until the tree changes.
 * Every access to the window goes through quickWindow(), which is null once the window is
 * destroyed.
 */
#include "Quorvel/ui/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel {

namespace {

constexpr const char *kAccessibleTitleProperty = "accessibleTitle";

// The items a screen reader meets first below an item: its children, and in place of a child
// that is no accessible object (no Accessible attached, or ignored) that child's own, as Qt
// Quick walks them.
void collectAccessibleItems(QQuickItem *item, QList<QQuickItem *> &found)
{
    // Depth first, in child order: if the first child is not accessible but holds B and C, and the
    // second child D is accessible, the result is B, C, D. An accessible child is not descended
    // into, as its own interface reports what lies below it.
    for (QQuickItem *child : item->childItems()) {
        if (QAccessible::queryAccessibleInterface(child))
            found.append(child);
        else
            collectAccessibleItems(child, found);
    }
}

// Qt Quick's accessible window, but for the name: the window's title, else its
// `accessibleTitle`.
class TitledWindowAccessible : public QAccessibleObject {
public:
    explicit TitledWindowAccessible(QQuickWindow *window) : QAccessibleObject(window) {}

    QWindow *window() const override { return quickWindow(); }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(qApp); }

    int childCount() const override { return int(rootItems().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> items = rootItems();
        return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // An object that is no QQuickItem casts to null, which the list never holds, so it also
        // gives -1.
        return child ? int(rootItems().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        QObject *focused = quickWindow() ? quickWindow()->focusObject() : nullptr;
        QAccessibleInterface *iface = focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
        // With no focused item the focus object is the window itself, whose interface is this one;
        // without the `iface == this` test the call would recurse without end. Otherwise one step
        // deeper is tried, and the focused object's own interface is the answer when it has no
        // focus child.
        if (!iface || iface == this || !iface->focusChild())
            return iface;
        return iface->focusChild();
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Goes from last to first, since later siblings are drawn over earlier ones at equal z, so
        // the upper item wins where two overlap.
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface *item = child(i);
            if (!item || item->state().invisible)
                continue;
            // Asked before the item's own rectangle is tested, so a descendant is preferred to its
            // container and is found even where it sticks out of it.
            if (QAccessibleInterface *inner = item->childAt(x, y))
                return inner;
            if (item->rect().contains(x, y))
                return item;
        }
        return nullptr;
    }

    QAccessible::Role role() const override { return QAccessible::Window; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        QQuickWindow *w = quickWindow();
        if (w && w == QGuiApplication::focusWindow())
            state.active = true;
        if (!w || !w->isVisible())
            state.invisible = true;
        return state;
    }

    QRect rect() const override
    {
        QQuickWindow *w = quickWindow();
        return w ? QRect(w->x(), w->y(), w->width(), w->height()) : QRect();
    }

    QString text(QAccessible::Text kind) const override
    {
        QQuickWindow *w = quickWindow();
        if (kind != QAccessible::Name || !w)
            return QString();
        if (!w->title().isEmpty())
            return w->title();
        return w->property(kAccessibleTitleProperty).toString();
    }

private:
    // The cast relies on titledWindowFactory() making this object for QQuickWindow objects only.
    QQuickWindow *quickWindow() const { return static_cast<QQuickWindow *>(object()); }

    QList<QQuickItem *> rootItems() const
    {
        QList<QQuickItem *> items;
        if (QQuickWindow *w = quickWindow(); w && w->contentItem())
            collectAccessibleItems(w->contentItem(), items);
        return items;
    }
};

QAccessibleInterface *titledWindowFactory(const QString &className, QObject *object)
{
    // Qt asks the factories for each class name up the object's inheritance chain, so a window
    // type derived in QML still arrives here under "QQuickWindow". The property test is for being
    // declared, not for having text: an empty string is valid, an undeclared property is not.
    if (className != QLatin1String("QQuickWindow") || !object
        || !object->property(kAccessibleTitleProperty).isValid())
        return nullptr;
    return new TitledWindowAccessible(static_cast<QQuickWindow *>(object));
}

} // namespace

void installWindowAccessibility()
{
    // Asked before the factories installed earlier, Qt Quick's among them.
    QAccessible::installFactory(&titledWindowFactory);
}

} // namespace quorvel

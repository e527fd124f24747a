/*
 * Gives the application an accessible object whose children are the listed windows followed by the
 * shown menus. Count, lookup and index each rebuild the lists they need on every call, with
 * nothing cached, so an index holds only until a window or menu opens or closes. The factory at
 * the end creates this object once install() has registered it.
 */
#include "Quorvel/foundation/ui/PopupMenuAccessibility.h"

#include "Quorvel/foundation/ui/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QMenu>
#include <QWindow>

namespace quorvel {

namespace {

class ApplicationWithPopupMenus : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size() + shownMenus().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QObject *> shown = windows();
        // A negative index would pass the size test below and reach at() out of range.
        if (index < 0)
            return nullptr;
        if (index < shown.size())
            return QAccessible::queryAccessibleInterface(shown.at(index));
        const QList<QAccessibleInterface *> menus = shownMenus();
        // With 2 windows and 1 menu, index 2 becomes menu 0 and index 3 gives null.
        return index - shown.size() < menus.size() ? menus.at(index - shown.size()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const QList<QObject *> shown = windows();
        if (const qsizetype window = shown.indexOf(child->object()); window >= 0)
            return int(window);
        // Menus are matched by interface pointer, which works because Qt caches one interface per
        // object; with 2 windows, the first menu returns 2.
        const int menu = int(shownMenus().indexOf(const_cast<QAccessibleInterface *>(child)));
        return menu < 0 ? -1 : int(shown.size()) + menu;
    }

private:
    // The objects of the windows listed, as Qt's own application object keeps them.
    static QList<QObject *> windows()
    {
        QList<QObject *> objects;
        for (QWindow *window : WindowAccessibility::listedWindows())
            objects << window->accessibleRoot()->object();
        return objects;
    }

    // The shown menus whose accessible parent is the application, in the order Qt keeps the
    // top-level widgets.
    QList<QAccessibleInterface *> shownMenus() const
    {
        QList<QAccessibleInterface *> menus;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!qobject_cast<QMenu *>(widget) || !widget->isVisible())
                continue;
            QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(widget);
            if (menu && menu->parent() == this)
                menus << menu;
        }
        return menus;
    }
};

QAccessibleInterface *applicationFactory(const QString &, QObject *object)
{
    // Qt offers other objects to an installed factory too; null for those lets its usual lookup go
    // on.
    if (!object || object != QCoreApplication::instance() || !qobject_cast<QApplication *>(object))
        return nullptr;
    return new ApplicationWithPopupMenus;
}

} // namespace

void PopupMenuAccessibility::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&applicationFactory);
}

} // namespace quorvel

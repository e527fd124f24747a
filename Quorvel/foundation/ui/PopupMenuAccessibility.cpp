#include "Quorvel/foundation/ui/PopupMenuAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QMenu>

namespace quorvel {

namespace {

class ApplicationWithPopupMenus : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(shownMenus().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QAccessibleInterface *> menus = shownMenus();
        return index - windows < menus.size() ? menus.at(index - windows) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || !child)
            return window;
        const int menu = int(shownMenus().indexOf(const_cast<QAccessibleInterface *>(child)));
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + menu;
    }

private:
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

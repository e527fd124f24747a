#include "Quorvel/foundation/ui/DialogNames.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/ItemTypes.h"
#include "Quorvel/foundation/ui/SignalRelay.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQmlComponent>
#include <QMetaMethod>
#include <QQmlEngine>
#include <QtQml/qqml.h>

#include <algorithm>
#include <memory>

namespace quorvel {

namespace {

// Marks on the objects already watched, so that a window shown again or an overlay that
// changes its children is not connected twice.
constexpr const char *kWatched = "_quorvelDialogNamesWatched";
// A window's title, or a popup's name, that this watch set (one its view gave is left alone).
constexpr const char *kTitleFromHeading = "_quorvelTitleFromHeading";
constexpr const char *kNameFromHeading = "_quorvelNameFromHeading";
// The item a menu opens at.
const QUrl kMenuFirstItem(QStringLiteral("qrc:/Quorvel/foundation/ui/MenuFirstItem.qml"));

bool shown(const QQuickItem *item)
{
    return item->isVisible() && item->opacity() > 0;
}

bool markWatched(QObject *object)
{
    if (object->property(kWatched).toBool())
        return false;
    object->setProperty(kWatched, true);
    return true;
}

// The type of Qt Quick's `Accessible` attached objects, which Qt Quick does not export: that of
// one made once for an item of our own.
const QMetaObject *accessibleType(QObject *context)
{
    static const QMetaObject *type = nullptr;
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (type || !engine)
        return type;
    QQmlComponent component(engine);
    component.setData("import QtQuick\nItem { Accessible.name: \"\" }", QUrl());
    const std::unique_ptr<QObject> made = makeView(component, AppLog::quick(), QStringLiteral("无障碍属性的样本"));
    for (QObject *child : made ? made->children() : QObjectList())
        if (child->inherits("QQuickAccessibleAttached"))
            type = child->metaObject();
    return type;
}

// The item's `Accessible` attached object, made when it has none yet.
QObject *accessibleOf(QQuickItem *item, const QMetaObject *type)
{
    return type ? qmlAttachedPropertiesObject(item, qmlAttachedPropertiesFunction(item, type), true) : nullptr;
}

QQuickItem *headingItem(QQuickItem *root)
{
    QList<QQuickItem *> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (item != root && !shown(item))
            continue;
        if (item != root) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
            if (accessible && accessible->role() == QAccessible::Heading
                && !accessible->text(QAccessible::Name).trimmed().isEmpty())
                return item;
        }
        // A web view's own items hold no heading of the dialog (a page's headings are its
        // accessible children, not items), and are of classes the walk may not call (ItemTypes).
        QList<QQuickItem *> children = ItemTypes::childItems(item);
        // Reading order: top to bottom, then left to right.
        std::stable_sort(children.begin(), children.end(), [](const QQuickItem *a, const QQuickItem *b) {
            return a->y() < b->y() || (a->y() == b->y() && a->x() < b->x());
        });
        queue.append(children);
    }
    return nullptr;
}

} // namespace

void DialogNames::install()
{
    static DialogNames *watch = [] {
        auto *made = new DialogNames;
        made->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(watch);
}

QString DialogNames::headingOf(QQuickItem *root)
{
    QQuickItem *heading = root ? headingItem(root) : nullptr;
    QAccessibleInterface *accessible = heading ? QAccessible::queryAccessibleInterface(heading) : nullptr;
    return accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
}

void DialogNames::nameDialog(QQuickItem *popupItem)
{
    if (!popupItem || !shown(popupItem))
        return;
    QObject *popup = popupItem->parent();
    const bool menu = popup && popup->inherits("QQuickMenu");
    // A menu says what it is for in its title; a dialog whose heading the view does not draw
    // itself (a web page's) says its name in `dialogName`.
    QString given = !popup ? QString() : popup->property(menu ? "title" : "dialogName").toString();
    // A picker's list is named as the picker it drops from.
    if (QObject *picker = popup ? popup->parent() : nullptr; given.isEmpty() && picker && picker->inherits("QQuickComboBox"))
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(picker))
            given = accessible->text(QAccessible::Name).trimmed();
    if (menu && given.trimmed().isEmpty()) {
        AppLog::quick().warning(QStringLiteral("弹出菜单 %{public}s 没有标题：读屏软件读不出它的名字"),
                                popup->objectName().isEmpty() ? QString::fromUtf8(popup->metaObject()->className())
                                                              : popup->objectName());
        return;
    }
    QQuickItem *heading = given.isEmpty() ? headingItem(popupItem) : nullptr;
    if (given.isEmpty() && !heading)
        return;
    const QMetaObject *type = accessibleType(popupItem->parent());
    QObject *accessible = accessibleOf(popupItem, type);
    if (!accessible)
        return;
    // A name the view gave is left alone.
    const QString name = accessible->property("name").toString();
    if (!name.isEmpty() && !popupItem->property(kNameFromHeading).toBool())
        return;
    const QString text = given.isEmpty() ? headingOf(popupItem) : given;
    if (!text.isEmpty() && text != name) {
        popupItem->setProperty(kNameFromHeading, true);
        accessible->setProperty("name", text);
    }
}

void DialogNames::focusFirstItem(QQuickItem *popupItem)
{
    QObject *menu = popupItem && shown(popupItem) ? popupItem->parent() : nullptr;
    // A menu opened at one of its items (`popup(item)`), or whose keys have moved already, keeps it;
    // a menu of the menu bar says whether it opens at its first item (`opensAtFirstItem`).
    if (!menu || !menu->inherits("QQuickMenu") || menu->property("currentIndex").toInt() >= 0)
        return;
    if (const QVariant opens = menu->property("opensAtFirstItem"); opens.isValid() && !opens.toBool())
        return;
    QQmlEngine *engine = qmlEngine(menu);
    if (!engine)
        return;
    const std::unique_ptr<QObject> made = makeView(*engine, kMenuFirstItem, AppLog::quick(), QStringLiteral("找菜单第一项的一步"),
                                                   {.properties = {{QStringLiteral("menu"), QVariant::fromValue(menu)}}});
    if (!made)
        return;
    const int first = made->property("firstIndex").toInt();
    if (first >= 0)
        menu->setProperty("currentIndex", first);
}

void DialogNames::setAccessibleName(QQuickItem *item, const QString &name)
{
    if (!item)
        return;
    if (QObject *accessible = accessibleOf(item, accessibleType(item)); accessible && accessible->property("name").toString() != name)
        accessible->setProperty("name", name);
}

void DialogNames::nameWindow(QQuickWindow *window)
{
    if (!window || !window->isVisible() || !(window->flags() & Qt::Dialog))
        return;
    if (!window->title().isEmpty() && !window->property(kTitleFromHeading).toBool())
        return;
    const QString heading = headingOf(window->contentItem());
    if (heading.isEmpty() || heading == window->title())
        return;
    window->setProperty(kTitleFromHeading, true);
    window->setTitle(heading);
}

bool DialogNames::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *window = qobject_cast<QQuickWindow *>(watched))
            watchWindow(window);
    }
    return false;
}

void DialogNames::watchWindow(QQuickWindow *window)
{
    // A sheet's window of its own lays its view out after it shows.
    QPointer<QQuickWindow> guarded(window);
    QMetaObject::invokeMethod(this, [guarded] { nameWindow(guarded); }, Qt::QueuedConnection);
    if (!markWatched(window))
        return;
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, window, [this, guarded] {
        QMetaObject::invokeMethod(this, [guarded] { nameWindow(guarded); }, Qt::QueuedConnection);
    });
    // The popups of a window are shown in its overlay, an item of the window's root item that
    // Qt makes with the first popup.
    QQuickItem *root = window->contentItem();
    if (!root)
        return;
    QPointer<QQuickItem> guardedRoot(root);
    auto findOverlay = [this, guardedRoot] {
        if (!guardedRoot)
            return;
        for (QQuickItem *child : guardedRoot->childItems())
            if (child->inherits("QQuickOverlay"))
                watchOverlay(child);
    };
    findOverlay();
    // The overlay joins the root item while it is still being made (it is not an overlay yet
    // then): looked for once it is.
    connect(root, &QQuickItem::childrenChanged, this,
            [this, findOverlay] { QMetaObject::invokeMethod(this, findOverlay, Qt::QueuedConnection); });
}

void DialogNames::watchOverlay(QQuickItem *overlay)
{
    if (!markWatched(overlay))
        return;
    QPointer<QQuickItem> guarded(overlay);
    auto findPopups = [this, guarded] {
        if (!guarded)
            return;
        for (QQuickItem *child : guarded->childItems())
            if (child->inherits("QQuickPopupItem"))
                watchPopupItem(child);
    };
    findPopups();
    connect(overlay, &QQuickItem::childrenChanged, this, findPopups);
}

void DialogNames::watchPopupItem(QQuickItem *popupItem)
{
    QPointer<QQuickItem> guarded(popupItem);
    // Named once its content is laid out (a popup's content is made visible with it).
    auto rename = [this, guarded] {
        QMetaObject::invokeMethod(this, [guarded] { nameDialog(guarded); }, Qt::QueuedConnection);
    };
    rename();
    if (!markWatched(popupItem))
        return;
    connect(popupItem, &QQuickItem::visibleChanged, this, rename);
    connect(popupItem, &QQuickItem::visibleChanged, this, [this, guarded] {
        // Once the menu has opened: Qt Quick clears the current item as a menu opens.
        QMetaObject::invokeMethod(this, [guarded] { focusFirstItem(guarded); }, Qt::QueuedConnection);
    });
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, popupItem, rename);
    // A dialog whose heading follows its state says so in its `dialogName`.
    QObject *popup = popupItem->parent();
    const QMetaObject *type = popup ? popup->metaObject() : nullptr;
    const int given = type ? type->indexOfProperty("dialogName") : -1;
    if (given >= 0 && type->property(given).hasNotifySignal())
        SignalRelay::connect(popup, type->property(given).notifySignal().methodSignature().constData(), popupItem,
                             [rename](const QVariant &) { rename(); });
}

} // namespace quorvel

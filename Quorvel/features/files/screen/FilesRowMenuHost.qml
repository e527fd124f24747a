import QtQuick
import Quorvel

// Shows the context menu of a row or cell whenever the screen asks (a right-click on a row or
// cell, a row's more button): one FilesOperationMenu over the menus part's `rowMenuEntries`, at
// the point asked for or at the pointer. Each showing is a new menu, gone once closed.
Item {
    id: root

    required property FilesScreen view
    // The menu on screen, if any.
    property FilesOperationMenu menu: null

    Component {
        id: menuComponent
        FilesOperationMenu {}
    }

    // qmllint disable
    Connections {
        target: root.view.menus
        function onRowMenuRequested(scenePos, atPointer) {
            if (root.menu)
                root.menu.close();
            const menu = menuComponent.createObject(root, {
                objectName: "rowContextMenu",
                title: qsTr("文件菜单"),
                entries: root.view.menus.rowMenuEntries,
                handler: (path) => root.view.menus.triggerRowMenuEntry(path)
            });
            // A closed popup leaves the focus on the window's content: it goes back to where it
            // was (the focused list, for a menu the keyboard opened) unless an entry took it. A
            // row's more button shows only under the pointer, which the menu took: the keys then
            // go to the list that holds the row.
            const returnTo = root.Window.activeFocusItem;
            let holder = returnTo ? returnTo.parent : null;
            while (holder && !holder.activeFocusOnTab)
                holder = holder.parent;
            menu.closed.connect(() => {
                if (root.menu === menu)
                    root.menu = null;
                const now = root.Window.activeFocusItem;
                const back = returnTo && returnTo.visible ? returnTo : holder;
                if (back && back.visible && (!now || now === root.Window.contentItem))
                    back.forceActiveFocus(Qt.PopupFocusReason);
                menu.destroy();
            });
            root.menu = menu;
            if (atPointer) {
                menu.popup();
            } else {
                const at = root.mapFromItem(null, scenePos.x, scenePos.y);
                menu.popup(at.x, at.y);
            }
        }
    }
    // qmllint enable
}

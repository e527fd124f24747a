import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The pop-up menu of a file's operations, drawn from a list of entries as the screen builds
// them (`rowMenuEntries`, the "更多" menu): {kind: "button" | "submenu" | "divider", title (a
// string-table key), icon (14 × 14, none when empty), destructive (danger colour), children}.
// Choosing a button calls `handler` with the entry's path (its index, through submenus); the
// screen runs the entry. Arrow keys move through the entries, Return chooses, Esc closes;
// every entry's accessible name is its title.
Menu {
    id: root

    property var entries: []
    property var basePath: []
    property var handler: null

    topPadding: 5
    bottomPadding: 5
    // As wide as its widest entry (at the text size of the moment), at least 180.
    implicitWidth: {
        let widest = 180;
        for (let i = 0; i < root.count; ++i) {
            const item = root.itemAt(i);
            if (item)
                widest = Math.max(widest, item.implicitWidth);
        }
        return widest + root.leftPadding + root.rightPadding;
    }
    // The items of submenus.
    delegate: EntryItem {}

    background: Rectangle {
        implicitWidth: 180
        radius: 8
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }

    component EntryItem: ClosureMenuItem {
        id: entry

        // A string-table key.
        property string title: ""
        property string iconName: ""
        property bool destructive: false
        readonly property color foreground: entry.destructive ? Colors.danger : Colors.textPrimary

        implicitWidth: Math.max(180, leftPadding + implicitContentWidth + rightPadding + (entry.subMenu ? 16 : 0))
        implicitHeight: Math.max(26, implicitContentHeight + 2 * 5)
        leftPadding: 12
        rightPadding: 16
        topPadding: 5
        bottomPadding: 5
        hoverEnabled: true
        text: qsTr(entry.title)

        background: Rectangle {
            x: 5
            width: entry.width - 10
            height: entry.height
            radius: 5
            color: entry.highlighted || entry.hovered ? Colors.hoverFill : "transparent"
        }
        contentItem: Row {
            spacing: 8

            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                visible: entry.iconName.length > 0

                FileOperationIcon {
                    anchors.centerIn: parent
                    name: entry.iconName
                    size: 14
                    color: entry.foreground
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                color: Colors.readableText(entry.foreground, Colors.scheme)
                FontScaled.size: 13
            }
        }
        arrow: ClientIcon {
            x: entry.width - width - 12
            anchors.verticalCenter: parent.verticalCenter
            visible: entry.subMenu !== null
            asset: "client_arrow_right"
            size: 10
            color: Colors.textSecondary
        }
    }

    component Divider: MenuSeparator {
        topPadding: 4
        bottomPadding: 4
        leftPadding: 10
        rightPadding: 10
        contentItem: Rectangle {
            implicitWidth: 160
            implicitHeight: 1
            color: Colors.divider
        }
    }

    Component {
        id: entryComponent
        EntryItem {}
    }
    Component {
        id: dividerComponent
        Divider {}
    }

    // qmllint disable
    Component.onCompleted: {
        for (let i = 0; i < root.entries.length; ++i) {
            const entry = root.entries[i];
            const path = root.basePath.concat([i]);
            if (entry.kind === "divider") {
                root.addItem(dividerComponent.createObject(root.contentItem));
            } else if (entry.kind === "submenu") {
                // This same menu, one level down (made from its file: a view cannot hold itself).
                const submenuComponent = Qt.createComponent(Qt.resolvedUrl("FilesOperationMenu.qml"));
                root.addMenu(submenuComponent.createObject(root, {
                    title: qsTr(entry.title), entries: entry.children, basePath: path, handler: root.handler
                }));
            } else {
                const item = entryComponent.createObject(root.contentItem, {
                    title: entry.title, iconName: entry.icon, destructive: entry.destructive
                });
                item.objectName = "operationMenuEntry";
                item.handler = () => { if (root.handler) root.handler(path); };
                root.addItem(item);
            }
        }
    }
    // qmllint enable
}

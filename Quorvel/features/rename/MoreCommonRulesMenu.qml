import QtQuick
import QtQuick.Controls.Basic
import QtQml.Models
import Quorvel

// `MoreCommonRulesMenu`: the saved combinations beyond the first three, in a menu under a
// chip-like "更多".
AbstractButton {
    id: root

    required property var rules

    signal selected(var id)

    implicitWidth: root.implicitContentWidth + 2 * 12
    implicitHeight: 34
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("更多")
    onClicked: menu.open()

    background: Rectangle {
        radius: 8
        color: Colors.surface
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Colors.accentMuted : Colors.border
    }
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        Row {
            anchors.centerIn: parent
            spacing: 5
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("更多")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }
            ClientIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_arrow_down"
                size: 12
                color: Colors.textSecondary
            }
        }
    }
    Menu {
        id: menu
        title: qsTr("常用规则菜单")
        objectName: "moreCombinationsMenu"
        y: root.height + 4
        Instantiator {
            model: root.rules
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
            MenuItem {
                required property var modelData
                // Doubled, an "&" of the name draws as itself, not as the mark of a shortcut key.
                text: modelData.name.replace(/&/g, "&&")
                Accessible.name: modelData.name
                // qmllint disable unqualified
                onTriggered: root.selected(modelData.id)
                // qmllint enable unqualified
            }
        }
    }
}

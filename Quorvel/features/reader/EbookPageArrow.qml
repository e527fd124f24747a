import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A page-turn button at the edge of the page: the arrow icon, a rounded plate behind it while
// the pointer rests on it (when it can turn).
AbstractButton {
    id: root

    required property string asset
    required property string title

    implicitWidth: 40
    implicitHeight: 64
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    background: Rectangle {
        radius: 20
        color: Colors.windowBackground
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accent
        opacity: (root.enabled && root.hovered) || root.visualFocus ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.InOutQuad
            }
        }
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: root.asset
            size: 22
            color: root.enabled && root.hovered ? Colors.textPrimary : Colors.textQuaternary
            opacity: root.enabled ? 1 : 0.4
        }
    }
}

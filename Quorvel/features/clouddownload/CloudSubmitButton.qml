import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "开始下载" of the add and BT sheets: the prominent button whose 64-point label turns into a
// spinner while `busy`. A longer label (another language, a larger text size) widens it.
AbstractButton {
    id: root

    property bool busy: false

    implicitWidth: implicitContentWidth + 2 * 10
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("开始下载")
    background: Rectangle {
        radius: 6
        opacity: root.enabled || root.busy ? 1 : 0.45
        color: root.hovered ? Colors.accentFillHover : Colors.accentFill
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Item {
        implicitWidth: Math.max(64, children[0].implicitWidth)
        Text {
            anchors.centerIn: parent
            visible: !root.busy
            text: qsTr("开始下载")
            color: Colors.white
            FontScaled.size: 12
        }
        // Made only while a submission runs: a sheet opens with the button idle.
        Loader {
            anchors.centerIn: parent
            active: root.busy
            sourceComponent: BusyIndicator {
                running: true
                implicitWidth: 16
                implicitHeight: 16
                padding: 0
            }
        }
    }
}

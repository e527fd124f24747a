import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SettingsCapsuleButton`: the title in 12 pt, 14 pt in on either side, 28 pt high, in the accent
// colour inside a capsule outline (red and a 40 % red outline when destructive).
AbstractButton {
    id: root

    required property string title
    property bool destructive: false

    implicitWidth: implicitContentWidth + 28
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        radius: height / 2
        color: root.down ? Colors.hoverFill : "transparent"
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Colors.accentMuted
                                       : root.destructive ? Qt.rgba(Colors.red.r, Colors.red.g, Colors.red.b, 0.4)
                                                          : Colors.capsuleOutline
    }
    contentItem: Text {
        text: qsTr(root.title)
        color: root.destructive ? Colors.dangerText : Colors.accentText
        opacity: root.enabled ? 1 : 0.5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        FontScaled.size: 12
    }
}

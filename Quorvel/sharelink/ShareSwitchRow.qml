import QtQuick
import Quorvel

// An option row with a switch: the help slot and the title, the switch (showing `on`; a flip
// only reports `flipped`), and the caption; at least 36 high.
Item {
    id: root

    required property string title
    property string help: ""
    property bool on: false
    required property string caption

    signal flipped(bool on)

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(36, row.implicitHeight)

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        ShareFieldLabel {
            anchors.verticalCenter: parent.verticalCenter
            title: root.title
            help: root.help
        }
        SwitchToggle {
            objectName: root.objectName + "Switch"
            anchors.verticalCenter: parent.verticalCenter
            on: root.on
            tint: Colors.accent
            name: qsTr(root.title)
            onFlipped: (value) => root.flipped(value)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.caption)
            color: Colors.textTertiary
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

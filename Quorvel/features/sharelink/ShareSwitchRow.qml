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

    // The caption's own width counts whole; given less (English, a larger text size), the
    // caption wraps under itself and the row grows.
    implicitWidth: label.implicitWidth + toggle.implicitWidth + caption.implicitWidth + 2 * row.spacing
    implicitHeight: Math.max(36, row.implicitHeight + (caption.lineCount > 1 ? 8 : 0))

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        ShareFieldLabel {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            title: root.title
            help: root.help
        }
        SwitchToggle {
            id: toggle
            objectName: root.objectName + "Switch"
            anchors.verticalCenter: parent.verticalCenter
            on: root.on
            tint: Colors.accent
            name: qsTr(root.title)
            onFlipped: (value) => root.flipped(value)
        }
        Text {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(60, root.width - label.width - toggle.width - 2 * row.spacing))
            wrapMode: Text.Wrap
            text: qsTr(root.caption)
            color: Colors.textTertiaryReadable
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

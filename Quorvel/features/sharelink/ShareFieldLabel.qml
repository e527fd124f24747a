import QtQuick
import Quorvel

// An option's label: its help button (or a clear 14-wide slot, so titles line up) and the
// title (a string-table key) in the secondary colour.
Row {
    id: root

    required property string title
    property string help: ""

    spacing: 3

    Item {
        width: 14
        height: 14
        anchors.verticalCenter: parent.verticalCenter

        HelpButton {
            visible: root.help.length > 0
            anchors.fill: parent
            help: root.help
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr(root.title)
        color: Colors.textSecondaryReadable
        FontScaled.size: 12.5
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}

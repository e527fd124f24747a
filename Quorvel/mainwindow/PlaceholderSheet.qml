import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A sheet whose own view has not been built yet: its title, a detail line and "关闭". However it
// closes (the button, Esc), `closed_` tells the owner.
Popup {
    id: root

    property bool open_: false
    property string title: ""
    property string detail: ""

    signal closed_()

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 24
    onClosed: root.closed_()
    onOpen_Changed: root.open_ ? root.open() : root.close()
    Component.onCompleted: if (root.open_) root.open()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    contentItem: Column {
        spacing: 12

        Text {
            text: root.title
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 16
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            visible: root.detail.length > 0
            text: root.detail
            color: Colors.textSecondary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Button {
            text: qsTr("关闭")
            Accessible.name: text
            onClicked: root.close()
        }
    }
}

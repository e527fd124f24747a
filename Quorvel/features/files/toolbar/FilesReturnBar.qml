import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.searchReturnBar` and `FilesView.historyReturnBar`: a 36-point bar of the chip
// colour with a divider along its bottom; the label (an arrow, an icon when given, the text,
// in the accent colour) returns to the list it names; the cross on the right closes the bar.
Rectangle {
    id: root

    required property string text
    // A second icon after the arrow (an asset's raw value); empty: none.
    property string icon: ""

    signal returnRequested()
    signal closeRequested()

    implicitHeight: 36
    color: Colors.accentTint

    AbstractButton {
        id: label
        objectName: "returnBarLabel"
        x: 16
        width: close.x - 8 - 16
        height: parent.height
        padding: 0
        Accessible.role: Accessible.Button
        Accessible.name: root.text
        onClicked: root.returnRequested()
        background: Rectangle {
            color: "transparent"
            border.width: label.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Row {
            spacing: 6

            ClientIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_arrow_left"
                size: 12
                color: Colors.accent
            }
            ClientIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.icon.length > 0
                asset: root.icon.length > 0 ? root.icon : "client_search"
                size: 12
                color: Colors.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                color: Colors.accentText
                FontScaled.size: 13
                elide: Text.ElideRight
            }
        }
    }
    AbstractButton {
        id: close
        objectName: "returnBarClose"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 20
        implicitHeight: 20
        padding: 0
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("关闭")
        onClicked: root.closeRequested()
        background: Rectangle {
            radius: 4
            color: close.hovered ? Colors.hoverFill : "transparent"
            border.width: close.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Item {
            SystemSymbol {
                anchors.centerIn: parent
                name: "xmark"
                size: AppFontScale.scaledSize(11, AppFontScale.level)
                color: Colors.textTertiary
            }
        }
        AppHelp {
            text: qsTr("关闭")
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }
}

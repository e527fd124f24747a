import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The header row of the cloud download sheets: the title, and the "xmark" button that closes
// the sheet; a divider below.
Item {
    id: root

    required property string title

    signal closeRequested()

    implicitWidth: 480
    implicitHeight: Math.max(titleText.implicitHeight, 22) + 2 * 16 + 1

    Text {
        id: titleText
        objectName: "sheetTitle"
        x: 16
        anchors.verticalCenter: close.verticalCenter
        width: parent.width - 32 - close.width - 8
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 13
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    AbstractButton {
        id: close
        objectName: "sheetClose"
        x: parent.width - 16 - width
        y: 16
        width: 22
        height: 22
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("关闭")
        onClicked: root.closeRequested()
        background: Rectangle {
            radius: 4
            color: close.hovered ? Colors.hoverFill : "transparent"
            border.width: close.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: SystemSymbol {
            name: "xmark"
            size: 12
            color: Colors.textSecondary
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }
}

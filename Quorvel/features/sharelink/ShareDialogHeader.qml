import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The dialog's header: its title (a string-table key) and the close symbol.
Item {
    id: root

    required property string title

    signal closeRequested()

    implicitHeight: titleText.implicitHeight + 28

    Text {
        id: titleText
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr(root.title)
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 14
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    AbstractButton {
        id: close
        objectName: "shareDialogClose"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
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
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: Colors.textTertiary
            }
        }
    }
}

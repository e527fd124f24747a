import QtQuick
import Quorvel

// A confirmation over the transfer page: the title, the message, "取消" and a destructive
// button. Esc and "取消" cancel; Return confirms.
FocusScope {
    id: root

    property string title
    property string message
    property string confirmTitle
    signal confirmed()
    signal cancelled()

    onVisibleChanged: if (visible) confirmButton.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "#66000000"
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 340
        height: body.implicitHeight + 40
        radius: 12
        color: Colors.surface
        border.color: Colors.border
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.title
        Column {
            id: body
            x: 20
            y: 20
            width: card.width - 40
            spacing: 12
            Text {
                width: parent.width
                text: root.title
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                FontScaled.size: 14
            }
            Text {
                objectName: "confirmMessage"
                width: parent.width
                text: root.message
                color: Colors.textSecondary
                wrapMode: Text.Wrap
                FontScaled.size: 12
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                PCModalButton {
                    objectName: "confirmCancel"
                    title: "取消"
                    onClicked: root.cancelled()
                }
                PCModalButton {
                    id: confirmButton
                    objectName: "confirmAccept"
                    title: root.confirmTitle
                    primary: true
                    onClicked: root.confirmed()
                }
            }
        }
    }
    Keys.onEscapePressed: root.cancelled()
    Keys.onReturnPressed: root.confirmed()
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The pickers' failure alert: "提示", the message and the one button "好". It shows while
// `message` is not empty; the button, Esc and every other way of closing it report `dismissed`
// (the owner clears the message).
Popup {
    id: root

    property string message: ""

    signal dismissed()

    objectName: "pickerAlert"
    anchors.centerIn: parent
    width: 320
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onMessageChanged: root.message.length > 0 ? root.open() : root.close()
    onClosed: if (root.message.length > 0) root.dismissed()
    onOpened: okButton.forceActiveFocus()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    contentItem: Column { // qmllint disable deferred-property-id
        spacing: 12

        Text {
            width: parent.width
            text: qsTr("提示")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "pickerAlertMessage"
            width: parent.width
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        PCModalButton {
            id: okButton
            objectName: "pickerAlertOk"
            anchors.right: parent.right
            title: "好"
            primary: true
            onClicked: root.dismissed()
            Keys.onReturnPressed: root.dismissed()
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A notice of the recycle-bin page: "提示", the message and "好". Shown while `shown`; "好", Esc
// and closing report `dismissed` (the owner clears the state that shows it).
Popup {
    id: root

    property bool shown: false
    property string message: ""

    signal dismissed()

    anchors.centerIn: parent
    width: 360
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onShownChanged: root.shown ? root.open() : root.close()
    Component.onCompleted: if (root.shown) root.open()
    onClosed: if (root.shown) root.dismissed()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    contentItem: Column {
        spacing: 14
        // The notice's heading, which names it on the bus.
        Text {
            text: qsTr("提示")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "noticeMessage"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: qsTr(root.message)
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        PCModalButton {
            objectName: "noticeOk"
            anchors.right: parent.right
            title: "好"
            primary: true
            focus: true
            onClicked: root.dismissed()
            Keys.onReturnPressed: root.dismissed()
        }
    }
}

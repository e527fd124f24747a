import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A sheet of the file list over its window: a title, its content and the footer's buttons. It
// opens while `open_` is true; every way of closing it (Esc, the cancel button) tells `closed_`;
// the primary button tells `accepted` (the owner then clears what keeps the sheet open).
Popup {
    id: root

    property bool open_: false
    property string title: ""
    // String-table keys; an empty primary title shows no primary button.
    property string primaryTitle: "确定"
    property string cancelTitle: "取消"
    property bool primaryEnabled: true
    property real sheetWidth: 380
    default property alias content: body.data

    signal accepted()
    signal closed_()

    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    onClosed: root.closed_()
    onOpen_Changed: root.open_ ? root.open() : root.close()
    Component.onCompleted: if (root.open_) root.open()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    // The content's ids make the assignment immediate, which a sheet made once per screen can take.
    // qmllint disable deferred-property-id
    contentItem: Column {
        spacing: 14

        Text {
            width: root.sheetWidth
            text: root.title
            elide: Text.ElideRight
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 16
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Column {
            id: body
            width: root.sheetWidth
            spacing: 10
        }
        Item {
            width: root.sheetWidth
            height: buttons.height

            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 8

                PCModalButton {
                    objectName: "sheetCancelButton"
                    title: root.cancelTitle
                    onClicked: root.close()
                }
                PCModalButton {
                    objectName: "sheetPrimaryButton"
                    visible: root.primaryTitle.length > 0
                    enabled: root.primaryEnabled
                    title: root.primaryTitle
                    primary: true
                    onClicked: root.accepted()
                }
            }
        }
    }
    // qmllint enable deferred-property-id
}

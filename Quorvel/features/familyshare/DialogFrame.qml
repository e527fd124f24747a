import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `DialogFrame`: the frame of the shared-folder dialogs, 420 wide: the title with the close
// glyph, a divider, the content (`spacing` between its children), a divider and the footer's
// buttons at the trailing edge. The glyph reports `closeClicked` and nothing else; the dialog
// only closes.
Rectangle {
    id: root

    required property string title
    property real spacing: 8
    default property alias content: contentColumn.data
    property alias footer: footerRow.data

    signal closeClicked()

    implicitWidth: 420
    implicitHeight: column.implicitHeight
    radius: 12
    color: Colors.surface

    Column {
        id: column
        width: parent.width

        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, closeButton.implicitHeight) + 2 * 16
            Text {
                id: titleText
                objectName: "dialogTitle"
                x: 20
                width: parent.width - 40 - closeButton.width - 8
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(root.title)
                elide: Text.ElideRight
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            DialogCloseButton {
                id: closeButton
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.closeClicked()
            }
        }
        Rectangle { width: parent.width; height: 1; color: Colors.divider }
        Item {
            width: parent.width
            height: contentColumn.implicitHeight + 2 * 20
            Column {
                id: contentColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: root.spacing
            }
        }
        Rectangle { width: parent.width; height: 1; color: Colors.divider }
        Item {
            width: parent.width
            height: footerRow.implicitHeight + 2 * 14
            Row {
                id: footerRow
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `TagCard`: one label of the tags page: its colour dot, name and file count on a card that
// opens the label when clicked; edit and delete buttons show while the pointer is over the card
// or the keyboard is in it.
AbstractButton {
    id: root

    // {id, name, dot, fileCountText} of the label.
    required property var label

    signal edit()
    signal remove()

    // The action buttons show.
    readonly property bool showsActions: root.hovered || root.activeFocus || editButton.activeFocus
                                         || deleteButton.activeFocus

    objectName: "tagCard_" + root.label.id
    implicitHeight: face.implicitHeight + 2 * 14
    padding: 14
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.label.name
    Accessible.description: root.label.fileCountText
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        radius: 10
        color: root.hovered ? Colors.hoverFill : Colors.surface
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Colors.accentMuted : Colors.border
    }
    // The content's ids make the assignment immediate, which a card made once per label can take.
    // qmllint disable deferred-property-id
    contentItem: Column {
        id: face
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(nameText.implicitHeight, actions.implicitHeight)

            Rectangle {
                objectName: "tagDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                radius: 6
                color: root.label.dot
            }
            Text {
                id: nameText
                objectName: "tagName"
                anchors.left: parent.left
                anchors.leftMargin: 12 + 8
                anchors.right: actions.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: root.label.name
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 14
            }
            Row {
                id: actions
                objectName: "tagActions"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                // Only the pointer over the card reaches them, so hidden they need no disabling;
                // the keyboard reaches them hidden and shows them.
                opacity: root.showsActions ? 1 : 0

                RowActionButton {
                    id: editButton
                    objectName: "tagEdit"
                    iconName: "client_pencil"
                    help: "编辑"
                    focusPolicy: Qt.StrongFocus
                    onClicked: root.edit()
                }
                RowActionButton {
                    id: deleteButton
                    objectName: "tagDelete"
                    iconName: "client_delete"
                    help: "删除"
                    focusPolicy: Qt.StrongFocus
                    onClicked: root.remove()
                }
            }
        }
        Text {
            objectName: "tagFileCount"
            text: root.label.fileCountText
            textFormat: Text.PlainText
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    // qmllint enable deferred-property-id
}

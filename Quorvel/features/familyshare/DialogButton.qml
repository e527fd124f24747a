import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `DialogButton`: a footer button of the shared-folder dialogs: `normal` on the neutral fill,
// `primary` on the accent, `danger` on the fixed orange-red; faded while disabled.
AbstractButton {
    id: root

    enum Role { Normal, Primary, Danger }

    required property string title
    property int role: DialogButton.Normal

    implicitWidth: implicitContentWidth + 2 * 18
    implicitHeight: 32
    focusPolicy: Qt.StrongFocus
    opacity: root.enabled ? 1 : 0.45

    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        objectName: "dialogButtonFill"
        radius: 7
        color: root.role === DialogButton.Primary ? Colors.accentFill
             : root.role === DialogButton.Danger ? Colors.dangerFill : Colors.hoverFill
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Text {
        text: qsTr(root.title)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.role === DialogButton.Normal ? Colors.textSecondaryReadable : Colors.white
        font.weight: root.role === DialogButton.Normal ? Font.Normal : Font.Medium
        FontScaled.size: 13
    }
}

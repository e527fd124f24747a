import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A plain text button of the share-link page's header: 12 points in the accent.
AbstractButton {
    id: root

    required property string title

    focusPolicy: Qt.StrongFocus
    padding: 2
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)
    background: Rectangle {
        radius: 4
        color: "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Text {
        text: qsTr(root.title)
        color: Colors.accentText
        font.underline: root.hovered
        FontScaled.size: 12
    }
}

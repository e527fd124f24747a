import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The "+" button that opens a picker (types, people).
AbstractButton {
    id: selectButton
    required property string title
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    Accessible.role: Accessible.Button
    Accessible.name: selectButton.title
    background: Rectangle {
        radius: 6
        color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1)
        border.width: selectButton.visualFocus ? 2 : 0
        border.color: Colors.accent
    }
    contentItem: Row {
        spacing: 4
        MediaEditAccentIcon { anchors.verticalCenter: parent.verticalCenter; name: "plus"; baseSize: 12 }
        Text { anchors.verticalCenter: parent.verticalCenter; text: selectButton.title; color: Colors.accentText; font.weight: Font.Medium; FontScaled.size: 12 }
    }
}

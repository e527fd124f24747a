import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A text button of a property row (copy the SHA-1, find the copies).
AbstractButton {
    id: textButton
    property string title
    property real textSize: 13
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(textButton.title)
    background: Rectangle {
        color: "transparent"
        border.width: textButton.visualFocus ? 1 : 0
        border.color: Colors.accent
    }
    contentItem: Text {
        text: qsTr(textButton.title)
        color: Colors.accentText
        FontScaled.size: textButton.textSize
    }
}

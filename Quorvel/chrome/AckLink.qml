import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A link whose title is its address: one line, cut in the middle; opens the browser.
AbstractButton {
    id: root

    required property url url

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    Accessible.name: root.url.toString()
    onClicked: Qt.openUrlExternally(root.url)

    contentItem: Text {
        id: label

        text: root.url.toString()
        color: Colors.accent
        elide: Text.ElideMiddle
        maximumLineCount: 1
        font.underline: root.hovered || root.visualFocus
        FontScaled.size: 12
    }
    background: null
}

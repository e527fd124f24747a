import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A link whose title is its address: one line, cut in the middle; opens the browser.
AbstractButton {
    id: root

    // The address, which is also its title.
    required property string address

    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    Accessible.name: root.address
    onClicked: Qt.openUrlExternally(root.address)

    contentItem: Text {
        text: root.address
        color: Colors.accentText
        elide: Text.ElideMiddle
        maximumLineCount: 1
        font.underline: root.hovered || root.visualFocus
        FontScaled.size: 12
    }
    background: null
}

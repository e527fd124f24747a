import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A link of the order confirmation's notices, underlined under the pointer or the focus.
AbstractButton {
    id: link
    property real textSize: 11
    Accessible.role: Accessible.Link
    Accessible.name: link.text
    focusPolicy: Qt.StrongFocus
    background: FocusFrame {}
    contentItem: Text {
        text: link.text
        color: PurchaseStyle.colors(Colors.Light).link
        font.underline: link.activeFocus || link.hovered
        FontScaled.size: link.textSize
    }
}

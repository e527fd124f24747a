import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AgreementLink`: a title in the accent colour, underlined while the pointer is over it.
AbstractButton {
    id: root

    required property string title
    property real fontSize: 11

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    hoverEnabled: true
    Accessible.role: Accessible.Link
    Accessible.name: root.title

    background: Item {}
    contentItem: Text {
        text: root.title
        color: Colors.accentText
        font.underline: root.hovered || root.visualFocus
        FontScaled.size: root.fontSize
    }
}

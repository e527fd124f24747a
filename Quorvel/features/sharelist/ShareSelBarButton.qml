import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareSelBarButton`: a button of the share-link batch bar: the 13-point icon and the title at
// 12 points in its tint, 30 points high, on a white (dark: blue-grey) hover fill at 55 %, over
// which the title takes a shade that reads on it.
AbstractButton {
    id: root

    required property string title
    required property string iconAsset
    property color tint: Colors.accent
    // The title's colour: the tint's shade that small text reads in.
    property color textTint: Colors.accentText
    property color hoverTextTint: Colors.shareBarHoverAccentText

    implicitHeight: 30
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 9
    rightPadding: 9
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 7
        color: root.hovered ? Qt.rgba(Colors.shareBarButtonHover.r, Colors.shareBarButtonHover.g,
                                      Colors.shareBarButtonHover.b, 0.55) : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 5

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: root.iconAsset
            size: 13
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: root.hovered ? root.hoverTextTint : root.textTint
            FontScaled.size: 12
        }
    }
}

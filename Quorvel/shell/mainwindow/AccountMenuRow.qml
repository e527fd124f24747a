import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A command row of the account menu: icon and title in one colour, reacting over its whole
// width. The title keeps the default text size (it does not follow the text-size level).
PlainMenuItem {
    id: root

    required property string asset
    required property string title
    required property color tint

    focusPolicy: Qt.TabFocus
    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7
    Accessible.role: Accessible.MenuItem
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        color: root.hovered || root.visualFocus ? Colors.hoverFill : "transparent"
    }
    contentItem: Row {
        spacing: 8

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: root.asset
            size: 16
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.readableText(root.tint, Colors.scheme)
            FontScaled.size: 13
            FontScaled.scaled: false
        }
    }
}

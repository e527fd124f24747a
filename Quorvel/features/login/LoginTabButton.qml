import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `LoginTabButton`: one tab title of the login window (15 pt, semibold when active) over a bar
// 24 × 3, accent blue under the active tab and clear under the others, so every title stands
// at the same height. `title` is a string-table key.
PlainTabButton {
    id: root

    required property string title
    property bool active: false

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.PageTab
    Accessible.name: qsTr(root.title)
    Accessible.selected: root.active

    contentItem: Column {
        spacing: 0

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 4
            bottomPadding: 10
            text: qsTr(root.title)
            color: root.active ? Colors.accentText : (root.hovered ? Colors.textPrimary : Colors.textSecondaryReadable)
            font.weight: root.active ? Font.DemiBold : Font.Normal
            font.underline: root.visualFocus
            FontScaled.size: 15
        }
        Rectangle {
            objectName: "loginTabBar"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 3
            radius: 2
            color: root.active ? Colors.accent : "transparent"
        }
    }
    background: Item {}
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AutoNextCountdownCard`: "n 秒后播放下一个" and "取消" near the bottom edge while the next item
// is counted down to; it comes up from the bottom edge and goes back down. Both are off the bus
// while the card is not shown: a hidden item stays on the accessibility tree with its name.
Item {
    id: root

    property bool shown: false
    property string text: ""

    signal cancelled()

    implicitWidth: card.width
    implicitHeight: card.height
    visible: card.opacity > 0

    Rectangle {
        id: card
        objectName: "autoNextCardBody"
        width: row.implicitWidth + 40
        height: row.implicitHeight + 24
        y: root.shown ? 0 : 80
        opacity: root.shown ? 1 : 0
        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        radius: 10
        color: Qt.rgba(0, 0, 0, 0.75)

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            z: -1
            radius: 10
            color: Qt.rgba(0, 0, 0, 0.4)
        }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 12
            Text {
                objectName: "autoNextText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                color: Colors.white
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !root.visible
            }
            AbstractButton {
                id: cancel
                objectName: "autoNextCancel"
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("取消")
                Accessible.ignored: !root.visible
                onClicked: root.cancelled()
                contentItem: Text {
                    text: qsTr("取消")
                    color: Colors.accentTextOnDark
                    font.weight: Font.Medium
                    FontScaled.size: 12
                }
                background: Rectangle {
                    color: "transparent"
                    border.width: cancel.visualFocus ? 1 : 0
                    border.color: Colors.white
                    radius: 3
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.deletionProgressOverlay`: while the pane deletes, the content is dimmed (black at
// 8 %) and takes no clicks, under a card with a spinner and "正在删除 N 个项目…".
Item {
    id: root

    required property FilesScreen view

    objectName: "deletionOverlay"
    opacity: root.view.status.isDeleting ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.08)
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }
    // The card's shadow: black at 14 %, radius 14, 4 points down.
    // qmllint disable unqualified
    Repeater {
        model: 4
        Rectangle {
            required property int index
            x: card.x - (index + 1) * 3
            y: card.y + 4 - (index + 1) * 3
            width: card.width + 2 * (index + 1) * 3
            height: card.height + 2 * (index + 1) * 3
            radius: 10 + (index + 1) * 3
            color: Colors.black
            opacity: 0.035
        }
    }
    // qmllint enable unqualified
    Rectangle {
        id: card
        anchors.centerIn: parent
        width: row.implicitWidth + 2 * 18
        height: row.implicitHeight + 2 * 12
        radius: 10
        color: Colors.surface

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 10

            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                running: root.visible
                implicitWidth: 16
                implicitHeight: 16
                padding: 0
            }
            Text {
                objectName: "deletingText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.view.status.deletingText
                color: Colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}

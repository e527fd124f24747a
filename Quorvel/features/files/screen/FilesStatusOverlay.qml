import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.statusOverlay`: 48 points above the pane's bottom edge, a capsule with the move
// in progress (a white bar 140 points wide, then its text) or else the pane's toast, on black
// at 78 % (red for an error toast), white text at 13 points, 16 points in from the sides and 9
// from top and bottom. It slides in from the bottom and fades; it never takes clicks. It fades
// out with the content it showed last, never as an empty pill, and shows nothing for a status
// without a text.
Item {
    id: root

    required property FilesStatus status

    readonly property bool shown: root.status.statusKind !== FilesStatus.NoStatus && root.status.statusText.length > 0

    objectName: "statusOverlay"
    enabled: false

    // While shown the capsule follows the status; once it goes it keeps what it showed.
    Binding {
        target: statusText
        property: "text"
        value: root.status.statusText
        when: root.shown
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: bar
        property: "visible"
        value: root.status.statusKind === FilesStatus.MoveProgressStatus
        when: root.shown
        restoreMode: Binding.RestoreNone
    }

    Rectangle {
        id: capsule
        objectName: "statusCapsule"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.shown ? parent.height - 48 - height : parent.height
        opacity: root.shown ? 1 : 0
        visible: opacity > 0
        width: row.implicitWidth + 2 * 16
        height: row.implicitHeight + 2 * 9
        radius: height / 2
        color: root.status.statusIsError ? Colors.dangerFill : Qt.rgba(0, 0, 0, 0.78)

        Behavior on y {
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 10

            ProgressBar {
                id: bar
                objectName: "moveProgressBar"
                visible: false
                anchors.verticalCenter: parent.verticalCenter
                width: 140
                from: 0
                to: 1
                value: root.status.moveProgressValue
                background: Rectangle {
                    implicitHeight: 4
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 0.3)
                }
                contentItem: Item {
                    implicitHeight: 4
                    Rectangle {
                        width: bar.visualPosition * parent.width
                        height: parent.height
                        radius: 2
                        color: Colors.white
                    }
                }
            }
            Text {
                id: statusText
                objectName: "statusText"
                anchors.verticalCenter: parent.verticalCenter
                color: Colors.white
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `MiniVideoStatus`: the mini player's status in the middle of the picture: the way back to the
// full player while the transcode panel would show ("back"), a spinner while loading or
// buffering ("spinner"), or the message ("message"), each of the last two on its dark plate.
// The spinner shows no text; screen readers are told what it waits for in `waitText`, the full
// player's hint of the same wait.
Item {
    id: root

    property string kind: ""
    property string message: ""
    property string waitText: ""

    signal restore()

    // Each is made while it shows: a hidden item stays on the accessibility tree with its names.
    // Qt 6.4's qmllint reads the ids of this file inside their components as unqualified; they
    // resolve, and the screen tests fail on any that does not.
    Loader {
        anchors.fill: parent
        active: root.kind === "back"
        // qmllint disable unqualified
        sourceComponent: Item {
            Button {
                id: back
                objectName: "miniBackToFull"
                anchors.centerIn: parent
                text: qsTr("返回完整播放器")
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: back.text
                onClicked: root.restore()
                contentItem: Text {
                    text: back.text
                    color: Colors.white
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    FontScaled.size: 12
                }
                background: Rectangle {
                    implicitHeight: 26
                    radius: 6
                    color: Qt.rgba(1, 1, 1, back.down ? 0.24 : 0.14)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, back.visualFocus ? 0.9 : 0.35)
                }
            }
        }
        // qmllint enable unqualified
    }
    Loader {
        anchors.fill: parent
        active: root.kind === "spinner"
        // qmllint disable unqualified
        sourceComponent: Item {
            PlayerMessageBacking {
                objectName: "miniSpinnerBacking"
                message: miniSpinner
            }
            // Told as the full player's hint is, a text: Qt 6.4 tells a busy indicator by its
            // type, a role that screen readers do not read.
            Item {
                id: miniSpinner
                objectName: "miniSpinner"
                anchors.centerIn: parent
                implicitWidth: 28
                implicitHeight: 28
                Accessible.role: Accessible.StaticText
                Accessible.name: root.waitText

                BusyIndicator {
                    anchors.fill: parent
                    running: true
                    palette.dark: Colors.white
                    Accessible.ignored: true
                }
            }
        }
        // qmllint enable unqualified
    }
    Loader {
        anchors.fill: parent
        active: root.kind === "message"
        // qmllint disable unqualified
        sourceComponent: Item {
            PlayerMessageBacking {
                objectName: "miniMessageBacking"
                message: miniMessage
            }
            Text {
                id: miniMessage
                objectName: "miniMessage"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, implicitWidth)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: qsTr(root.message)
                color: Qt.rgba(1, 1, 1, 0.85)
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        // qmllint enable unqualified
    }
}

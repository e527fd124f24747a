import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `VideoCentreStatus`: what the player waits for or why nothing plays, in the middle of the
// picture: the disc-structure hint, the opening and buffering hint, the failure or the idle
// message (`kind`: "disc", "buffering", "failure", "idle" or empty), the last three on a dark
// plate that keeps them readable over a bright picture: a stalled stream's frozen frame may be
// white. The texts are given.
Item {
    id: root

    property string kind: ""
    property bool engineBuffering: false
    property real discProgress: 0
    property string discProgressText: ""
    property string discWaitText: ""
    property string bufferText: ""
    property string loadingWaitText: ""
    property string message: ""

    // Each hint is made while it shows and gone otherwise: a hidden item stays on the
    // accessibility tree with its names, and a screen reader would read a wait that is over.
    // Qt 6.4's qmllint reads the ids of this file inside the hints' components as unqualified;
    // they resolve, and the screen tests fail on any that does not.
    Loader {
        anchors.fill: parent
        active: root.kind === "disc"
        // qmllint disable unqualified
        sourceComponent: Item {
            Column {
                objectName: "discHint"
                anchors.centerIn: parent
                // As wide as its widest line, 40 points in from either side at most; a line
                // longer than that (English, a larger text size) wraps within it.
                width: Math.min(parent.width - 80, Math.max(360, discTitle.implicitWidth, discProgressLine.implicitWidth,
                                                            discWaitLine.implicitWidth, discSlowLine.implicitWidth))
                spacing: 14

                Text {
                    id: discTitle
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTr("正在识别光盘结构")
                    color: Colors.white
                    font.weight: Font.DemiBold
                    FontScaled.size: 20
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 360
                    height: 5
                    radius: 2.5
                    color: Qt.rgba(1, 1, 1, 0.18)
                    Rectangle {
                        objectName: "discFill"
                        width: parent.width * Math.max(root.discProgress, 0.02)
                        height: parent.height
                        radius: 2.5
                        color: Colors.accent
                        Behavior on width { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
                    }
                }
                Column {
                    width: parent.width
                    spacing: 5
                    Text {
                        id: discProgressLine
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: root.discProgressText
                        color: Qt.rgba(1, 1, 1, 0.9)
                        FontScaled.size: 14
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        id: discWaitLine
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: root.discWaitText
                        color: Qt.rgba(1, 1, 1, 0.6)
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        id: discSlowLine
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: qsTr("正在识别光盘目录与播放入口，大型原盘首次打开会稍慢")
                        color: Qt.rgba(1, 1, 1, 0.6)
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        // qmllint enable unqualified
    }

    Loader {
        anchors.fill: parent
        active: root.kind === "buffering"
        // qmllint disable unqualified
        sourceComponent: Item {
            PlayerMessageBacking {
                objectName: "bufferingBacking"
                message: bufferingHint
            }
            Column {
                id: bufferingHint
                objectName: "bufferingHint"
                anchors.centerIn: parent
                spacing: 10

                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: true
                    implicitWidth: 40
                    implicitHeight: 40
                    palette.dark: Colors.white
                    Accessible.ignored: true
                }
                // The buffer's fill while the engine buffers, else the opening's lines.
                Loader {
                    anchors.horizontalCenter: parent.horizontalCenter
                    sourceComponent: root.engineBuffering ? bufferLine : loadingLines
                }
            }
        }
        // qmllint enable unqualified
    }
    // qmllint disable unqualified
    Component {
        id: bufferLine
        Text {
            objectName: "bufferText"
            text: root.bufferText
            color: Qt.rgba(1, 1, 1, 0.7)
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Component {
        id: loadingLines
        Column {
            spacing: 4
            Text {
                objectName: "loadingText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("正在加载…")
                color: Qt.rgba(1, 1, 1, 0.85)
                font.weight: Font.Medium
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                active: root.loadingWaitText.length > 0
                visible: active
                sourceComponent: Text {
                    objectName: "loadingWaitText"
                    text: root.loadingWaitText
                    color: Qt.rgba(1, 1, 1, 0.55)
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
    // qmllint enable unqualified

    Loader {
        anchors.fill: parent
        active: root.kind === "failure"
        // qmllint disable unqualified
        sourceComponent: Item {
            PlayerMessageBacking {
                objectName: "failureBacking"
                message: failureHint
            }
            Column {
                id: failureHint
                objectName: "failureHint"
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, failureText.implicitWidth)
                spacing: 12
                SystemSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "exclamationmark.triangle"
                    size: AppFontScale.scaledSize(40, AppFontScale.level)
                    color: Colors.orange
                }
                Text {
                    id: failureText
                    objectName: "failureText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr(root.message)
                    color: Qt.rgba(1, 1, 1, 0.85)
                    FontScaled.size: 14
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        // qmllint enable unqualified
    }

    Loader {
        anchors.fill: parent
        active: root.kind === "idle"
        // qmllint disable unqualified
        sourceComponent: Item {
            PlayerMessageBacking {
                objectName: "idleBacking"
                message: idleMessage
            }
            Text {
                id: idleMessage
                objectName: "idleMessage"
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, implicitWidth)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr(root.message)
                color: Qt.rgba(1, 1, 1, 0.85)
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        // qmllint enable unqualified
    }
}

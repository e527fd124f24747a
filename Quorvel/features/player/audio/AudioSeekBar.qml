import QtQuick
import Quorvel

// The full player's seek bar: elapsed and total time over a gradient bar with its knob, and the
// host's content on the right. A press or drag moves the bar and the elapsed time with the
// pointer; the seek goes out once, when the pointer is released. While `apart`, the elapsed time
// and the bar draw in a surface of their own (OwnSurface) over a copy of `origin`'s
// `background`, so that the window around them draws nothing for their steps; the pointer, the
// keys and screen readers stay with the window's items over their place.
Item {
    id: root

    required property PlaybackClock clock
    required property real duration
    required property AudioPlayerViewState viewState
    default property alias trailing: trailingSlot.data
    property bool apart: false
    property Item origin: null
    property Gradient background: null
    signal seek(real fraction)

    property var dragFraction: undefined
    readonly property real fraction: root.dragFraction !== undefined ? root.dragFraction
                                     : root.duration > 0 ? root.clock.currentTime / root.duration : 0
    readonly property real shownTime: root.dragFraction !== undefined ? root.dragFraction * root.duration : root.clock.currentTime

    implicitHeight: layout.implicitHeight

    Column {
        id: layout

        width: parent.width
        spacing: 6

        Item {
            width: parent.width
            height: elapsed.implicitHeight

            Text {
                id: duration

                objectName: "audioDuration"
                anchors.right: parent.right
                text: root.viewState.formatTime(root.duration)
                color: Qt.rgba(1, 1, 1, 0.6)
                font.family: "monospace"
                FontScaled.size: 12
            }
        }
        Row {
            id: barRow

            width: parent.width
            spacing: 14

            Item {
                id: bar

                objectName: "audioSeekBar"
                width: parent.width - trailingSlot.width - parent.spacing
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                // The value interface screen readers read: the position in seconds.
                readonly property real value: root.shownTime
                readonly property real minimumValue: 0
                readonly property real maximumValue: Math.max(root.duration, 0)
                readonly property real stepSize: 0.05 * Math.max(root.duration, 0)
                Accessible.role: Accessible.Slider
                Accessible.name: qsTr("播放进度")
                activeFocusOnTab: true
                Keys.onLeftPressed: (event) => { event.accepted = true; root.seek(Math.max(0, root.fraction - 0.05)) }
                Keys.onRightPressed: (event) => { event.accepted = true; root.seek(Math.min(1, root.fraction + 0.05)) }

                MouseArea {
                    anchors.fill: parent
                    onPressed: (mouse) => root.dragFraction = root.viewState.seekFractionAt(mouse.x, bar.width)
                    onPositionChanged: (mouse) => root.dragFraction = root.viewState.seekFractionAt(mouse.x, bar.width)
                    onReleased: (mouse) => {
                        const f = root.viewState.seekFractionAt(mouse.x, bar.width)
                        root.seek(f)
                        root.dragFraction = undefined
                    }
                }
            }
            Item {
                id: trailingSlot

                width: childrenRect.width
                height: childrenRect.height
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // What changes as the song plays: the elapsed time, the bar and its knob.
    OwnSurface {
        id: moving

        objectName: "audioSeekSurface"
        width: bar.width
        height: barRow.y + bar.y + bar.height
        active: root.apart
        origin: root.origin

        Item {
            width: moving.width
            height: moving.height

            Rectangle {
                visible: moving.separate && root.origin !== null
                x: -moving.offset.x
                y: -moving.offset.y
                width: root.origin ? root.origin.width : 0
                height: root.origin ? root.origin.height : 0
                gradient: root.background
            }
            Text {
                id: elapsed

                objectName: "audioElapsed"
                text: root.viewState.formatTime(root.shownTime)
                color: Qt.rgba(1, 1, 1, 0.6)
                font.family: "monospace"
                FontScaled.size: 12
            }
            // The total time where it reaches into the surface (a wide one at the largest text
            // size begins over the bar's end): the surface's copy of the background would hide
            // that part of the window's label.
            Text {
                visible: moving.separate
                x: duration.x - moving.x
                y: duration.y - moving.y
                text: duration.text
                color: duration.color
                font: duration.font
                Accessible.ignored: true
            }
            Item {
                y: barRow.y + bar.y
                width: bar.width
                height: bar.height

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width; height: 6; radius: 3
                    color: Qt.rgba(1, 1, 1, 0.12)
                    border.width: bar.activeFocus ? 1 : 0
                    border.color: "white"
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, bar.width * root.fraction); height: 6; radius: 3
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Colors.audioProgressStart }
                        GradientStop { position: 1; color: Colors.audioProgressEnd }
                    }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    x: Math.max(0, bar.width * root.fraction - 6)
                    width: 12; height: 12; radius: 6
                    color: "white"
                }
            }
        }
    }
}

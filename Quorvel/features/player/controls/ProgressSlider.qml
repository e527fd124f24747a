import QtQuick
import Quorvel

// `ProgressSlider`: the player's seek bar without a model: the track, the cached parts of the
// stream, chapter marks, the played part and the knob. A press counts as a drag: while it
// lasts the knob follows the pointer (`scrubbed`), the release seeks (`seeked`); hover
// positions are reported (`hovered`, `left`). With no length nothing is reported.
Item {
    id: root

    required property real current
    required property real duration
    // {start, end} fractions of the whole.
    property var cachedRanges: []
    // {start, end, title} in seconds.
    property var chapters: []
    signal seeked(real seconds)
    signal scrubbed(real seconds)
    signal hovered(real seconds, real x)
    signal hoverEnded()

    property var dragFraction: undefined
    readonly property real fraction: root.dragFraction !== undefined ? root.dragFraction
                                     : root.duration > 0 ? Math.max(0, Math.min(1, root.current / root.duration)) : 0
    readonly property real played: root.width * root.fraction
    // The value interface screen readers read: the position in seconds.
    readonly property real value: root.fraction * Math.max(root.duration, 0)
    readonly property real minimumValue: 0
    readonly property real maximumValue: Math.max(root.duration, 0)
    readonly property real stepSize: 5

    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: qsTr("播放进度")
    Keys.onLeftPressed: if (root.duration > 0) root.seeked(Math.max(0, root.current - 5))
    Keys.onRightPressed: if (root.duration > 0) root.seeked(Math.min(root.duration, root.current + 5))

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width; height: 4; radius: 2
        color: Qt.rgba(1, 1, 1, 0.25)
        border.width: root.activeFocus ? 1 : 0
        border.color: Colors.white
    }
    Repeater {
        model: root.cachedRanges
        // qmllint disable unqualified
        delegate: Rectangle {
            required property var modelData
            anchors.verticalCenter: parent.verticalCenter
            x: root.width * modelData.start
            width: Math.max(0, root.width * (modelData.end - modelData.start)); height: 4; radius: 2
            color: Qt.rgba(1, 1, 1, 0.45)
        }
        // qmllint enable unqualified
    }
    Repeater {
        objectName: "chapterMarks"
        model: root.duration > 0 ? root.chapters : []
        delegate: Rectangle {
            required property var modelData
            readonly property real offset: PlayerViewRules.chapterMarkOffset(modelData.start, root.duration, root.width)
            objectName: "chapterMark"
            visible: offset > -1
            anchors.verticalCenter: parent.verticalCenter
            x: offset
            width: 2; height: 9
            color: Qt.rgba(1, 1, 1, 0.65)
        }
    }
    Rectangle {
        objectName: "playedPart"
        anchors.verticalCenter: parent.verticalCenter
        width: root.played; height: 4; radius: 2
        color: Colors.accent
    }
    Rectangle {
        objectName: "progressKnob"
        anchors.verticalCenter: parent.verticalCenter
        x: root.played - 6
        width: 12; height: 12; radius: 6
        color: Colors.white
    }
    MouseArea {
        id: area
        objectName: "progressArea"
        anchors.fill: parent
        hoverEnabled: true
        function fractionAt(x) { return Math.max(0, Math.min(1, x / root.width)) }
        function drag(x) {
            if (root.duration <= 0)
                return
            const f = fractionAt(x)
            root.dragFraction = f
            root.scrubbed(root.duration * f)
            root.hovered(root.duration * f, f * root.width)
        }
        onPressed: (mouse) => drag(mouse.x)
        onPositionChanged: (mouse) => {
            if (pressed)
                drag(mouse.x)
            else if (root.duration > 0)
                root.hovered(fractionAt(mouse.x) * root.duration, Math.max(0, Math.min(root.width, mouse.x)))
        }
        onReleased: (mouse) => {
            if (root.duration <= 0)
                return
            const f = fractionAt(mouse.x)
            root.dragFraction = undefined
            root.seeked(root.duration * f)
            root.hoverEnded()
        }
        onExited: if (!pressed && root.duration > 0) root.hoverEnded()
    }
}

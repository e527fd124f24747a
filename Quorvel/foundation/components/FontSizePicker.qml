import QtQuick
import Quorvel

// `FontSizePicker`: the tick track of the text-size level with its captions "小", "标准",
// "大". Drag or click the track (up to half a knob beyond its ends); the arrow keys step.
Column {
    id: root

    required property FontSizePickerModel model

    readonly property int shown: root.model.shownLevel
    readonly property real spacing_: root.model.spacing

    spacing: 6
    // The end captions are centred on the end ticks: half of each lies past the track, and the
    // picker's own width takes it in, so that no caption ("Large") touches what is beside it.
    leftPadding: Math.ceil(small.contentWidth / 2)
    rightPadding: Math.ceil(large.contentWidth / 2)

    Item {
        id: track

        objectName: "fontSizeTrack"
        width: root.model.trackWidth
        height: root.model.knobHeight
        activeFocusOnTab: true
        focus: true

        // One element for screen readers, with the value interface of a slider.
        readonly property int value: root.shown
        readonly property int minimumValue: 0
        readonly property int maximumValue: root.model.levelCount - 1
        readonly property int stepSize: 1
        Accessible.role: Accessible.Slider
        Accessible.name: qsTr("字体大小")
        Accessible.description: root.model.accessibleValue
        Accessible.focusable: true

        Keys.onPressed: (event) => { event.accepted = root.model.pressKey(event.key); }

        Rectangle {
            objectName: "emptyTrack"
            y: (parent.height - height) / 2
            width: root.model.trackWidth
            height: root.model.trackHeight
            radius: height / 2
            color: Colors.divider
        }
        Rectangle {
            objectName: "filledTrack"
            y: (parent.height - height) / 2
            width: Math.max(root.model.trackHeight, root.shown * root.spacing_)
            height: root.model.trackHeight
            radius: height / 2
            color: Colors.accent
        }
        // Qt 6.4's qmllint reads the ids of this file inside a delegate with required
        // properties as unqualified; they resolve, and the screen tests fail on any that does not.
        // qmllint disable unqualified
        Repeater {
            model: root.model.levelCount

            Rectangle {
                required property int index

                objectName: "tick" + index
                x: index * root.spacing_ - width / 2
                y: (track.height - height) / 2
                width: root.model.tickSize
                height: width
                radius: width / 2
                color: root.shown < index ? Colors.divider : Colors.accent
            }
        }
        // qmllint enable unqualified
        Item {
            objectName: "knob"
            x: root.shown * root.spacing_ - width / 2
            width: root.model.knobWidth
            height: root.model.knobHeight

            // The shadow: black at 18 % one point down, softened by a wider, fainter ring.
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 1
                anchors.bottomMargin: -1
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.18)
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -1
                anchors.topMargin: 0
                anchors.bottomMargin: -2
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.05)
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Colors.white
                border.width: 0.5
                border.color: Qt.rgba(0, 0, 0, 0.08)
            }
            FocusFrame {
                anchors.margins: -3
                radius: height / 2
                shown: track.activeFocus
            }
        }
        // Half a knob beyond either end still counts.
        MouseArea {
            objectName: "fontSizeInput"
            x: -root.model.knobWidth / 2
            width: parent.width + root.model.knobWidth
            height: parent.height
            preventStealing: true
            onPressed: (mouse) => { track.forceActiveFocus(); root.model.dragTo(mouse.x) }
            onPositionChanged: (mouse) => root.model.dragTo(mouse.x)
            onReleased: (mouse) => root.model.endDrag(mouse.x)
        }
    }

    Item {
        width: root.model.trackWidth
        height: small.implicitHeight

        component Caption: Text {
            required property int level
            required property int shownLevel
            required property real tickSpacing

            x: level * tickSpacing - tickSpacing / 2
            width: tickSpacing
            horizontalAlignment: Text.AlignHCenter
            color: shownLevel === level ? Colors.textPrimary : Colors.textSecondaryReadable
            FontScaled.size: 11
            FontScaled.scaled: false
            Accessible.ignored: true
        }

        Caption {
            id: small

            objectName: "captionSmall"
            shownLevel: root.shown
            tickSpacing: root.spacing_
            level: 0
            text: qsTr("小")
        }
        Caption {
            objectName: "captionNormal"
            shownLevel: root.shown
            tickSpacing: root.spacing_
            level: 1
            text: qsTr("标准")
        }
        Caption {
            id: large

            objectName: "captionLarge"
            shownLevel: root.shown
            tickSpacing: root.spacing_
            level: root.model.levelCount - 1
            text: qsTr("大")
        }
    }
}

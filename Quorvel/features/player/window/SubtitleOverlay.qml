import QtQuick
import Quorvel

// `SubtitleOverlay`: the text subtitle now due (with the sync offset) over the picture, at the
// bottom, in the middle or at the top, in the stored size, colour and edge effect; a bottom cue
// rises over the controls while they show. It takes no clicks; its sizes ignore the text-size
// level.
Item {
    id: root

    required property VideoPlayerModel model
    required property VideoPlayerWindowState viewState
    readonly property int revision: root.viewState.revision
    readonly property string cueText: root.revision >= 0 ? root.viewState.texts.overlayCueText() : ""
    readonly property var look: root.revision >= 0 ? root.viewState.texts.overlayLook() : ({})
    // A SubtitleDisplaySettings.Placement and EdgeEffect.
    readonly property int position: root.look.position
    readonly property int effect: root.look.effect
    readonly property color textColor: root.look.color
    readonly property color outlineColor: root.look.outline
    readonly property real fontSize: root.look.fontSize
    readonly property bool controlsShowing: root.viewState.controlsVisible && root.model.panels.activePanel === ""
    readonly property bool shown: root.cueText.length > 0 && root.position >= SubtitleDisplaySettings.PlaceBottom && root.position <= SubtitleDisplaySettings.PlaceTop
    readonly property real bottomInset: VideoPlayerWindowRules.bottomInset(root.height, root.model.panels.isMiniPlayer, root.controlsShowing)

    Accessible.ignored: !root.shown

    Item {
        id: cue
        objectName: "subtitleCue"
        visible: opacity > 0
        opacity: root.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
        width: Math.min(root.width - 48, Math.ceil(natural.implicitWidth) + 1 + (root.effect === SubtitleDisplaySettings.EdgeBox ? 24 : 0))
        height: cueLabel.implicitHeight + 12
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.position === SubtitleDisplaySettings.PlaceTop ? VideoPlayerWindowRules.topInset(root.model.panels.isMiniPlayer)
           : root.position === SubtitleDisplaySettings.PlaceMiddle ? (root.height - height) / 2
           : root.height - root.bottomInset - height
        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

        Rectangle {
            objectName: "subtitleBox"
            visible: root.effect === SubtitleDisplaySettings.EdgeBox
            anchors.fill: parent
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.55)
        }
        // The cue's own width, unwrapped (its widest line), measured apart from the label: the
        // label's width comes from it, and a label sized by its own implicit width takes the
        // width it had before the text or the window changed and breaks a short line in two.
        Text {
            id: natural
            visible: false
            text: root.cueText
            font: cueLabel.font
            Accessible.ignored: true
        }
        // The outline: four copies a point off in the outline colour.
        Repeater {
            model: root.effect === SubtitleDisplaySettings.EdgeOutline ? [[1, 1], [-1, -1], [1, -1], [-1, 1]] : []
            // qmllint disable unqualified
            Text {
                required property var modelData
                x: cueLabel.x + modelData[0]
                y: cueLabel.y + modelData[1]
                width: cueLabel.width
                text: cueLabel.text
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 4
                color: root.outlineColor
                font.weight: Font.DemiBold
                style: Text.Outline
                styleColor: root.outlineColor
                FontScaled.size: root.fontSize
                FontScaled.scaled: false
            }
            // qmllint enable unqualified
        }
        // The shadow: an offset copy.
        Text {
            visible: root.effect === SubtitleDisplaySettings.EdgeShadow
            x: cueLabel.x + 1
            y: cueLabel.y + 2
            width: cueLabel.width
            text: cueLabel.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 4
            color: Qt.rgba(0, 0, 0, 0.85)
            font.weight: Font.DemiBold
            FontScaled.size: root.fontSize
            FontScaled.scaled: false
        }
        Text {
            id: cueLabel
            objectName: "subtitleText"
            x: root.effect === SubtitleDisplaySettings.EdgeBox ? 12 : 0
            y: 6
            width: root.effect === SubtitleDisplaySettings.EdgeBox ? parent.width - 24 : parent.width
            text: root.cueText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            color: root.textColor
            font.weight: Font.DemiBold
            FontScaled.size: root.fontSize
            FontScaled.scaled: false
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

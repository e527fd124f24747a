import QtQuick
import Quorvel

// `ProgressSliderWithPreview`: the full control bar's seek bar over the model, with the preview
// above the pointer while it hovers: a 160 × 90 picture of that moment with its time, or the
// time alone when no pictures can be had. The hover rules are the bar state's.
Item {
    id: root

    required property VideoPlayerModel model
    required property PlayerControlsState controls
    signal seeked(real seconds)
    signal scrubbed(real seconds)
    signal userInteraction()

    implicitHeight: 16

    ProgressSlider {
        id: slider
        objectName: "progressSlider"
        anchors.fill: parent
        current: root.model.currentTime
        duration: root.model.duration
        cachedRanges: root.model.buffering.cachedRanges
        chapters: root.model.playlist.chapters
        onSeeked: (seconds) => root.seeked(seconds)
        onScrubbed: (seconds) => root.scrubbed(seconds)
        onHovered: (seconds, x) => { if (root.controls.hoverAt(seconds, x)) root.userInteraction() }
        onHoverEnded: { if (root.controls.hoverLeft()) root.userInteraction() }
    }

    Item {
        id: preview
        objectName: "seekPreview"
        readonly property real previewWidth: root.controls.previewWidth
        visible: root.controls.previewShown
        width: previewWidth
        height: root.controls.previewHasPictureArea ? 90 : timeLabel.height
        x: PlayerViewRules.previewCentre(root.controls.previewX, root.width, previewWidth) - previewWidth / 2
        y: (root.controls.previewHasPictureArea ? -57 : -20) - height / 2
        Accessible.ignored: true

        Rectangle {
            objectName: "seekPreviewPicture"
            visible: root.controls.previewHasPictureArea
            anchors.fill: parent
            radius: 6
            color: Colors.black
            clip: true
            Image {
                objectName: "seekPreviewImage"
                anchors.fill: parent
                source: root.controls.previewImage
                fillMode: Image.PreserveAspectCrop
                visible: root.controls.previewImage !== ""
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
            }
        }
        Rectangle {
            visible: root.controls.previewHasPictureArea
            anchors.fill: parent
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.35)
        }
        Rectangle {
            id: timeLabel
            objectName: "seekPreviewTime"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: root.controls.previewHasPictureArea ? 6 : 0
            width: timeText.implicitWidth + 12
            height: timeText.implicitHeight + 4
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.6)
            Text {
                id: timeText
                anchors.centerIn: parent
                text: root.controls.previewTimeText
                color: Colors.white
                font.family: "monospace"
                FontScaled.size: 12
            }
        }
    }
}

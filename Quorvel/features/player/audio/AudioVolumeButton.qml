import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The volume button at the end of the seek row and its popover: a slim vertical slider (0 while
// muted) and the percentage.
Button {
    id: root

    required property AudioPlayerModel model
    required property AudioPlayerViewState viewState

    objectName: "audioVolumeButton"
    width: 28
    height: 28
    padding: 0
    text: qsTr("音量")
    Accessible.name: text
    contentItem: ClientIcon {
        asset: (root.model.muted || root.model.volume <= 0.001) ? "client_audio_volume_mute" : "client_audio_volume"
        size: 18
        color: Qt.rgba(1, 1, 1, 0.75)
    }
    background: Rectangle { color: "transparent"; radius: 6; border.width: root.activeFocus ? 1 : 0; border.color: "white" }
    onClicked: root.viewState.showVolume = !root.viewState.showVolume

    Popup {
        objectName: "audioVolumePopover"
        visible: root.viewState.showVolume
        onClosed: root.viewState.showVolume = false
        x: (root.width - width) / 2
        y: -height - 8
        width: 64
        padding: 0
        topPadding: 16
        bottomPadding: 16
        focus: true
        background: Rectangle { color: Qt.rgba(28 / 255, 28 / 255, 48 / 255, 1); radius: 10 }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            Item {
                id: slider

                objectName: "audioVolumeSlider"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 28
                height: 100
                readonly property real value: root.model.muted ? 0 : Math.max(0, Math.min(1, root.model.volume))
                readonly property real knobY: (1 - value) * height
                // The rest of the value interface screen readers read.
                readonly property real minimumValue: 0
                readonly property real maximumValue: 1
                readonly property real stepSize: 0.05
                activeFocusOnTab: true
                Accessible.role: Accessible.Slider
                Accessible.name: qsTr("音量")
                Keys.onUpPressed: root.model.volume = Math.min(1, slider.value + 0.05)
                Keys.onDownPressed: root.model.volume = Math.max(0, slider.value - 0.05)

                Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 4; height: parent.height; radius: 2; color: Qt.rgba(1, 1, 1, 0.15) }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: slider.knobY
                    width: 4; height: Math.max(0, slider.height - slider.knobY); radius: 2
                    gradient: Gradient {
                        GradientStop { position: 0; color: Qt.rgba(192 / 255, 108 / 255, 240 / 255, 1) }
                        GradientStop { position: 1; color: Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1) }
                    }
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: Math.max(0, Math.min(slider.knobY - 8, slider.height - 16))
                    width: 16; height: 16; radius: 8
                    color: "white"
                    border.width: slider.activeFocus ? 2 : 0
                    border.color: Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1)
                }
                MouseArea {
                    anchors.fill: parent
                    onPressed: (mouse) => root.model.volume = root.viewState.volumeAtPointer(mouse.y, slider.height)
                    onPositionChanged: (mouse) => root.model.volume = root.viewState.volumeAtPointer(mouse.y, slider.height)
                }
            }
            Text {
                objectName: "audioVolumePercent"
                anchors.horizontalCenter: parent.horizontalCenter
                text: (root.viewState.revision >= 0 ? root.viewState.volumePercentText() : "")
                color: Qt.rgba(1, 1, 1, 0.7)
                font.family: "monospace"
                font.weight: Font.Medium
                FontScaled.size: 12
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The ten-band equaliser: on and off, a preset menu, a gain slider per band and a reset. Off,
// the bands are dimmed and take no input.
AudioModalCard {
    id: root

    required property AudioPlayerModel model
    required property AudioPlayerViewState viewState
    signal closed()

    readonly property var bandLabels: root.viewState.equalizer.bandLabels
    readonly property var presetNames: root.viewState.equalizer.presetNames
    // The card's frame is fixed: the sliders are 300 high where the texts leave them the room,
    // and give way at the larger text sizes, so that the footer never lies over the band labels.
    readonly property real bandHeight: Math.min(300, root.cardHeight - bands.y - bandLabelProbe.implicitHeight - 10 - 8 - footer.height - 24)

    objectName: "audioEqualizerPanel"
    dim: 0.6
    cardWidth: 720
    cardHeight: 520
    onCloseRequested: root.closed()

    Column {
        width: parent.width

        Item {
            width: parent.width
            height: 68

            Text {
                id: title
                x: 28
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("均衡器"); color: "white"; font.weight: Font.DemiBold; FontScaled.size: 18
                Rectangle { anchors { left: parent.left; bottom: parent.bottom; bottomMargin: -8 } width: 22; height: 2; color: Qt.rgba(244 / 255, 63 / 255, 94 / 255, 1) }
            }
            Row {
                anchors { right: close.left; rightMargin: 28; verticalCenter: parent.verticalCenter }
                spacing: 10
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("音效：均衡器"); color: Qt.rgba(1, 1, 1, 0.7); FontScaled.size: 14 }
                SwitchToggle {
                    objectName: "audioEqualizerSwitch"
                    anchors.verticalCenter: parent.verticalCenter
                    on: root.model.sound.eqEnabled
                    tint: Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1)
                    name: qsTr("音效：均衡器")
                    onFlipped: root.model.toggleEqualizer()
                }
            }
            AudioRoundCloseButton {
                id: close
                objectName: "audioEqualizerClose"
                anchors { right: parent.right; rightMargin: 28; verticalCenter: parent.verticalCenter }
                diameter: 32
                asset: "client_close"
                iconSize: 15
                onClicked: root.closed()
            }
        }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.08) }
        Row {
            x: 28
            topPadding: 20
            bottomPadding: 8
            spacing: 14

            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("均衡器"); color: Qt.rgba(1, 1, 1, 0.7); FontScaled.size: 14 }
            Button {
                id: presetButton

                // An "&" in a preset's name ("低音&高音") is a character of the name: a control's
                // text would read it as the mark of a shortcut key, so the name is shown as it is
                // and the control's text carries it doubled.
                readonly property string name: qsTr(root.model.sound.eqPresetName)

                objectName: "audioEqualizerPreset"
                enabled: root.model.sound.eqEnabled
                opacity: enabled ? 1 : 0.5
                text: presetButton.name.replace(/&/g, "&&")
                Accessible.name: presetButton.name
                leftPadding: 16; rightPadding: 16; topPadding: 8; bottomPadding: 8
                onClicked: presetMenu.open()
                contentItem: Row {
                    spacing: 8
                    Text { objectName: "audioEqualizerPresetName"; width: Math.max(implicitWidth, 130 - 32 - 19); text: presetButton.name; color: "white"; FontScaled.size: 14 }
                    ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_arrow_down"; size: 11; color: Qt.rgba(1, 1, 1, 0.5) }
                }
                background: Rectangle { radius: 8; color: Qt.rgba(1, 1, 1, 0.08); border.width: presetButton.activeFocus ? 1 : 0; border.color: "white" }

                Menu {
                    id: presetMenu
                    title: qsTr("均衡器预设菜单")
                    y: presetButton.height
                    Repeater {
                        model: root.presetNames
                        // qmllint disable unqualified
                        MenuItem {
                            id: presetItem
                            required property string modelData
                            readonly property string name: qsTr(presetItem.modelData)
                            objectName: "audioEqualizerPresetItem"
                            text: presetItem.name.replace(/&/g, "&&")
                            Accessible.name: presetItem.name
                            contentItem: Text {
                                text: presetItem.name
                                color: presetItem.highlighted ? presetItem.palette.highlightedText : Colors.textPrimary
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                FontScaled.size: 13
                            }
                            onTriggered: root.model.selectEqualizerPreset(presetItem.modelData)
                        }
                        // qmllint enable unqualified
                    }
                }
            }
        }
        Row {
            id: bands
            x: 28
            width: parent.width - 56
            opacity: root.model.sound.eqEnabled ? 1 : 0.45
            enabled: root.model.sound.eqEnabled

            Item {
                width: 48
                height: root.bandHeight
                Text { anchors.right: parent.right; anchors.rightMargin: 6; text: "+12dB"; color: Qt.rgba(1, 1, 1, 0.7); FontScaled.size: 11 }
                Text { anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter } text: "0dB"; color: Qt.rgba(1, 1, 1, 0.7); FontScaled.size: 11 }
                Text { anchors { right: parent.right; rightMargin: 6; bottom: parent.bottom } text: "\u221212dB"; color: Qt.rgba(1, 1, 1, 0.7); FontScaled.size: 11 }
            }
            Repeater {
                model: 10
                // qmllint disable unqualified
                Column {
                    id: band

                    required property int index
                    readonly property real gain: (root.viewState.revision >= 0 ? root.viewState.equalizer.gain(index) : 0)
                    width: (parent.width - 48) / 10
                    spacing: 10

                    Item {
                        id: slider

                        objectName: "audioEqualizerBand" + band.index
                        width: parent.width
                        height: root.bandHeight
                        property bool dragging: false
                        readonly property real knobY: root.viewState.equalizer.gainKnobY(band.gain, height)
                        // The value interface screen readers read: the gain in dB.
                        readonly property real value: band.gain
                        readonly property real minimumValue: -12
                        readonly property real maximumValue: 12
                        readonly property real stepSize: 1
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Slider
                        Accessible.name: root.bandLabels[band.index]
                        Keys.onUpPressed: root.model.setEqualizerGain(band.index, band.gain + 1)
                        Keys.onDownPressed: root.model.setEqualizerGain(band.index, band.gain - 1)

                        Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 4; height: parent.height; radius: 2; color: Qt.rgba(1, 1, 1, 0.12) }
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: slider.knobY
                            width: 4; height: Math.max(slider.height - slider.knobY, 0); radius: 2
                            gradient: Gradient {
                                GradientStop { position: 0; color: Qt.rgba(192 / 255, 108 / 255, 240 / 255, 1) }
                                GradientStop { position: 1; color: Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1) }
                            }
                        }
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: slider.knobY - 8
                            width: 16; height: 16; radius: 8; color: "white"
                            border.width: slider.activeFocus ? 2 : 0
                            border.color: Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1)
                        }
                        Rectangle {
                            visible: slider.dragging
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: Math.max(slider.knobY - 30, 0)
                            width: bubble.implicitWidth + 16; height: bubble.implicitHeight + 6; radius: height / 2
                            color: Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1)
                            Text { id: bubble; anchors.centerIn: parent; text: root.viewState.equalizer.gainText(band.gain); color: "white"; font.family: "monospace"; font.weight: Font.DemiBold; FontScaled.size: 12 }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onPressed: (mouse) => { slider.dragging = true; root.model.setEqualizerGain(band.index, root.viewState.equalizer.gainAtPointer(mouse.y, slider.height)) }
                            onPositionChanged: (mouse) => root.model.setEqualizerGain(band.index, root.viewState.equalizer.gainAtPointer(mouse.y, slider.height))
                            onReleased: slider.dragging = false
                            onCanceled: slider.dragging = false
                        }
                    }
                    Text { objectName: "audioEqualizerBandLabel" + band.index; anchors.horizontalCenter: parent.horizontalCenter; text: root.bandLabels[band.index]; color: Qt.rgba(1, 1, 1, 0.6); FontScaled.size: 12 }
                }
                // qmllint enable unqualified
            }
        }
    }
    // What a band label measures, for the room the sliders leave below them.
    Text { id: bandLabelProbe; visible: false; text: "125"; FontScaled.size: 12 }
    Row {
        id: footer
        objectName: "audioEqualizerFooter"
        anchors { left: parent.left; leftMargin: 28; bottom: parent.bottom; bottomMargin: 24 }
        spacing: 14
        Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("增强音效"); color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 13 }
        Button {
            objectName: "audioEqualizerReset"
            text: qsTr("重置")
            Accessible.name: text
            leftPadding: 24; rightPadding: 24; topPadding: 8; bottomPadding: 8
            onClicked: root.viewState.equalizer.reset()
            contentItem: Text { text: qsTr("重置"); color: "white"; FontScaled.size: 14 }
            background: Rectangle { radius: height / 2; color: "transparent"; border.width: parent.activeFocus ? 2 : 1; border.color: Qt.rgba(1, 1, 1, parent.activeFocus ? 0.8 : 0.2) }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The more panel's sound tab.
Column {
    id: root

    required property VideoPlayerModel model
    required property PlayerMorePanelState panel

    objectName: "moreAudioTab"
    visible: root.panel.tab === "audio"
    width: parent.width
    Row {
        x: 16; topPadding: 10; bottomPadding: 10; spacing: 8
        PlayerMoreOptionLabel { width: 52; anchors.verticalCenter: parent.verticalCenter; text: qsTr("增益:") }
        PanelSlider {
            objectName: "gainSlider"
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 32 - 52 - 38 - 40 - 24
            from: 0; to: 2
            value: root.model.sound.audioGain
            Accessible.name: qsTr("增益:")
            onMoved: root.model.sound.audioGain = value
        }
        Text { objectName: "gainText"; width: 38; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: PlayerViewRules.gainText(root.model.sound.audioGain); color: Qt.rgba(1, 1, 1, 0.75); font.family: "monospace"; FontScaled.size: 11 }
        PlayerMoreSmallButton { objectName: "gainReset"; anchors.verticalCenter: parent.verticalCenter; title: qsTr("重置"); enabled: root.model.sound.audioGain !== 1; onClicked: root.model.sound.audioGain = 1 }
    }
    Item {
      width: delayRow.width
      height: delayRow.height
      AppHelp { text: root.panel.delayAvailable ? qsTr("正值=声音延后，负值=声音提前") : qsTr("原生引擎（转码流/MP4）暂不支持音频延迟") }
      Row {
        id: delayRow
        objectName: "delayRow"
        x: 16; topPadding: 10; bottomPadding: 10; spacing: 8
        enabled: root.panel.delayAvailable
        opacity: root.panel.delayAvailable ? 1 : 0.35
        PlayerMoreOptionLabel { width: 52; anchors.verticalCenter: parent.verticalCenter; text: qsTr("延迟:") }
        PanelSlider {
            objectName: "delaySlider"
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 32 - 52 - 40 - 30 - 40 - 32
            from: -5; to: 5
            value: root.model.sound.audioDelay
            Accessible.name: qsTr("延迟:")
            onMoved: root.panel.commitDelay(value)
        }
        TextField {
            objectName: "delayField"
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            topPadding: 3; bottomPadding: 3
            text: PlayerViewRules.delayText(root.model.sound.audioDelay)
            placeholderText: "0"
            horizontalAlignment: Text.AlignHCenter
            color: Qt.rgba(1, 1, 1, 0.9)
            font.family: "monospace"
            FontScaled.size: 12
            Accessible.name: qsTr("延迟:")
            background: Rectangle { radius: 5; color: Qt.rgba(1, 1, 1, 0.08) }
            onEditingFinished: { const n = Number.fromLocaleString(Qt.locale(), text); if (!isNaN(n)) root.panel.commitDelay(n); text = Qt.binding(() => PlayerViewRules.delayText(root.model.sound.audioDelay)) }
        }
        PlayerMoreOptionLabel { anchors.verticalCenter: parent.verticalCenter; text: qsTr("秒") }
        PlayerMoreSmallButton { objectName: "delayReset"; anchors.verticalCenter: parent.verticalCenter; title: qsTr("重置"); enabled: root.model.sound.audioDelay !== 0; onClicked: root.model.sound.audioDelay = 0 }
      }
    }
    Row {
        x: 16; topPadding: 8; bottomPadding: 8; spacing: 6
        PlayerMoreOptionLabel { id: equalizerLabel; width: Math.max(44, implicitWidth); anchors.verticalCenter: parent.verticalCenter; text: qsTr("均衡器:") }
        Grid {
            id: presetRow
            spacing: 4
            readonly property real chipsWidth: root.width - 32 - 6 - equalizerLabel.width
            // As the chip rows above: the four chips and the menu on one line while
            // every label fits its share.
            readonly property real widest: {
                let widest = moreChip.neededWidth
                for (let i = 0; i < presetRepeater.count; ++i)
                    widest = Math.max(widest, presetRepeater.itemAt(i) ? presetRepeater.itemAt(i).neededWidth : 0)
                return widest
            }
            columns: Math.max(1, Math.min(5, Math.floor((presetRow.chipsWidth + 4) / (presetRow.widest + 4))))
            readonly property real chipWidth: (presetRow.chipsWidth - (presetRow.columns - 1) * 4) / presetRow.columns
            Repeater {
                id: presetRepeater
                model: root.panel.quickPresets
                // qmllint disable unqualified
                delegate: PlayerMoreOptionChip {
                    required property var modelData
                    objectName: "preset_" + modelData.raw
                    width: presetRow.chipWidth
                    shrink: 0.8
                    title: modelData.title
                    selected: modelData.selected
                    onClicked: root.panel.choosePreset(modelData.raw)
                }
                // qmllint enable unqualified
            }
            PlayerMoreOptionChip {
                id: moreChip
                objectName: "presetMore"
                width: presetRow.chipWidth
                shrink: 0.8
                title: qsTr("更多")
                arrow: true
                selected: root.panel.menuPresetSelected
                onClicked: presetMenu.open()
                Menu {
                    id: presetMenu
                    title: qsTr("均衡器预设菜单")
                    objectName: "presetMenu"
                    y: moreChip.height
                    Instantiator {
                        model: root.panel.menuPresets
                        onObjectAdded: (index, object) => presetMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => presetMenu.removeItem(object)
                    // qmllint disable unqualified
                    delegate: MenuItem {
                            required property var modelData
                            text: modelData.title
                            checkable: true
                            checked: modelData.selected
                            onTriggered: root.panel.choosePreset(modelData.raw)
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
    Rectangle {
        objectName: "bandArea"
        x: 16
        width: root.width - 32
        height: bands.implicitHeight + 20
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.05)
        Row {
            id: bands
            x: 10; y: 10
            spacing: 8
            Column {
                id: bandColumn
                width: root.width - 32 - 20 - 8 - 40
                spacing: 4
                Row {
                    height: 14
                    Repeater {
                        model: root.model.sound.eqGains
                        // qmllint disable unqualified
                        delegate: Text {
                            required property real modelData
                            required property int index
                            objectName: "bandValue" + index
                            width: bandColumn.width / 10
                            horizontalAlignment: Text.AlignHCenter
                            text: PlayerViewRules.bandValueText(modelData)
                            color: Qt.rgba(1, 1, 1, PlayerViewRules.bandValueIsZero(modelData) ? 0.6 : 0.95)
                            font.weight: PlayerViewRules.bandValueIsZero(modelData) ? Font.Normal : Font.DemiBold
                            font.family: "monospace"
                            fontSizeMode: Text.HorizontalFit
                            minimumPointSize: 5
                            FontScaled.size: 10
                        }
                        // qmllint enable unqualified
                    }
                }
                Item {
                    width: parent.width
                    height: 132
                    Column {
                        anchors.fill: parent
                        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
                        Item { width: 1; height: (parent.height - 3) / 2 }
                        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
                        Item { width: 1; height: (parent.height - 3) / 2 }
                        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
                    }
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: root.model.sound.eqGains
                            // qmllint disable unqualified
                            delegate: Item {
                                id: band
                                required property real modelData
                                required property int index
                                property bool dragging: false
                                readonly property real knobY: PlayerViewRules.bandKnobOffset(modelData, height)
                                // The value interface screen readers read: the gain in dB.
                                readonly property real value: modelData
                                readonly property real minimumValue: -12
                                readonly property real maximumValue: 12
                                readonly property real stepSize: 0.5
                                objectName: "bandSlider" + index
                                width: parent.width / 10
                                height: 132
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Slider
                                Accessible.name: root.panel.bandFrequencies[index]
                                Keys.onUpPressed: root.model.sound.setCustomEQGain(Math.min(12, modelData + 0.5), index)
                                Keys.onDownPressed: root.model.sound.setCustomEQGain(Math.max(-12, modelData - 0.5), index)
                                Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 4; height: parent.height; radius: 2; color: Qt.rgba(1, 1, 1, 0.18) }
                                Rectangle { anchors.horizontalCenter: parent.horizontalCenter; y: band.knobY; width: 13; height: 18; radius: 6.5; color: Colors.white; border.width: band.activeFocus ? 1 : 0; border.color: Colors.accent }
                                Rectangle {
                                    visible: band.dragging
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    y: Math.max(band.knobY - 15, 0)
                                    width: bubble.implicitWidth + 6; height: bubble.implicitHeight + 2
                                    radius: 3
                                    color: Qt.rgba(0, 0, 0, 0.75)
                                    z: 2
                                    Text { id: bubble; anchors.centerIn: parent; text: PlayerViewRules.bandBubbleText(band.modelData); color: Colors.white; font.weight: Font.DemiBold; font.family: "monospace"; FontScaled.size: 9 }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onPressed: (mouse) => { band.dragging = true; root.model.sound.setCustomEQGain(PlayerViewRules.bandGainAt(mouse.y, band.height), band.index) }
                                    onPositionChanged: (mouse) => { if (pressed) root.model.sound.setCustomEQGain(PlayerViewRules.bandGainAt(mouse.y, band.height), band.index) }
                                    onReleased: band.dragging = false
                                    onCanceled: band.dragging = false
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
                Row {
                    Repeater {
                        model: root.panel.bandFrequencies
                        // qmllint disable unqualified
                        delegate: Text {
                            required property string modelData
                            width: bandColumn.width / 10
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            color: Qt.rgba(1, 1, 1, 0.6)
                            font.family: "monospace"
                            FontScaled.size: 10
                        }
                        // qmllint enable unqualified
                    }
                }
            }
            Item {
                width: 40; height: 132 + 18
                Column {
                    y: 18 - 6
                    height: 132 + 12
                    Text { text: "+12 dB"; color: Qt.rgba(1, 1, 1, 0.6); font.family: "monospace"; FontScaled.size: 10 }
                    Item { width: 1; height: (132 + 12 - 3 * 14) / 2 }
                    Text { text: "0 dB"; color: Qt.rgba(1, 1, 1, 0.6); font.family: "monospace"; FontScaled.size: 10 }
                    Item { width: 1; height: (132 + 12 - 3 * 14) / 2 }
                    Text { text: "-12 dB"; color: Qt.rgba(1, 1, 1, 0.6); font.family: "monospace"; FontScaled.size: 10 }
                }
            }
        }
    }
    Item { width: 1; height: 10 }
}

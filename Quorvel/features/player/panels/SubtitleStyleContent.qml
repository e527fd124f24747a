import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The subtitle panel's style page: size, colour, effect, position and the text encoding.
Column {
    id: root

    required property VideoPlayerModel model
    required property SubtitlePanelState panel
    readonly property SubtitleDisplaySettings settings: root.panel.settings

    objectName: "subtitleStylePage"
    visible: root.panel.page === "style"
    anchors.fill: parent

    Item {
        width: parent.width
        height: 16 + styleHeading.implicitHeight + 10
        SubtitleBackButton { id: styleBack; objectName: "subtitleStyleBack"; onClicked: root.panel.showPage("selection"); x: 18; anchors.verticalCenter: styleHeading.verticalCenter }
        Text { id: styleHeading; x: styleBack.x + styleBack.width + 8; y: 16; text: qsTr("字幕样式"); color: Colors.white; font.weight: Font.DemiBold; FontScaled.size: 18; Accessible.role: Accessible.Heading; Accessible.name: text }
        AbstractButton {
            id: resetButton
            objectName: "subtitleStyleReset"
            visible: root.settings && !root.settings.atDefaults
            anchors.right: parent.right; anchors.rightMargin: 18
            anchors.verticalCenter: styleHeading.verticalCenter
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("恢复默认")
            onClicked: root.settings.resetToDefaults(root.model)
            background: Rectangle { color: "transparent"; border.width: resetButton.visualFocus ? 1 : 0; border.color: Colors.white }
            contentItem: Text { text: qsTr("恢复默认"); color: Colors.accentTextOnDark; FontScaled.size: 11 }
        }
    }
    Text {
        objectName: "subtitleStyleWarning"
        visible: root.panel.styleWarning !== ""
        x: 18
        width: parent.width - 36
        bottomPadding: 4
        wrapMode: Text.Wrap
        text: root.panel.styleWarning
        color: Qt.rgba(Colors.warning.r, Colors.warning.g, Colors.warning.b, 0.9)
        FontScaled.size: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Flickable {
        width: parent.width
        height: parent.height - y
        contentHeight: styleRows.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Column {
            id: styleRows
            x: 18
            width: root.width - 36
            topPadding: 9; bottomPadding: 16
            spacing: 18
            // The labels' column is as wide as its longest label in the language and text size.
            readonly property real labelWidth: Math.max(34, sizeLabel.implicitWidth, positionLabel.implicitWidth,
                                                        effectLabel.implicitWidth, encodingLabel.implicitWidth,
                                                        colourLabel.implicitWidth)
            Row {
                spacing: 10
                width: parent.width
                SubtitleRowLabel { id: sizeLabel; width: styleRows.labelWidth; text: qsTr("大小") }
                PanelSlider {
                    id: sizeSlider
                    objectName: "subtitleSizeSlider"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - styleRows.labelWidth - 40 - 20
                    from: 16; to: 56
                    value: root.settings ? root.settings.fontSize : 22
                    Accessible.name: qsTr("大小")
                    onMoved: root.settings.setFontSize(value)
                }
                Text {
                    objectName: "subtitleSizeText"
                    width: 40
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: root.settings ? root.settings.sizeText : ""
                    color: Qt.rgba(1, 1, 1, 0.9)
                    font.family: "monospace"
                    FontScaled.size: 12
                }
            }
            Row {
                spacing: 6
                width: parent.width
                SubtitleRowLabel { id: positionLabel; width: styleRows.labelWidth; text: qsTr("位置") }
                // Chips that do not fit beside the label (English, a larger text size) go on
                // to a second line.
                Flow {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - styleRows.labelWidth - parent.spacing
                    spacing: 6
                    Repeater {
                        model: [SubtitleDisplaySettings.PlaceBottom, SubtitleDisplaySettings.PlaceMiddle,
                                SubtitleDisplaySettings.PlaceTop]
                        // qmllint disable unqualified
                        delegate: SubtitleChip {
                            required property int modelData
                            objectName: "positionChip" + modelData
                            title: qsTr(PlayerViewRules.positionLabel(modelData))
                            selected: root.settings !== null && root.settings.position === modelData
                            onClicked: root.settings.position = modelData
                        }
                        // qmllint enable unqualified
                    }
                }
            }
            Row {
                spacing: 6
                width: parent.width
                SubtitleRowLabel { id: effectLabel; width: styleRows.labelWidth; text: qsTr("效果") }
                // Chips that do not fit beside the label (English, a larger text size) go on
                // to a second line.
                Flow {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - styleRows.labelWidth - parent.spacing
                    spacing: 6
                    Repeater {
                        model: [SubtitleDisplaySettings.EdgeNone, SubtitleDisplaySettings.EdgeOutline,
                                SubtitleDisplaySettings.EdgeShadow, SubtitleDisplaySettings.EdgeBox]
                        // qmllint disable unqualified
                        delegate: SubtitleChip {
                            required property int modelData
                            objectName: "effectChip" + modelData
                            title: qsTr(PlayerViewRules.effectLabel(modelData))
                            selected: root.settings !== null && root.settings.effectStyle === modelData
                            onClicked: root.settings.effectStyle = modelData
                        }
                        // qmllint enable unqualified
                    }
                }
            }
            Row {
                spacing: 14
                SubtitleRowLabel { id: encodingLabel; width: styleRows.labelWidth; text: qsTr("编码") }
                AbstractButton {
                    id: encodingButton
                    objectName: "subtitleEncodingMenu"
                    leftPadding: 10; rightPadding: 10; topPadding: 6; bottomPadding: 6
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: qsTr("编码")
                    onClicked: encodingMenu.open()
                    background: Rectangle { radius: 7; color: Qt.rgba(1, 1, 1, 0.08); border.width: encodingButton.visualFocus ? 1 : 0; border.color: Colors.white }
                    contentItem: Row {
                        spacing: 6
                        Text { objectName: "subtitleEncodingName"; text: root.settings ? qsTr(root.settings.encodingName) : ""; color: Qt.rgba(1, 1, 1, 0.95); FontScaled.size: 12 }
                        SystemSymbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.up.chevron.down"; size: AppFontScale.scaledSize(10, AppFontScale.level); color: Qt.rgba(1, 1, 1, 0.95) }
                    }
                    Menu {
                        id: encodingMenu
                        title: qsTr("字幕编码菜单")
                        objectName: "subtitleEncodingPopup"
                        y: encodingButton.height
                        Instantiator {
                            model: PlayerViewRules.encodingEntries()
                            onObjectAdded: (index, object) => encodingMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => encodingMenu.removeItem(object)
                            // qmllint disable unqualified
                            delegate: MenuItem {
                                required property var modelData
                                text: qsTr(modelData.label)
                                enabled: !modelData.heading
                                checkable: !modelData.heading
                                checked: root.settings !== null && root.settings.encoding === modelData.value
                                onTriggered: root.settings.chooseEncoding(modelData.value, root.model)
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
            Row {
                spacing: 14
                width: parent.width
                SubtitleRowLabel { id: colourLabel; width: styleRows.labelWidth; text: qsTr("颜色") }
                // Swatches that do not fit beside a wider label go on to a second line.
                Flow {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - styleRows.labelWidth - parent.spacing
                    spacing: 14
                    Repeater {
                        model: PlayerViewRules.swatches()
                        // qmllint disable unqualified
                        delegate: AbstractButton {
                            id: swatch
                            required property int modelData
                            required property int index
                            readonly property bool selected: root.settings !== null && root.settings.colorHex === modelData
                            objectName: "swatch" + index
                            width: 24; height: 24
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("颜色") + " " + (index + 1)
                            onClicked: root.settings.colorHex = modelData
                            background: Rectangle {
                                radius: 12
                                color: PlayerViewRules.swatchColor(swatch.modelData)
                                border.width: swatch.selected ? 2.5 : 1
                                border.color: swatch.selected ? Colors.accent : Qt.rgba(1, 1, 1, 0.2)
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }
        }
    }
}

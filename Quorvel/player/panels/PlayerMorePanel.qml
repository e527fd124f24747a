import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PlayerMorePanel`: the more panel beside the picture, 360 points wide: the header with the
// keyboard-help button, the playing file's actions and rows (while a file plays), and the
// picture and sound tabs. Its sheets (labels, remark, share) are light whatever the player's
// look; confirmations use the window's alert. `closeWindow` asks the window to close.
Item {
    id: root

    required property VideoPlayerModel model
    readonly property alias panel: panel
    signal closeWindow()

    implicitWidth: 360
    implicitHeight: 720
    width: 360

    PlayerMorePanelState {
        id: panel
        model: root.model
        host: root
        onCloseWindowRequested: root.closeWindow()
    }
    Component.onCompleted: panel.appeared()

    component Divider: Rectangle { height: 1; color: Qt.rgba(1, 1, 1, 0.1) }
    // qmllint disable deferred-property-id
    component OptionChip: AbstractButton {
        id: chipButton
        required property string title
        required property bool selected
        property real shrink: 0.95
        property bool arrow: false
        // The width its label needs at the smallest size it may shrink to: a row of chips gives
        // each the same share while every label fits that, and puts fewer on a line otherwise.
        readonly property real neededWidth: Math.ceil(chipMetrics.advanceWidth * chipButton.shrink)
                                            + (chipButton.arrow ? chipArrow.width + 1 : 0) + leftPadding + rightPadding + 2
        focusPolicy: Qt.StrongFocus
        leftPadding: 2; rightPadding: 2; topPadding: 6; bottomPadding: 6
        Accessible.role: Accessible.Button
        Accessible.name: chipButton.title
        background: Rectangle {
            radius: 6
            color: chipButton.selected ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.12) : Qt.rgba(1, 1, 1, 0.08)
            border.width: chipButton.selected ? 1 : 0
            border.color: Colors.accent
            // Just outside the chip, so a selected chip's outline does not hide it.
            FocusFrame { anchors.margins: -2; radius: 8; shown: chipButton.visualFocus }
        }
        contentItem: Row {
            spacing: 1
            Text {
                id: chipText
                width: chipButton.availableWidth - (chipArrow.visible ? chipArrow.width + 1 : 0)
                text: chipButton.title
                horizontalAlignment: chipArrow.visible ? Text.AlignRight : Text.AlignHCenter
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: chipText.font.pointSize * chipButton.shrink
                color: chipButton.selected ? Colors.accentTextOnDark : Qt.rgba(1, 1, 1, 0.8)
                font.weight: chipButton.selected ? Font.Medium : Font.Normal
                FontScaled.size: 12
            }
            TextMetrics {
                id: chipMetrics
                font.family: chipText.font.family
                font.pointSize: chipText.font.pointSize
                font.weight: Font.Medium
                text: chipButton.title
            }
            ClientIcon {
                id: chipArrow
                visible: chipButton.arrow
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_arrow_down"
                size: 9
                color: chipText.color
            }
        }
    }
    // qmllint enable deferred-property-id
    component ChipRow: Grid {
        id: chipRow
        required property var chips
        // The chips shown: `count` of them from `first` (all by default).
        property int first: 0
        property int count: chipRow.chips.length
        property real chipsWidth: 0
        signal chosen(int index)
        spacing: 4
        // All on one line while every label fits its share; else as many as the widest label
        // allows, on more lines.
        columns: Math.max(1, Math.min(chipRow.count, Math.floor((chipRow.chipsWidth + 4) / (chipRepeater.widest + 4))))
        Repeater {
            id: chipRepeater
            readonly property real widest: {
                let widest = 0
                for (let i = 0; i < chipRepeater.count; ++i)
                    widest = Math.max(widest, chipRepeater.itemAt(i) ? chipRepeater.itemAt(i).neededWidth : 0)
                return widest
            }
            model: chipRow.count
            // qmllint disable unqualified
            delegate: OptionChip {
                required property int index
                readonly property var chip: chipRow.chips[chipRow.first + index]
                objectName: "chip_" + chip.title
                width: (chipRow.chipsWidth - (chipRow.columns - 1) * 4) / chipRow.columns
                title: chip.title
                selected: chip.selected
                onClicked: chipRow.chosen(chipRow.first + index)
            }
            // qmllint enable unqualified
        }
    }
    component OptionLabel: Text { color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 12 }
    // A small text button ("重置", "HDR特调"). Its 11-point text keeps 4.5:1 against the panel
    // over a light picture too: the accent lightened, and a light grey while it has nothing to do.
    component SmallButton: AbstractButton {
        id: small
        required property string title
        property color tint: Qt.tint(Colors.accent, Qt.rgba(1, 1, 1, 0.55))
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: small.title
        background: Rectangle { color: "transparent"; border.width: small.visualFocus ? 1 : 0; border.color: Colors.white }
        contentItem: Text {
            text: small.title
            color: small.enabled ? small.tint : Qt.rgba(1, 1, 1, 0.5)
            FontScaled.size: 11
        }
    }
    // qmllint disable deferred-property-id
    component InfoRow: AbstractButton {
        id: info
        required property string label
        required property string value
        property bool arrow: true
        // The labels' frame, 36 wide or as wide as the longest label of the rows.
        property real labelWidth: 36
        width: parent ? parent.width : 360
        height: 44
        focusPolicy: info.arrow ? Qt.StrongFocus : Qt.NoFocus
        enabled: info.arrow
        Accessible.role: info.arrow ? Accessible.Button : Accessible.StaticText
        Accessible.name: info.label + " " + info.value
        background: Rectangle { color: info.pressed ? Qt.rgba(1, 1, 1, 0.08) : info.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"; border.width: info.visualFocus ? 1 : 0; border.color: Colors.white }
        hoverEnabled: true
        contentItem: Item {
            Text { id: infoLabel; x: 16; width: info.labelWidth; anchors.verticalCenter: parent.verticalCenter; text: info.label; color: Qt.rgba(1, 1, 1, 0.7); FontScaled.size: 13 }
            Text {
                objectName: "infoValue"
                anchors.left: infoLabel.right; anchors.leftMargin: 12
                anchors.right: infoArrow.left; anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: info.value
                elide: Text.ElideMiddle
                color: Qt.rgba(1, 1, 1, 0.85)
                FontScaled.size: 13
            }
            ClientIcon { id: infoArrow; visible: info.arrow; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; asset: "client_arrow_right"; size: 10; color: Qt.rgba(1, 1, 1, 0.35) }
        }
    }
    // qmllint enable deferred-property-id

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: body
            width: root.width

            // Header.
            Item {
                width: parent.width
                height: 12 + Math.max(moreTitle.implicitHeight, shortcutButton.implicitHeight) + 8
                Text {
                    id: moreTitle
                    x: 16; anchors.verticalCenter: shortcutButton.verticalCenter
                    text: qsTr("更多")
                    color: Qt.rgba(1, 1, 1, 0.5)
                    font.weight: Font.DemiBold
                    FontScaled.size: 12
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AbstractButton {
                    id: shortcutButton
                    objectName: "moreShortcutButton"
                    anchors.right: parent.right; anchors.rightMargin: 16
                    y: 12
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("键盘快捷键")
                    onClicked: panel.showShortcuts()
                    background: Rectangle { color: "transparent"; border.width: shortcutButton.visualFocus ? 1 : 0; border.color: Colors.white }
                    contentItem: Row {
                        spacing: 4
                        ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_ask"; size: 15; color: Qt.rgba(1, 1, 1, 0.55) }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("快捷键"); color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 12 }
                    }
                    AppHelp { text: qsTr("键盘快捷键") }
                }
            }

            // The playing file.
            Column {
                objectName: "moreFileSection"
                visible: panel.hasFile
                width: parent.width
                Grid {
                    objectName: "moreActionGrid"
                    x: 12
                    width: parent.width - 24
                    columns: 4
                    columnSpacing: 4
                    rowSpacing: 6
                    Repeater {
                        model: panel.cells
                        // qmllint disable deferred-property-id unqualified
                        delegate: AbstractButton {
                            id: cellButton
                            required property var modelData
                            readonly property color tint: modelData.tint === "amber" ? Colors.warning
                                                        : modelData.tint === "red" ? Colors.playerDeleteRed : Qt.rgba(1, 1, 1, 0.85)
                            objectName: "moreCell_" + modelData.key
                            width: (root.width - 24 - 12) / 4
                            // Taller when its title takes two lines at a larger text size.
                            height: Math.max(58, cellColumn.implicitHeight + 8)
                            hoverEnabled: true
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.title
                            onClicked: panel.triggerCell(modelData.key)
                            background: Rectangle {
                                radius: 8
                                color: cellButton.pressed ? Qt.rgba(1, 1, 1, 0.12) : cellButton.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                                border.width: cellButton.visualFocus ? 1 : 0
                                border.color: Colors.white
                            }
                            contentItem: Item {
                              Column {
                                id: cellColumn
                                anchors.centerIn: parent
                                width: parent.width
                                spacing: 6
                                Item {
                                    width: cellButton.width; height: 20
                                    ClientIcon { objectName: "moreCellIcon"; anchors.centerIn: parent; asset: cellButton.modelData.asset; size: 19; color: cellButton.tint }
                                }
                                Text {
                                    objectName: "moreCellTitle"
                                    width: cellButton.width
                                    horizontalAlignment: Text.AlignHCenter
                                    // A longer title (English) wraps between its words.
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    text: cellButton.modelData.title
                                    color: cellButton.tint
                                    FontScaled.size: 11
                                }
                              }
                            }
                        }
                        // qmllint enable deferred-property-id unqualified
                    }
                }
                Item { width: 1; height: 14 }
                Divider { width: parent.width }
                Item { width: 1; height: 4 }
                // The rows' labels share one frame: 36 wide, or the longest label's width where a
                // language or the text size needs more.
                Item {
                    id: infoLabelMeasure
                    visible: false
                    readonly property real widest: Math.max(36, locationMeasure.implicitWidth, labelsMeasure.implicitWidth, remarkMeasure.implicitWidth)
                    Text { id: locationMeasure; text: qsTr("位置"); FontScaled.size: 13 }
                    Text { id: labelsMeasure; text: panel.libraryMode ? "" : qsTr("标签"); FontScaled.size: 13 }
                    Text { id: remarkMeasure; text: panel.libraryMode ? "" : qsTr("备注"); FontScaled.size: 13 }
                }
                InfoRow {
                    objectName: "moreLocationRow"
                    labelWidth: infoLabelMeasure.widest
                    label: qsTr("位置")
                    value: panel.locationText
                    arrow: panel.locationOpens
                    onClicked: panel.openLocation()
                }
                Rectangle { visible: !panel.libraryMode; x: 16; width: parent.width - 16; height: 1; color: Qt.rgba(1, 1, 1, 0.06) }
                InfoRow {
                    objectName: "moreLabelsRow"
                    visible: !panel.libraryMode
                    labelWidth: infoLabelMeasure.widest
                    label: qsTr("标签")
                    value: panel.labelsText
                    onClicked: panel.openLabels()
                }
                Rectangle { visible: !panel.libraryMode; x: 16; width: parent.width - 16; height: 1; color: Qt.rgba(1, 1, 1, 0.06) }
                InfoRow {
                    objectName: "moreRemarkRow"
                    visible: !panel.libraryMode
                    labelWidth: infoLabelMeasure.widest
                    label: qsTr("备注")
                    value: panel.remarkText
                    onClicked: panel.openRemarkEditor()
                }
                Item { width: 1; height: 4 }
                Divider { width: parent.width }
                Item { width: 1; height: 4 }
            }

            // Tabs.
            Row {
                objectName: "moreTabs"
                width: parent.width
                topPadding: 4
                Repeater {
                    model: [{ key: "video", title: qsTr("画面") }, { key: "audio", title: qsTr("声音") }]
                    // qmllint disable unqualified
                    delegate: PlainTabButton {
                        id: tabButton
                        required property var modelData
                        readonly property bool selected: panel.tab === modelData.key
                        objectName: "moreTab_" + modelData.key
                        width: root.width / 2
                        topPadding: 8
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.title
                        onClicked: panel.tab = modelData.key
                        background: Rectangle { color: "transparent"; border.width: tabButton.visualFocus ? 1 : 0; border.color: Colors.white }
                        contentItem: Column {
                            spacing: 6
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tabButton.modelData.title
                                color: Qt.rgba(1, 1, 1, tabButton.selected ? 1 : 0.55)
                                font.weight: tabButton.selected ? Font.DemiBold : Font.Normal
                                FontScaled.size: 13
                            }
                            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 24; height: 2; color: tabButton.selected ? Colors.accent : "transparent" }
                        }
                    }
                    // qmllint enable unqualified
                }
            }

            // Picture tab.
            Column {
                id: videoTab
                objectName: "moreVideoTab"
                visible: panel.tab === "video"
                width: parent.width
                // The labels' column is as wide as its longest label (a language's or text size's),
                // the chips and sliders share what is left.
                readonly property real labelWidth: Math.max(44, modeLabel.implicitWidth, aspectLabel.implicitWidth, rotationLabel.implicitWidth)
                readonly property real colorLabelWidth: {
                    let widest = 52
                    for (let i = 0; i < colorLabelMeasure.count; ++i) {
                        if (colorLabelMeasure.itemAt(i))
                            widest = Math.max(widest, colorLabelMeasure.itemAt(i).implicitWidth)
                    }
                    return widest
                }
                Item {
                    visible: false
                    Repeater {
                        id: colorLabelMeasure
                        model: panel.colorRows
                        OptionLabel { required property var modelData; text: modelData.label }
                    }
                }
                Row {
                    x: 16; topPadding: 8; bottomPadding: 8; spacing: 6
                    OptionLabel { id: modeLabel; width: videoTab.labelWidth; anchors.verticalCenter: parent.verticalCenter; text: qsTr("模式:") }
                    ChipRow { chips: panel.playModeChips; chipsWidth: root.width - 32 - 6 - videoTab.labelWidth; onChosen: (i) => panel.choosePlayMode(i) }
                }
                Row {
                    x: 16; topPadding: 8; bottomPadding: 8; spacing: 6
                    OptionLabel { id: aspectLabel; width: videoTab.labelWidth; topPadding: 6; text: qsTr("宽高比:") }
                    Column {
                        spacing: 4
                        ChipRow { chips: panel.aspectChips; count: 4; chipsWidth: root.width - 32 - 6 - videoTab.labelWidth; onChosen: (i) => panel.chooseAspect(i) }
                        ChipRow { chips: panel.aspectChips; first: 4; count: 4; chipsWidth: root.width - 32 - 6 - videoTab.labelWidth; onChosen: (i) => panel.chooseAspect(i) }
                    }
                }
                Row {
                    x: 16; topPadding: 8; bottomPadding: 8; spacing: 6
                    OptionLabel { id: rotationLabel; width: videoTab.labelWidth; anchors.verticalCenter: parent.verticalCenter; text: qsTr("旋转:") }
                    ChipRow { chips: panel.rotationChips; chipsWidth: root.width - 32 - 6 - videoTab.labelWidth; onChosen: (i) => panel.chooseRotation(i) }
                }
                Item {
                    width: parent.width
                    height: 20 + progressSwitch.implicitHeight
                    Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: qsTr("底部进度条"); color: Qt.rgba(1, 1, 1, 0.85); FontScaled.size: 13 }
                    SwitchToggle {
                        id: progressSwitch
                        objectName: "bottomProgressSwitch"
                        anchors.right: parent.right; anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        on: panel.bottomProgressOn
                        name: qsTr("底部进度条")
                        onFlipped: panel.bottomProgressOn = !panel.bottomProgressOn
                    }
                }
                Item { width: 1; height: 4 }
                Divider { width: parent.width }
                Item { width: 1; height: 4 }
                Item {
                    width: parent.width
                    height: 16 + eqTitle.implicitHeight
                    Text { id: eqTitle; x: 16; anchors.verticalCenter: parent.verticalCenter; text: qsTr("色彩均衡器"); color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 12 }
                    Row {
                        anchors.right: parent.right; anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        SmallButton {
                            objectName: "colorResetAll"
                            title: qsTr("恢复默认")
                            enabled: !panel.colorAtDefaults
                            tint: Qt.rgba(1, 1, 1, 0.8)
                            onClicked: panel.resetColors()
                        }
                        SmallButton { objectName: "colorHDR"; title: qsTr("HDR特调"); onClicked: panel.applyHDRPreset() }
                    }
                }
                Repeater {
                    model: panel.colorRows
                    // qmllint disable unqualified
                    delegate: Row {
                        id: colorRow
                        required property var modelData
                        required property int index
                        objectName: "colorRow" + index
                        x: 16; topPadding: 6; bottomPadding: 6; spacing: 8
                        OptionLabel { width: videoTab.colorLabelWidth; anchors.verticalCenter: parent.verticalCenter; text: colorRow.modelData.label }
                        PanelSlider {
                            objectName: "colorSlider" + colorRow.index
                            anchors.verticalCenter: parent.verticalCenter
                            width: root.width - 32 - videoTab.colorLabelWidth - 30 - 40 - 24
                            from: -100; to: 100
                            value: colorRow.modelData.value
                            Accessible.name: colorRow.modelData.label
                            onMoved: panel.setColorValue(colorRow.index, value)
                        }
                        Text { objectName: "colorValue" + colorRow.index; width: 30; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: colorRow.modelData.value; color: Qt.rgba(1, 1, 1, 0.75); font.family: "monospace"; FontScaled.size: 11 }
                        SmallButton {
                            objectName: "colorReset" + colorRow.index
                            anchors.verticalCenter: parent.verticalCenter
                            title: qsTr("重置")
                            enabled: colorRow.modelData.value !== 0
                            onClicked: panel.setColorValue(colorRow.index, 0)
                        }
                    }
                    // qmllint enable unqualified
                }
                Item { width: 1; height: 4 }
                Divider { width: parent.width }
                Item { width: 1; height: 4 }
                // The two skip labels share one frame: 64 wide, or the longer label's width.
                Item {
                    id: skipLabelMeasure
                    visible: false
                    readonly property real widest: Math.max(64, introMeasure.implicitWidth, outroMeasure.implicitWidth)
                    OptionLabel { id: introMeasure; text: qsTr("跳过片头:") }
                    OptionLabel { id: outroMeasure; text: qsTr("跳过片尾:") }
                }
                Repeater {
                    model: [{ outro: false, label: qsTr("跳过片头:"), value: root.model.skips.skipIntroSeconds },
                            { outro: true, label: qsTr("跳过片尾:"), value: root.model.skips.skipOutroSeconds }]
                    // qmllint disable unqualified
                    delegate: Row {
                        id: skipRow
                        required property var modelData
                        objectName: modelData.outro ? "skipOutroRow" : "skipIntroRow"
                        x: 16; topPadding: 8; bottomPadding: 8; spacing: 12
                        OptionLabel { width: skipLabelMeasure.widest; anchors.verticalCenter: parent.verticalCenter; text: skipRow.modelData.label }
                        AbstractButton {
                            objectName: "skipMinus"
                            anchors.verticalCenter: parent.verticalCenter
                            enabled: skipRow.modelData.value > 0
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: skipRow.modelData.label + " -5"
                            onClicked: panel.stepSkip(skipRow.modelData.outro, false)
                            background: FocusFrame { radius: height / 2 }
                            contentItem: SystemSymbol { name: "minus.circle"; size: AppFontScale.scaledSize(15, AppFontScale.level); color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, skipRow.modelData.value > 0 ? 1 : 0.35) }
                        }
                        TextField {
                            objectName: "skipField"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 44
                            topPadding: 3; bottomPadding: 3
                            text: skipRow.modelData.value
                            placeholderText: "0"
                            horizontalAlignment: Text.AlignHCenter
                            color: Qt.rgba(1, 1, 1, 0.9)
                            font.family: "monospace"
                            FontScaled.size: 12
                            Accessible.name: skipRow.modelData.label
                            validator: IntValidator {}
                            background: Rectangle { radius: 5; color: Qt.rgba(1, 1, 1, 0.08) }
                            onEditingFinished: panel.commitSkip(skipRow.modelData.outro, Number(text))
                        }
                        OptionLabel { anchors.verticalCenter: parent.verticalCenter; text: qsTr("秒") }
                        AbstractButton {
                            objectName: "skipPlus"
                            anchors.verticalCenter: parent.verticalCenter
                            enabled: skipRow.modelData.value < 600
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: skipRow.modelData.label + " +5"
                            onClicked: panel.stepSkip(skipRow.modelData.outro, true)
                            background: FocusFrame { radius: height / 2 }
                            contentItem: SystemSymbol { name: "plus.circle"; size: AppFontScale.scaledSize(15, AppFontScale.level); color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, skipRow.modelData.value < 600 ? 1 : 0.35) }
                        }
                    }
                    // qmllint enable unqualified
                }
            }

            // Sound tab.
            Column {
                objectName: "moreAudioTab"
                visible: panel.tab === "audio"
                width: parent.width
                Row {
                    x: 16; topPadding: 10; bottomPadding: 10; spacing: 8
                    OptionLabel { width: 52; anchors.verticalCenter: parent.verticalCenter; text: qsTr("增益:") }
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
                    SmallButton { objectName: "gainReset"; anchors.verticalCenter: parent.verticalCenter; title: qsTr("重置"); enabled: root.model.sound.audioGain !== 1; onClicked: root.model.sound.audioGain = 1 }
                }
                Item {
                  width: delayRow.width
                  height: delayRow.height
                  AppHelp { text: panel.delayAvailable ? qsTr("正值=声音延后，负值=声音提前") : qsTr("原生引擎（转码流/MP4）暂不支持音频延迟") }
                  Row {
                    id: delayRow
                    objectName: "delayRow"
                    x: 16; topPadding: 10; bottomPadding: 10; spacing: 8
                    enabled: panel.delayAvailable
                    opacity: panel.delayAvailable ? 1 : 0.35
                    OptionLabel { width: 52; anchors.verticalCenter: parent.verticalCenter; text: qsTr("延迟:") }
                    PanelSlider {
                        objectName: "delaySlider"
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.width - 32 - 52 - 40 - 30 - 40 - 32
                        from: -5; to: 5
                        value: root.model.sound.audioDelay
                        Accessible.name: qsTr("延迟:")
                        onMoved: panel.commitDelay(value)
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
                        onEditingFinished: { const n = Number.fromLocaleString(Qt.locale(), text); if (!isNaN(n)) panel.commitDelay(n); text = Qt.binding(() => PlayerViewRules.delayText(root.model.sound.audioDelay)) }
                    }
                    OptionLabel { anchors.verticalCenter: parent.verticalCenter; text: qsTr("秒") }
                    SmallButton { objectName: "delayReset"; anchors.verticalCenter: parent.verticalCenter; title: qsTr("重置"); enabled: root.model.sound.audioDelay !== 0; onClicked: root.model.sound.audioDelay = 0 }
                  }
                }
                Row {
                    x: 16; topPadding: 8; bottomPadding: 8; spacing: 6
                    OptionLabel { id: equalizerLabel; width: Math.max(44, implicitWidth); anchors.verticalCenter: parent.verticalCenter; text: qsTr("均衡器:") }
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
                            model: panel.quickPresets
                            // qmllint disable unqualified
                            delegate: OptionChip {
                                required property var modelData
                                objectName: "preset_" + modelData.raw
                                width: presetRow.chipWidth
                                shrink: 0.8
                                title: modelData.title
                                selected: modelData.selected
                                onClicked: panel.choosePreset(modelData.raw)
                            }
                            // qmllint enable unqualified
                        }
                        OptionChip {
                            id: moreChip
                            objectName: "presetMore"
                            width: presetRow.chipWidth
                            shrink: 0.8
                            title: qsTr("更多")
                            arrow: true
                            selected: panel.menuPresetSelected
                            onClicked: presetMenu.open()
                            Menu {
                                id: presetMenu
                                objectName: "presetMenu"
                                y: moreChip.height
                                Instantiator {
                                    model: panel.menuPresets
                                    onObjectAdded: (index, object) => presetMenu.insertItem(index, object)
                                onObjectRemoved: (index, object) => presetMenu.removeItem(object)
                                // qmllint disable unqualified
                                delegate: MenuItem {
                                        required property var modelData
                                        text: modelData.title
                                        checkable: true
                                        checked: modelData.selected
                                        onTriggered: panel.choosePreset(modelData.raw)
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
                                    model: panel.bandFrequencies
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
            Item { width: 1; height: 16 }
        }
    }

    // Sheets, light whatever the player's look.
    LabelDialogView {
        parent: root.Window.window ? root.Window.window.contentItem : root
        dialog: panel.labelDialog
        onClosed_: panel.closeLabelDialog()
    }
    FileItemsSheet {
        objectName: "moreShareSheet"
        title: qsTr("分享")
        open_: panel.showShare
        detail: panel.shareItemName
        onClosed_: panel.closeShare()
    }
    Popup {
        id: remark
        objectName: "moreRemarkEditor"
        parent: root.Window.window ? root.Window.window.contentItem : root
        anchors.centerIn: parent
        width: Math.min(760, parent ? parent.width : 760)
        height: Math.min(640, parent ? parent.height : 640)
        modal: true
        dim: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        visible: panel.showRemarkEditor
        onOpened: { remarkText.text = panel.remarkInitialText; remarkText.forceActiveFocus() }
        onClosed: panel.closeRemarkEditor()
        background: Rectangle { radius: 12; color: Colors.surface; border.width: 1; border.color: Colors.outline }
        contentItem: Column { // qmllint disable deferred-property-id
            spacing: 12
            padding: 20
            Text { text: "编辑备注"; color: Colors.textPrimary; font.weight: Font.DemiBold; FontScaled.size: 16; Accessible.role: Accessible.Heading; Accessible.name: text }
            ScrollView {
                width: remark.width - 40
                height: remark.height - 40 - 12 * 2 - 60
                TextArea {
                    id: remarkText
                    objectName: "moreRemarkText"
                    wrapMode: TextArea.Wrap
                    placeholderText: "输入备注内容…"
                    color: Colors.textPrimary
                    FontScaled.size: 13
                    Accessible.role: Accessible.EditableText
                    Accessible.name: "编辑备注"
                    background: Rectangle { radius: 6; color: Colors.cardBackground; border.width: 1; border.color: Colors.outline }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 20
                spacing: 8
                PCModalButton { objectName: "moreRemarkCancel"; title: qsTr("取消"); onClicked: panel.closeRemarkEditor() }
                PCModalButton { objectName: "moreRemarkSave"; title: qsTr("保存"); primary: true; onClicked: panel.saveRemark(remarkText.text) }
            }
        }
    }
}

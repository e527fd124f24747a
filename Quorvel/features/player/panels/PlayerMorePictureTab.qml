import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The more panel's picture tab.
Column {
    id: root

    required property VideoPlayerModel model
    required property PlayerMorePanelState panel

    objectName: "moreVideoTab"
    visible: root.panel.tab === "video"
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
            model: root.panel.colorRows
            PlayerMoreOptionLabel { required property var modelData; text: modelData.label }
        }
    }
    Row {
        x: 16; topPadding: 8; bottomPadding: 8; spacing: 6
        PlayerMoreOptionLabel { id: modeLabel; width: root.labelWidth; anchors.verticalCenter: parent.verticalCenter; text: qsTr("模式:") }
        PlayerMoreChipRow { chips: root.panel.playModeChips; chipsWidth: root.width - 32 - 6 - root.labelWidth; onChosen: (i) => root.panel.choosePlayMode(i) }
    }
    Row {
        x: 16; topPadding: 8; bottomPadding: 8; spacing: 6
        PlayerMoreOptionLabel { id: aspectLabel; width: root.labelWidth; topPadding: 6; text: qsTr("宽高比:") }
        Column {
            spacing: 4
            PlayerMoreChipRow { chips: root.panel.aspectChips; count: 4; chipsWidth: root.width - 32 - 6 - root.labelWidth; onChosen: (i) => root.panel.chooseAspect(i) }
            PlayerMoreChipRow { chips: root.panel.aspectChips; first: 4; count: 4; chipsWidth: root.width - 32 - 6 - root.labelWidth; onChosen: (i) => root.panel.chooseAspect(i) }
        }
    }
    Row {
        x: 16; topPadding: 8; bottomPadding: 8; spacing: 6
        PlayerMoreOptionLabel { id: rotationLabel; width: root.labelWidth; anchors.verticalCenter: parent.verticalCenter; text: qsTr("旋转:") }
        PlayerMoreChipRow { chips: root.panel.rotationChips; chipsWidth: root.width - 32 - 6 - root.labelWidth; onChosen: (i) => root.panel.chooseRotation(i) }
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
            on: root.panel.bottomProgressOn
            name: qsTr("底部进度条")
            onFlipped: root.panel.bottomProgressOn = !root.panel.bottomProgressOn
        }
    }
    Item { width: 1; height: 4 }
    PlayerMoreDivider { width: parent.width }
    Item { width: 1; height: 4 }
    Item {
        width: parent.width
        height: 16 + eqTitle.implicitHeight
        Text { id: eqTitle; x: 16; anchors.verticalCenter: parent.verticalCenter; text: qsTr("色彩均衡器"); color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 12 }
        Row {
            anchors.right: parent.right; anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            PlayerMoreSmallButton {
                objectName: "colorResetAll"
                title: qsTr("恢复默认")
                enabled: !root.panel.colorAtDefaults
                tint: Qt.rgba(1, 1, 1, 0.8)
                onClicked: root.panel.resetColors()
            }
            PlayerMoreSmallButton { objectName: "colorHDR"; title: qsTr("HDR特调"); onClicked: root.panel.applyHDRPreset() }
        }
    }
    Repeater {
        model: root.panel.colorRows
        // qmllint disable unqualified
        delegate: Row {
            id: colorRow
            required property var modelData
            required property int index
            objectName: "colorRow" + index
            x: 16; topPadding: 6; bottomPadding: 6; spacing: 8
            PlayerMoreOptionLabel { width: root.colorLabelWidth; anchors.verticalCenter: parent.verticalCenter; text: colorRow.modelData.label }
            PanelSlider {
                objectName: "colorSlider" + colorRow.index
                anchors.verticalCenter: parent.verticalCenter
                width: root.width - 32 - root.colorLabelWidth - 30 - 40 - 24
                from: -100; to: 100
                value: colorRow.modelData.value
                Accessible.name: colorRow.modelData.label
                onMoved: root.panel.setColorValue(colorRow.index, value)
            }
            Text { objectName: "colorValue" + colorRow.index; width: 30; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: colorRow.modelData.value; color: Qt.rgba(1, 1, 1, 0.75); font.family: "monospace"; FontScaled.size: 11 }
            PlayerMoreSmallButton {
                objectName: "colorReset" + colorRow.index
                anchors.verticalCenter: parent.verticalCenter
                title: qsTr("重置")
                enabled: colorRow.modelData.value !== 0
                onClicked: root.panel.setColorValue(colorRow.index, 0)
            }
        }
        // qmllint enable unqualified
    }
    Item { width: 1; height: 4 }
    PlayerMoreDivider { width: parent.width }
    Item { width: 1; height: 4 }
    // The two skip labels share one frame: 64 wide, or the longer label's width.
    Item {
        id: skipLabelMeasure
        visible: false
        readonly property real widest: Math.max(64, introMeasure.implicitWidth, outroMeasure.implicitWidth)
        PlayerMoreOptionLabel { id: introMeasure; text: qsTr("跳过片头:") }
        PlayerMoreOptionLabel { id: outroMeasure; text: qsTr("跳过片尾:") }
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
            PlayerMoreOptionLabel { width: skipLabelMeasure.widest; anchors.verticalCenter: parent.verticalCenter; text: skipRow.modelData.label }
            AbstractButton {
                objectName: "skipMinus"
                anchors.verticalCenter: parent.verticalCenter
                enabled: skipRow.modelData.value > 0
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: skipRow.modelData.label + " -5"
                onClicked: root.panel.stepSkip(skipRow.modelData.outro, false)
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
                onEditingFinished: root.panel.commitSkip(skipRow.modelData.outro, Number(text))
            }
            PlayerMoreOptionLabel { anchors.verticalCenter: parent.verticalCenter; text: qsTr("秒") }
            AbstractButton {
                objectName: "skipPlus"
                anchors.verticalCenter: parent.verticalCenter
                enabled: skipRow.modelData.value < 600
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: skipRow.modelData.label + " +5"
                onClicked: root.panel.stepSkip(skipRow.modelData.outro, true)
                background: FocusFrame { radius: height / 2 }
                contentItem: SystemSymbol { name: "plus.circle"; size: AppFontScale.scaledSize(15, AppFontScale.level); color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, skipRow.modelData.value < 600 ? 1 : 0.35) }
            }
        }
        // qmllint enable unqualified
    }
}

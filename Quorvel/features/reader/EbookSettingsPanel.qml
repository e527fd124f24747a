import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The reading settings: a title bar with the close button over a scrolling column of sections
// (text size, font, script, line spacing, margins, theme, columns, page mode, brightness, a
// preview) and the reset button. Every control shows a setting of the panel model and writes it
// back; the panel keeps nothing of its own.
Item {
    id: root

    required property EbookSettingsPanelModel panel

    // A titled section, padded 16, with a divider over its bottom edge.
    component Section: Item {
        id: section

        property string title
        default property alias content: sectionColumn.data

        width: parent ? parent.width : 0
        implicitHeight: sectionColumn.implicitHeight + 32

        Column {
            id: sectionColumn

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Text {
                text: qsTranslate("EbookSettingsPanel", section.title)
                color: Colors.textSecondaryReadable
                font.weight: Font.Medium
                FontScaled.size: 13
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Colors.divider
        }
    }

    // One chip per option of a setting, sharing the row's width.
    component ChipRow: Row {
        id: chipRow

        required property string setting
        required property var options
        required property string current

        width: parent ? parent.width : 0
        spacing: 8

        Repeater {
            model: chipRow.options

            // qmllint disable deferred-property-id unqualified
            PlainRadioRow {
                id: chip

                required property var modelData
                readonly property bool selected: modelData.value === chipRow.current

                objectName: "settingsChip-" + chipRow.setting + "-" + modelData.value
                width: (chipRow.width - chipRow.spacing * (chipRow.options.length - 1)) / chipRow.options.length
                implicitHeight: chipLabel.implicitHeight + 14
                focusPolicy: Qt.StrongFocus
                checkable: false
                Accessible.role: Accessible.RadioButton
                Accessible.checkable: true
                checked: selected
                Accessible.checked: selected
                Accessible.name: modelData.label
                background: Rectangle {
                    radius: 6
                    color: chip.selected ? Colors.accentFill : "transparent"
                    border.width: chip.visualFocus ? 2 : 1
                    border.color: chip.visualFocus ? Colors.accentHover : (chip.selected ? "transparent" : Colors.border)
                }
                contentItem: Item {
                    Row {
                        id: chipLabel

                        anchors.centerIn: parent
                        spacing: 4

                        ClientIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: chip.modelData.icon !== ""
                            asset: chip.modelData.icon !== "" ? chip.modelData.icon : "client_close"
                            size: 14
                            color: chipText.color
                        }
                        // A name wider than its chip (English, a larger text size) wraps
                        // between its words and the chip grows.
                        Text {
                            id: chipText

                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, chip.width - 12 - (chip.modelData.icon !== "" ? 18 : 0))
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: chip.modelData.label
                            color: chip.selected ? Colors.white : Colors.textSecondaryReadable
                            FontScaled.size: 13
                        }
                    }
                }
                onClicked: root.panel.choose(chipRow.setting, modelData.value)
            }
            // qmllint enable deferred-property-id unqualified
        }
    }

    component Note: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        color: Colors.textTertiaryReadable
        FontScaled.size: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component SizeButton: AbstractButton {
        id: sizeButton

        property string label

        width: 32
        height: 32
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        background: Rectangle {
            radius: width / 2
            color: "transparent"
            border.width: sizeButton.visualFocus ? 2 : 1
            border.color: Colors.accent
        }
        contentItem: Text {
            text: sizeButton.label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Colors.accentText
            font.weight: Font.DemiBold
            FontScaled.size: 14
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Colors.windowBackground
    }
    Item {
        id: titleBar

        width: parent.width
        height: Math.max(titleText.implicitHeight, 24) + 32

        Text {
            id: titleText

            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("阅读设置")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 16
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AbstractButton {
            id: close

            objectName: "readerSettingsPanelClose"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭")
            background: Rectangle {
                radius: 6
                color: close.hovered ? Colors.hoverFill : "transparent"
                border.width: close.visualFocus ? 2 : 0
                border.color: Colors.accent
            }
            contentItem: Item {
                ClientIcon {
                    anchors.centerIn: parent
                    asset: "client_close"
                    size: 16
                    color: Colors.textSecondary
                }
            }
            onClicked: root.panel.close()
        }
    }
    Rectangle {
        id: titleDivider

        anchors.top: titleBar.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }
    // The sections run past the panel (the more so at the larger text sizes): Tab scrolls to
    // what it reaches.
    FocusReveal { flickable: scroller }
    Flickable {
        id: scroller

        objectName: "settingsScroller"
        anchors.top: titleDivider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: sections.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Column {
            id: sections

            width: scroller.width

            Section {
                title: QT_TRANSLATE_NOOP("EbookSettingsPanel", "字号")

                Row {
                    width: parent.width
                    spacing: 12

                    SizeButton {
                        objectName: "settingsFontSmaller"
                        label: "A-"
                        onClicked: root.panel.stepFontSize(false)
                    }
                    Text {
                        objectName: "settingsFontSize"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 2 * 32 - 2 * parent.spacing
                        horizontalAlignment: Text.AlignHCenter
                        text: root.panel.fontSizeText
                        color: Colors.textPrimary
                        font.weight: Font.Medium
                        FontScaled.size: 14
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    SizeButton {
                        objectName: "settingsFontLarger"
                        label: "A+"
                        onClicked: root.panel.stepFontSize(true)
                    }
                }
            }
            Section {
                title: QT_TRANSLATE_NOOP("EbookSettingsPanel", "字体")

                Row {
                    id: tiles

                    width: parent.width
                    spacing: 6

                    Repeater {
                        model: root.panel.fontFamilies

                        // qmllint disable deferred-property-id unqualified
                        PlainRadioRow {
                            id: tile

                            required property var modelData
                            readonly property bool selected: modelData.value === root.panel.fontFamily
                            readonly property color tint: selected ? Colors.accent : Colors.textPrimary

                            objectName: "settingsChip-fontFamily-" + modelData.value
                            width: (tiles.width - tiles.spacing * 4) / 5
                            implicitHeight: tileLabel.implicitHeight + 10
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.RadioButton
                            Accessible.checkable: true
                            checked: selected
                            Accessible.checked: selected
                            Accessible.name: modelData.label
                            background: Rectangle {
                                radius: 6
                                color: tile.selected ? Colors.accentTint : "transparent"
                                border.width: tile.visualFocus ? 2 : 1
                                border.color: tile.selected || tile.visualFocus ? Colors.accent : Colors.border
                            }
                            contentItem: Item {
                                Column {
                                    id: tileLabel

                                    anchors.centerIn: parent
                                    spacing: 1

                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: qsTr("Aa")
                                        color: Colors.readableText(tile.tint, Colors.scheme)
                                        font.family: tile.modelData.font.family
                                        font.bold: tile.modelData.font.bold
                                        font.pixelSize: 15
                                    }
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: tile.modelData.label
                                        color: Colors.readableText(tile.tint, Colors.scheme)
                                        FontScaled.size: 10
                                    }
                                }
                            }
                            onClicked: root.panel.choose("fontFamily", modelData.value)
                        }
                        // qmllint enable deferred-property-id unqualified
                    }
                }
            }
            Section {
                title: QT_TRANSLATE_NOOP("EbookSettingsPanel", "简繁转换")

                Column {
                    width: parent.width
                    spacing: 8

                    ChipRow {
                        setting: "chineseVariant"
                        options: root.panel.chineseVariants
                        current: root.panel.chineseVariant
                    }
                    Note {
                        text: qsTr("「原文」保持书本身的字。转换只改显示，不动原文件，划线与阅读进度不受影响。")
                    }
                }
            }
            Section {
                title: QT_TRANSLATE_NOOP("EbookSettingsPanel", "行间距")

                ChipRow {
                    setting: "lineSpacing"
                    options: root.panel.lineSpacings
                    current: root.panel.lineSpacing
                }
            }
            Section {
                title: QT_TRANSLATE_NOOP("EbookSettingsPanel", "页边距")

                ChipRow {
                    setting: "margin"
                    options: root.panel.margins
                    current: root.panel.margin
                }
            }
            Section {
                title: QT_TRANSLATE_NOOP("EbookSettingsPanel", "阅读主题")

                Row {
                    id: swatches

                    width: parent.width
                    spacing: 12

                    Repeater {
                        model: root.panel.themes

                        // qmllint disable deferred-property-id unqualified
                        PlainRadioRow {
                            id: swatch

                            required property var modelData
                            readonly property bool selected: modelData.value === root.panel.theme

                            objectName: "settingsChip-theme-" + modelData.value
                            width: (swatches.width - swatches.spacing * 4) / 5
                            implicitHeight: swatchLabel.implicitHeight
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.RadioButton
                            Accessible.checkable: true
                            checked: selected
                            Accessible.checked: selected
                            Accessible.name: modelData.label
                            background: Item {}
                            contentItem: Item {
                                Column {
                                    id: swatchLabel

                                    anchors.horizontalCenter: parent.horizontalCenter
                                    spacing: 6

                                    Item {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: 50
                                        height: 50

                                        Rectangle {
                                            objectName: "settingsSwatch-" + swatch.modelData.value
                                            anchors.centerIn: parent
                                            width: 44
                                            height: 44
                                            radius: 22
                                            color: swatch.modelData.paper
                                            border.width: 2
                                            border.color: swatch.modelData.border
                                        }
                                        Rectangle {
                                            anchors.fill: parent
                                            radius: 25
                                            color: "transparent"
                                            visible: swatch.selected || swatch.visualFocus
                                            border.width: 2
                                            border.color: Colors.accent
                                        }
                                        ClientIcon {
                                            anchors.centerIn: parent
                                            visible: swatch.selected
                                            asset: "client_check_circle"
                                            size: 18
                                            color: Colors.accent
                                        }
                                    }
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: swatch.modelData.label
                                        color: Colors.textSecondaryReadable
                                        FontScaled.size: 11
                                    }
                                }
                            }
                            onClicked: root.panel.choose("theme", modelData.value)
                        }
                        // qmllint enable deferred-property-id unqualified
                    }
                }
            }
            Section {
                title: QT_TRANSLATE_NOOP("EbookSettingsPanel", "分栏")

                Column {
                    width: parent.width
                    spacing: 8

                    ChipRow {
                        setting: "columns"
                        options: root.panel.columnOptions
                        current: root.panel.columns
                    }
                    Note {
                        text: qsTr("双栏在宽屏下呈现书本对开效果，窄屏自动回落单栏。")
                    }
                }
            }
            Section {
                title: QT_TRANSLATE_NOOP("EbookSettingsPanel", "翻页方式")

                ChipRow {
                    setting: "pageMode"
                    options: root.panel.pageModes
                    current: root.panel.pageMode
                }
            }
            Section {
                title: QT_TRANSLATE_NOOP("EbookSettingsPanel", "亮度")

                Row {
                    width: parent.width
                    spacing: 12

                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_low_brightness"
                        size: 14
                        color: Colors.textSecondary
                    }
                    Slider {
                        objectName: "settingsBrightness"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 14 - 17 - 2 * parent.spacing
                        from: 50
                        to: 100
                        value: root.panel.brightness
                        Accessible.name: qsTranslate("EbookSettingsPanel", "亮度")
                        onMoved: root.panel.brightness = value
                    }
                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_high_brightness"
                        size: 17
                        color: Colors.textSecondary
                    }
                }
            }
            Section {
                title: QT_TRANSLATE_NOOP("EbookSettingsPanel", "效果预览")

                Rectangle {
                    objectName: "settingsPreview"
                    width: parent.width
                    height: previewText.implicitHeight + 32
                    radius: 8
                    color: root.panel.previewPaperColor
                    border.width: 1
                    border.color: Colors.border

                    FontMetrics {
                        id: previewMetrics

                        font: previewText.font
                    }
                    Text {
                        id: previewText

                        objectName: "settingsPreviewText"
                        x: 16
                        y: 16
                        width: parent.width - 32
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: root.panel.previewText
                        color: root.panel.previewTextColor
                        font.family: root.panel.previewFont.family
                        font.bold: root.panel.previewFont.bold
                        font.pixelSize: Math.max(1, Math.round(root.panel.previewFont.pointSize))
                        lineHeightMode: Text.FixedHeight
                        lineHeight: previewMetrics.height + root.panel.previewLineSpacing
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            Item {
                width: parent.width
                height: reset.height + 32

                AbstractButton {
                    id: reset

                    objectName: "settingsReset"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    height: resetText.implicitHeight + 20
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: resetText.text
                    background: Rectangle {
                        radius: 6
                        color: reset.hovered ? Colors.hoverFill : "transparent"
                        border.width: reset.visualFocus ? 2 : 0
                        border.color: Colors.accent
                    }
                    contentItem: Text { // qmllint disable deferred-property-id
                        id: resetText

                        text: qsTr("恢复默认设置")
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 13
                    }
                    onClicked: root.panel.resetToDefaults()
                }
            }
        }
    }
}

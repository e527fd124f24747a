import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `MediaEditSheet`: the sheet (760 × 660) that edits one entry of a media library over its
// MediaEditSheetState (the library's own) and form model: the header, the card "基本信息" (cover, name, types,
// country or region, release date with its panel, language with its suggestions, people,
// ratings with their value lists, the four extra-information fields with their common values),
// the card "内容详情" (the growing description with its count), the red line of a failed save
// and the footer. Answers true once saved; the close button and "取消" cancel.
Rectangle {
    id: root

    required property MediaEditSheetState sheet
    readonly property MediaEditModel model: root.sheet.model
    // The gradient of the empty cover, top to bottom: the library's own.
    property color coverTop: Colors.listenEditCoverTop
    property color coverBottom: Colors.listenEditCoverBottom

    signal answered(var answer)
    signal cancelled()

    objectName: "mediaEditSheet"
    implicitWidth: 760
    implicitHeight: 660
    width: 760
    height: 660
    color: Colors.surface

    Component.onCompleted: {
        root.sheet.shown()
        titleField.forceActiveFocus()
    }
    Connections {
        target: root.sheet
        function onSaved() { root.answered(true) }
    }

    component FieldLabel: Row {
        id: fieldLabel
        required property string title
        property bool required_: false
        spacing: 2
        Text { text: qsTr(fieldLabel.title); color: Colors.textSecondaryReadable; FontScaled.size: 12; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { visible: fieldLabel.required_; text: "*"; color: Colors.dangerText; FontScaled.size: 12; Accessible.ignored: true }
    }
    component FieldBox: Rectangle {
        radius: 8
        color: Colors.cardBackground
        border.width: 1
        border.color: Colors.border
        implicitHeight: 38
    }
    component AccentIcon: SystemSymbol {
        property real baseSize: 14
        size: AppFontScale.scaledSize(baseSize, AppFontScale.level)
        color: Colors.accent
    }
    component IconButton: AbstractButton {
        id: iconButton
        required property string symbol
        required property string tip
        implicitWidth: 28
        implicitHeight: 28
        Accessible.role: Accessible.Button
        Accessible.name: iconButton.tip
        background: Rectangle { radius: 6; color: "transparent"; border.width: iconButton.visualFocus ? 2 : 0; border.color: Colors.accent }
        contentItem: Item { AccentIcon { anchors.centerIn: parent; name: iconButton.symbol } }
        AppHelp { text: iconButton.tip }
    }
    component SelectButton: AbstractButton {
        id: selectButton
        required property string title
        leftPadding: 10
        rightPadding: 10
        topPadding: 5
        bottomPadding: 5
        Accessible.role: Accessible.Button
        Accessible.name: selectButton.title
        background: Rectangle {
            radius: 6
            color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1)
            border.width: selectButton.visualFocus ? 2 : 0
            border.color: Colors.accent
        }
        contentItem: Row {
            spacing: 4
            AccentIcon { anchors.verticalCenter: parent.verticalCenter; name: "plus"; baseSize: 12 }
            Text { anchors.verticalCenter: parent.verticalCenter; text: selectButton.title; color: Colors.accentText; font.weight: Font.Medium; FontScaled.size: 12 }
        }
    }
    component TagChip: Rectangle {
        id: tagChip
        required property string title
        signal removed()
        radius: 6
        color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1)
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: chipRow.implicitHeight + 10
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 4
            Text { anchors.verticalCenter: parent.verticalCenter; text: tagChip.title; color: Colors.accentText; FontScaled.size: 12; Accessible.role: Accessible.StaticText; Accessible.name: text }
            AbstractButton {
                id: chipRemove
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 14
                implicitHeight: 14
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("移除「%1」").arg(tagChip.title)
                onClicked: tagChip.removed()
                background: Rectangle { radius: 7; color: "transparent"; border.width: chipRemove.visualFocus ? 1 : 0; border.color: Colors.accent }
                contentItem: Item { AccentIcon { anchors.centerIn: parent; name: "xmark"; baseSize: 9 } }
            }
        }
    }
    component OptionChip: AbstractButton {
        id: optionChip
        required property string title
        required property bool chosen
        leftPadding: 12
        rightPadding: 12
        topPadding: 7
        bottomPadding: 7
        Accessible.role: Accessible.Button
        Accessible.name: optionChip.title
        Accessible.checkable: true
        Accessible.checked: optionChip.chosen
        background: Rectangle {
            radius: 6
            color: optionChip.chosen ? Colors.accentFill : Colors.hoverFill
            border.width: optionChip.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            text: optionChip.title
            color: optionChip.chosen ? Colors.white : Colors.textPrimary
            font.weight: optionChip.chosen ? Font.Medium : Font.Normal
            horizontalAlignment: Text.AlignHCenter
            FontScaled.size: 13
        }
    }
    component CardHeader: Row {
        id: cardHeader
        required property string symbol
        required property string title
        spacing: 8
        Rectangle {
            width: 22
            height: 22
            radius: 6
            color: Colors.accent
            SystemSymbol { anchors.centerIn: parent; name: cardHeader.symbol; size: AppFontScale.scaledSize(12, AppFontScale.level); color: Colors.white }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(cardHeader.title)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    component Card: Rectangle {
        default property alias content: cardColumn.data
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.borderSubtle
        implicitHeight: cardColumn.implicitHeight + 36
        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 18
            spacing: 14
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 10

            Text {
                text: qsTr("编辑详情")
                color: Colors.textPrimary
                font.weight: Font.Bold
                FontScaled.size: 17
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.alignment: Qt.AlignBaseline
                text: qsTr("完善信息，方便管理与展示")
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: "mediaEditSaving"
                visible: root.model.isSaving
                running: visible
                implicitWidth: 20
                implicitHeight: 20
                Accessible.name: qsTr("保存中")
            }
            AbstractButton {
                id: closeButton
                objectName: "mediaEditClose"
                implicitWidth: 28
                implicitHeight: 28
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.cancelled()
                background: Rectangle { radius: 14; color: Colors.hoverFill; border.width: closeButton.visualFocus ? 2 : 0; border.color: Colors.accent }
                contentItem: Item {
                    SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: AppFontScale.scaledSize(12, AppFontScale.level); color: Colors.textSecondary }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        // ---- the form
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Colors.windowBackground

            Flickable {
                id: scroller
                objectName: "mediaEditScroll"
                anchors.fill: parent
                clip: true
                contentHeight: form.implicitHeight + 40
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                ColumnLayout {
                    id: form
                    x: 20
                    y: 20
                    width: scroller.width - 40
                    spacing: 16

                    Card {
                        Layout.fillWidth: true
                        CardHeader { symbol: "square.grid.2x2.fill"; title: "基本信息" }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 20

                            // cover
                            ColumnLayout {
                                Layout.alignment: Qt.AlignTop
                                spacing: 6

                                AbstractButton {
                                    id: coverButton
                                    objectName: "mediaEditCover"
                                    implicitWidth: 150
                                    implicitHeight: 200
                                    Accessible.role: Accessible.Button
                                    Accessible.name: qsTr("从网盘选择封面")
                                    onClicked: root.sheet.pickCover()
                                    background: Rectangle { // qmllint disable deferred-property-id
                                        radius: 12
                                        clip: true
                                        gradient: Gradient {
                                            GradientStop { position: 0; color: root.coverTop }
                                            GradientStop { position: 1; color: root.coverBottom }
                                        }
                                        border.width: coverButton.visualFocus ? 2 : 1
                                        border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, coverButton.visualFocus ? 1 : 0.35)
                                        Column {
                                            anchors.centerIn: parent
                                            spacing: 10
                                            visible: !coverImage.hasImage
                                            SystemSymbol { anchors.horizontalCenter: parent.horizontalCenter; name: "photo"; size: 30; color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.5) }
                                            Rectangle {
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                width: 34; height: 34; radius: 17
                                                color: Colors.accent
                                                ClientIcon { anchors.centerIn: parent; asset: "client_arrow_up"; size: 14; color: Colors.white }
                                            }
                                            // Wraps inside the cover when the language or the text size make it wider.
                                            Text {
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                width: Math.min(implicitWidth, coverButton.width - 16)
                                                horizontalAlignment: Text.AlignHCenter
                                                wrapMode: Text.Wrap
                                                text: qsTr("从网盘选择封面")
                                                color: Colors.accentText
                                                font.weight: Font.Medium
                                                FontScaled.size: 12
                                            }
                                        }
                                        CachedThumbImage {
                                            id: coverImage
                                            anchors.fill: parent
                                            anchors.margins: 1
                                            cornerRadius: 12
                                            animates: false
                                            url: root.model.coverThumbURL
                                        }
                                    }
                                    contentItem: Item {}

                                    AbstractButton {
                                        id: coverRemove
                                        objectName: "mediaEditCoverRemove"
                                        visible: root.model.hasCover
                                        anchors.top: parent.top
                                        anchors.right: parent.right
                                        anchors.margins: 6
                                        implicitWidth: 20
                                        implicitHeight: 20
                                        Accessible.role: Accessible.Button
                                        Accessible.name: qsTr("移除封面")
                                        onClicked: root.sheet.removeCover()
                                        background: Rectangle {
                                            radius: 10
                                            color: Qt.rgba(0, 0, 0, 0.5)
                                            FocusFrame { shown: coverRemove.visualFocus; anchors.margins: -2; radius: 12 }
                                        }
                                        contentItem: Item { SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: 10; color: Colors.white } }
                                    }
                                }
                                Text {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: qsTr("建议 3:4 海报")
                                    color: Colors.textTertiaryReadable
                                    FontScaled.size: 11
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }

                            // fields
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                spacing: 14

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    FieldLabel { title: "名称"; required_: true }
                                    FieldBox {
                                        Layout.fillWidth: true
                                        TextField {
                                            id: titleField
                                            objectName: "mediaEditTitle"
                                            anchors.fill: parent
                                            leftPadding: 10
                                            rightPadding: 10
                                            text: root.model.title
                                            placeholderText: qsTr("请输入名称")
                                            placeholderTextColor: Colors.textTertiaryReadable
                                            color: Colors.textPrimary
                                            background: Item {}
                                            FontScaled.size: 14
                                            Accessible.name: qsTr("名称")
                                            onTextEdited: root.model.title = text
                                        }
                                    }
                                }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    FieldLabel { title: "类型"; required_: true }
                                    Flow {
                                        objectName: "mediaEditTypes"
                                        Layout.fillWidth: true
                                        spacing: 8
                                        SelectButton { objectName: "mediaEditPickTypes"; title: qsTr("选择类型标签"); onClicked: root.sheet.pickTypes() }
                                        Repeater {
                                            model: root.sheet.typeChips
                                            // qmllint disable unqualified
                                            TagChip {
                                                required property var modelData
                                                title: modelData.name
                                                onRemoved: root.sheet.removeTypeTag(modelData.id)
                                            }
                                            // qmllint enable unqualified
                                        }
                                    }
                                }

                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 14

                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        Layout.alignment: Qt.AlignTop
                                        spacing: 6
                                        FieldLabel { title: "国家/地区" }
                                        AbstractButton {
                                            id: countryBox
                                            objectName: "mediaEditCountry"
                                            Layout.fillWidth: true
                                            implicitHeight: 38
                                            Accessible.role: Accessible.Button
                                            Accessible.name: qsTr("国家/地区") + " " + (root.sheet.countryLabel.length > 0 ? root.sheet.countryLabel : qsTr("选择国家/地区"))
                                            onClicked: root.sheet.pickCountry()
                                            background: FieldBox { border.color: countryBox.visualFocus ? Colors.accent : Colors.border }
                                            contentItem: RowLayout {
                                                spacing: 6
                                                Text {
                                                    Layout.fillWidth: true
                                                    Layout.leftMargin: 10
                                                    text: root.sheet.countryLabel.length > 0 ? root.sheet.countryLabel : qsTr("选择国家/地区")
                                                    color: root.sheet.countryLabel.length > 0 ? Colors.textPrimary : Colors.textTertiaryReadable
                                                    elide: Text.ElideRight
                                                    FontScaled.size: 14
                                                }
                                                AccentIcon { Layout.rightMargin: 10; name: "globe.asia.australia" }
                                            }
                                        }
                                    }

                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        Layout.alignment: Qt.AlignTop
                                        spacing: 6
                                        FieldLabel { title: "发行日期" }
                                        FieldBox {
                                            Layout.fillWidth: true
                                            RowLayout {
                                                anchors.fill: parent
                                                anchors.leftMargin: 10
                                                anchors.rightMargin: 4
                                                spacing: 6
                                                TextField {
                                                    objectName: "mediaEditReleaseDate"
                                                    Layout.fillWidth: true
                                                    padding: 0
                                                    text: root.model.releaseDate
                                                    placeholderText: "YYYY-MM-DD"
                                                    placeholderTextColor: Colors.textTertiaryReadable
                                                    color: Colors.textPrimary
                                                    background: Item {}
                                                    FontScaled.size: 14
                                                    Accessible.name: qsTr("发行日期")
                                                    onTextEdited: root.model.releaseDate = text
                                                }
                                                IconButton {
                                                    id: calendarButton
                                                    objectName: "mediaEditCalendar"
                                                    symbol: "calendar"
                                                    tip: qsTr("选择日期")
                                                    onClicked: root.sheet.toggleDatePanel()

                                                    Popup {
                                                        objectName: "mediaEditDatePopup"
                                                        y: calendarButton.height + 6
                                                        x: calendarButton.width - width
                                                        padding: 0
                                                        visible: root.sheet.datePanel !== null
                                                        margins: 8
                                                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                                                        focus: true
                                                        onClosed: root.sheet.closeDatePanel()
                                                        // Its own edge and shadow set it off from the sheet, which has the same
                                                        // surface colour (in dark above all).
                                                        background: Rectangle {
                                                            color: Colors.surface
                                                            radius: 10
                                                            border.width: 1
                                                            border.color: Colors.border
                                                            Rectangle { z: -1; anchors.fill: parent; anchors.margins: -1; anchors.topMargin: 1; anchors.bottomMargin: -3; radius: 11; color: Qt.rgba(0, 0, 0, 0.10) }
                                                            Rectangle { z: -2; anchors.fill: parent; anchors.margins: -3; anchors.topMargin: 0; anchors.bottomMargin: -6; radius: 13; color: Qt.rgba(0, 0, 0, 0.06) }
                                                        }
                                                        contentItem: Loader {
                                                            active: root.sheet.datePanel !== null
                                                            // A Loader is a focus scope: without focus Return would not reach the panel as it opens.
                                                            focus: true
                                                            // qmllint disable unqualified
                                                            sourceComponent: MediaDatePickerPanel {
                                                                objectName: "mediaEditDatePanel"
                                                                // On the popover's rounded face, which keeps its edge in sight.
                                                                color: "transparent"
                                                                panel: root.sheet.datePanel
                                                                onConfirmed: root.sheet.closeDatePanel()
                                                                onCancelledPanel: root.sheet.closeDatePanel()
                                                            }
                                                            // qmllint enable unqualified
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                    }

                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        Layout.alignment: Qt.AlignTop
                                        spacing: 6
                                        FieldLabel { title: "语言" }
                                        FieldBox {
                                            id: languageBox
                                            Layout.fillWidth: true
                                            RowLayout {
                                                anchors.fill: parent
                                                anchors.leftMargin: 10
                                                anchors.rightMargin: 4
                                                spacing: 6
                                                TextField {
                                                    objectName: "mediaEditLanguage"
                                                    Layout.fillWidth: true
                                                    padding: 0
                                                    text: root.sheet.languageLabel
                                                    placeholderText: qsTr("如 国语")
                                                    placeholderTextColor: Colors.textTertiaryReadable
                                                    color: Colors.textPrimary
                                                    background: Item {}
                                                    FontScaled.size: 14
                                                    Accessible.name: qsTr("语言")
                                                    onTextEdited: root.sheet.setLanguageTyped(text)
                                                    // The suggestions leave the focus here; Esc closes them before the sheet.
                                                    Keys.onEscapePressed: (event) => {
                                                        event.accepted = root.sheet.showLangSuggest
                                                        root.sheet.showLangSuggest = false
                                                    }
                                                }
                                                IconButton {
                                                    objectName: "mediaEditPickLanguage"
                                                    symbol: "globe"
                                                    tip: qsTr("选择语言")
                                                    onClicked: root.sheet.pickLanguage()
                                                }
                                            }
                                            Popup {
                                                objectName: "mediaEditLanguageSuggestions"
                                                y: languageBox.height + 6
                                                width: 200
                                                topPadding: 4
                                                bottomPadding: 4
                                                leftPadding: 0
                                                rightPadding: 0
                                                visible: root.sheet.showLangSuggest
                                                margins: 8
                                                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                                                onClosed: root.sheet.showLangSuggest = false
                                                background: Rectangle { color: Colors.surface; radius: 8; border.width: 1; border.color: Colors.border }
                                                contentItem: Column { // qmllint disable deferred-property-id
                                                    Repeater {
                                                        model: root.sheet.languageSuggestions
                                                        // qmllint disable unqualified
                                                        AbstractButton {
                                                            id: suggestion
                                                            required property var modelData
                                                            width: 200
                                                            leftPadding: 12
                                                            rightPadding: 12
                                                            topPadding: 8
                                                            bottomPadding: 8
                                                            hoverEnabled: true
                                                            Accessible.role: Accessible.Button
                                                            Accessible.name: modelData.name
                                                            onClicked: root.sheet.chooseLanguageSuggestion(modelData.id)
                                                            background: Rectangle { color: suggestion.hovered || suggestion.visualFocus ? Colors.hoverFill : "transparent" }
                                                            contentItem: Text { text: suggestion.modelData.name; color: Colors.textPrimary; FontScaled.size: 13 }
                                                        }
                                                        // qmllint enable unqualified
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    FieldLabel { title: "相关人" }
                                    Flow {
                                        objectName: "mediaEditPeople"
                                        Layout.fillWidth: true
                                        spacing: 8
                                        SelectButton { objectName: "mediaEditPickPeople"; title: qsTr("选择相关人"); onClicked: root.sheet.pickPeople() }
                                        Repeater {
                                            model: root.sheet.personChips
                                            // qmllint disable unqualified
                                            TagChip {
                                                required property var modelData
                                                title: modelData.text
                                                onRemoved: root.sheet.removePerson(modelData.uid)
                                            }
                                            // qmllint enable unqualified
                                        }
                                    }
                                }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    FieldLabel { title: "评分" }
                                    GridLayout {
                                        id: ratingGrid
                                        // Three to a row, or two when the longest platform name
                                        // (English, a larger text size) would leave its field too
                                        // narrow for a score.
                                        readonly property real widestLabel: {
                                            let w = 0;
                                            for (let i = 0; i < ratingRepeater.count; ++i) {
                                                const cell = ratingRepeater.itemAt(i);
                                                if (cell)
                                                    w = Math.max(w, cell.labelWidth);
                                            }
                                            return w;
                                        }
                                        objectName: "mediaEditRatings"
                                        Layout.fillWidth: true
                                        columns: 3 * (widestLabel + 6 + 84) + 2 * columnSpacing <= width ? 3 : 2
                                        columnSpacing: 12
                                        rowSpacing: 12
                                        // One lasting cell per platform, so a field keeps its focus while typed in.
                                        Repeater {
                                            id: ratingRepeater
                                            model: root.sheet.ratingCount
                                            // qmllint disable unqualified
                                            RowLayout {
                                                id: ratingCell
                                                required property int index
                                                readonly property var cell: root.sheet.ratingCells[index]
                                                readonly property real labelWidth: ratingLabel.implicitWidth
                                                Layout.fillWidth: true
                                                Layout.preferredWidth: 1
                                                spacing: 6
                                                Text { id: ratingLabel; text: ratingCell.cell.label; color: Colors.textSecondaryReadable; FontScaled.size: 12; Accessible.ignored: true }
                                                FieldBox {
                                                    id: ratingBox
                                                    Layout.fillWidth: true
                                                    implicitHeight: 30
                                                    RowLayout {
                                                        anchors.fill: parent
                                                        spacing: 0
                                                        TextField {
                                                            objectName: "mediaEditRating-" + ratingCell.cell.platform
                                                            Layout.fillWidth: true
                                                            leftPadding: 8
                                                            rightPadding: 0
                                                            topPadding: 0
                                                            bottomPadding: 0
                                                            text: ratingCell.cell.text
                                                            placeholderText: qsTr("分")
                                                            placeholderTextColor: Colors.textTertiaryReadable
                                                            color: Colors.textPrimary
                                                            background: Item {}
                                                            FontScaled.size: 13
                                                            Accessible.name: ratingCell.cell.label
                                                            onTextEdited: root.sheet.setRatingText(ratingCell.cell.platform, text)
                                                        }
                                                        AbstractButton {
                                                            id: ratingChevron
                                                            objectName: "mediaEditRatingMenu-" + ratingCell.cell.platform
                                                            implicitWidth: 22
                                                            implicitHeight: 30
                                                            Accessible.role: Accessible.Button
                                                            Accessible.name: qsTr("%1评分").arg(ratingCell.cell.label)
                                                            onClicked: root.sheet.toggleRatingPopover(ratingCell.cell.platform)
                                                            background: Rectangle { color: "transparent"; radius: 4; border.width: ratingChevron.visualFocus ? 2 : 0; border.color: Colors.accent }
                                                            contentItem: Item {
                                                                ClientIcon {
                                                                    anchors.centerIn: parent
                                                                    asset: "client_arrow_down"
                                                                    size: 14
                                                                    color: Colors.textTertiary
                                                                    rotation: root.sheet.openRating === ratingCell.cell.platform ? 180 : 0
                                                                }
                                                            }
                                                        }
                                                    }
                                                    Popup {
                                                        objectName: "mediaEditRatingPopup-" + ratingCell.cell.platform
                                                        y: ratingBox.height + 6
                                                        width: 300
                                                        padding: 14
                                                        visible: root.sheet.openRating === ratingCell.cell.platform
                                                        margins: 8
                                                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                                                        focus: true
                                                        onClosed: if (root.sheet.openRating === ratingCell.cell.platform) root.sheet.openRating = -1
                                                        // Its own edge and shadow set it off from the sheet, which has the same
                                                        // surface colour (in dark above all).
                                                        background: Rectangle {
                                                            color: Colors.surface
                                                            radius: 10
                                                            border.width: 1
                                                            border.color: Colors.border
                                                            Rectangle { z: -1; anchors.fill: parent; anchors.margins: -1; anchors.topMargin: 1; anchors.bottomMargin: -3; radius: 11; color: Qt.rgba(0, 0, 0, 0.10) }
                                                            Rectangle { z: -2; anchors.fill: parent; anchors.margins: -3; anchors.topMargin: 0; anchors.bottomMargin: -6; radius: 13; color: Qt.rgba(0, 0, 0, 0.06) }
                                                        }
                                                        contentItem: ColumnLayout {
                                                            objectName: "mediaEditRatingList-" + ratingCell.cell.platform
                                                            spacing: 10
                                                            Text { text: qsTr("%1评分").arg(ratingCell.cell.label); color: Colors.textSecondaryReadable; FontScaled.size: 12; Accessible.role: Accessible.Heading; Accessible.name: text }
                                                            GridLayout {
                                                                Layout.fillWidth: true
                                                                columns: 6
                                                                columnSpacing: 6
                                                                rowSpacing: 6
                                                                Repeater {
                                                                    model: root.sheet.ratingOptions
                                                                    OptionChip {
                                                                        required property string modelData
                                                                        Layout.fillWidth: true
                                                                        Layout.preferredWidth: 1
                                                                        leftPadding: 0
                                                                        rightPadding: 0
                                                                        topPadding: 6
                                                                        bottomPadding: 6
                                                                        title: modelData
                                                                        chosen: ratingCell.cell.text === modelData
                                                                        onClicked: root.sheet.chooseRating(modelData, ratingCell.cell.platform)
                                                                    }
                                                                }
                                                            }
                                                        }
                                                    }
                                                }
                                            }
                                            // qmllint enable unqualified
                                        }
                                    }
                                }

                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 14
                                    Repeater {
                                        model: root.sheet.extraCount
                                        // qmllint disable unqualified
                                        ColumnLayout {
                                            id: extraField
                                            required property int index
                                            readonly property var cell: root.sheet.extraFields[index]
                                            property bool showList: false
                                            Layout.fillWidth: true
                                            Layout.preferredWidth: 1
                                            Layout.alignment: Qt.AlignTop
                                            spacing: 6
                                            FieldLabel { title: extraField.cell.label }
                                            FieldBox {
                                                id: extraBox
                                                Layout.fillWidth: true
                                                RowLayout {
                                                    anchors.fill: parent
                                                    anchors.leftMargin: 10
                                                    spacing: 0
                                                    TextField {
                                                        objectName: "mediaEditExtra-" + extraField.cell.kind
                                                        Layout.fillWidth: true
                                                        padding: 0
                                                        text: extraField.cell.value
                                                        placeholderText: qsTr(extraField.cell.placeholder)
                                                        placeholderTextColor: Colors.textTertiaryReadable
                                                        color: Colors.textPrimary
                                                        background: Item {}
                                                        FontScaled.size: 14
                                                        Accessible.name: qsTr(extraField.cell.label)
                                                        onTextEdited: root.sheet.setExtraTyped(extraField.cell.kind, text)
                                                    }
                                                    AbstractButton {
                                                        id: extraChevron
                                                        objectName: "mediaEditExtraMenu-" + extraField.cell.kind
                                                        implicitWidth: 28
                                                        implicitHeight: 38
                                                        Accessible.role: Accessible.Button
                                                        Accessible.name: qsTr("%1常用值").arg(qsTr(extraField.cell.label))
                                                        onClicked: extraField.showList = !extraField.showList
                                                        background: Rectangle { color: "transparent"; radius: 4; border.width: extraChevron.visualFocus ? 2 : 0; border.color: Colors.accent }
                                                        contentItem: Item {
                                                            ClientIcon { anchors.centerIn: parent; asset: "client_arrow_down"; size: 14; color: Colors.textTertiary; rotation: extraField.showList ? 180 : 0 }
                                                        }
                                                        AppHelp { text: qsTr("常用值") }
                                                    }
                                                }
                                                Popup {
                                                    objectName: "mediaEditExtraPopup-" + extraField.cell.kind
                                                    y: extraBox.height + 6
                                                    width: 340
                                                    padding: 14
                                                    visible: extraField.showList
                                                    margins: 8
                                                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                                                    focus: true
                                                    onClosed: extraField.showList = false
                                                    background: Rectangle { color: Colors.surface; radius: 10; border.width: 1; border.color: Colors.border }
                                                    contentItem: ColumnLayout {
                                                        objectName: "mediaEditExtraList-" + extraField.cell.kind
                                                        spacing: 10
                                                        Text { text: qsTr("%1常用值").arg(qsTr(extraField.cell.label)); color: Colors.textSecondaryReadable; FontScaled.size: 12; Accessible.role: Accessible.Heading; Accessible.name: text }
                                                        Flow {
                                                            Layout.fillWidth: true
                                                            spacing: 8
                                                            Repeater {
                                                                model: extraField.cell.options
                                                                OptionChip {
                                                                    required property var modelData
                                                                    title: modelData.name
                                                                    chosen: extraField.cell.key === modelData.id
                                                                    onClicked: {
                                                                        extraField.showList = false
                                                                        root.sheet.chooseCommonValue(extraField.cell.kind, modelData.id)
                                                                    }
                                                                }
                                                            }
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                        // qmllint enable unqualified
                                    }
                                }
                            }
                        }
                    }

                    Card {
                        Layout.fillWidth: true
                        CardHeader { symbol: "doc.text.fill"; title: "内容详情" }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            FieldLabel { title: "简介"; required_: true }
                            FieldBox {
                                Layout.fillWidth: true
                                implicitHeight: descEditor.wantedHeight
                                AutoGrowTextEditor {
                                    id: descEditor
                                    objectName: "mediaEditDescription"
                                    anchors.fill: parent
                                    text: root.model.description
                                    accessibleName: qsTr("简介")
                                    onEdited: (text) => root.sheet.setDescriptionText(text)
                                }
                                Text {
                                    visible: root.model.description.length === 0
                                    x: 12
                                    y: 12
                                    text: qsTr("简单描述一下这个详情")
                                    color: Colors.textTertiaryReadable
                                    FontScaled.size: 14
                                    Accessible.ignored: true
                                }
                                Text {
                                    objectName: "mediaEditDescriptionCount"
                                    anchors.right: parent.right
                                    anchors.bottom: parent.bottom
                                    anchors.margins: 10
                                    text: root.sheet.descriptionCount
                                    color: Colors.textTertiaryReadable
                                    FontScaled.size: 11
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }

                    Text {
                        objectName: "mediaEditError"
                        Layout.fillWidth: true
                        visible: root.model.errorMessage.length > 0
                        leftPadding: 4
                        rightPadding: 4
                        wrapMode: Text.Wrap
                        text: root.model.errorMessage
                        color: Colors.dangerText
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }

        // ---- footer
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 12
            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: "mediaEditCancel"
                title: "取消"
                onClicked: root.cancelled()
            }
            PCModalButton {
                objectName: "mediaEditSave"
                title: "保存修改"
                primary: true
                enabled: !root.model.isSaving
                opacity: enabled ? 1 : 0.5
                onClicked: root.sheet.save()
            }
        }
    }
    Keys.onReturnPressed: (event) => { if (!root.model.isSaving) root.sheet.save(); event.accepted = true }
    Keys.onEnterPressed: (event) => { if (!root.model.isSaving) root.sheet.save(); event.accepted = true }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The edit sheet's row of country or region, release date (typed or picked on its panel)
// and language (typed with its suggestions, or picked).
RowLayout {
    id: root

    required property MediaEditSheetState sheet
    readonly property MediaEditModel model: root.sheet.model

    Layout.fillWidth: true
    spacing: 14

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        spacing: 6
        MediaEditFieldLabel { title: "国家/地区" }
        AbstractButton {
            id: countryBox
            objectName: "mediaEditCountry"
            Layout.fillWidth: true
            implicitHeight: 38
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("国家/地区") + " " + (root.sheet.countryLabel.length > 0 ? root.sheet.countryLabel : qsTr("选择国家/地区"))
            onClicked: root.sheet.pickCountry()
            background: MediaEditFieldBox { border.color: countryBox.visualFocus ? Colors.accent : Colors.border }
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
                MediaEditAccentIcon { Layout.rightMargin: 10; name: "globe.asia.australia" }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        spacing: 6
        MediaEditFieldLabel { title: "发行日期" }
        MediaEditFieldBox {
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
                MediaEditIconButton {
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
        MediaEditFieldLabel { title: "语言" }
        MediaEditFieldBox {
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
                MediaEditIconButton {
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

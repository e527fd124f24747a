import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `CountryRegionPickerSheet`: the country and region picker of the libraries' edit forms (720 ×
// 620) over its CountryRegionPickerModel: header with the close button, search field, tabs, the
// list (recent chips and common cards, letter sections, index column) and the footer with the
// marked row and "确认选择". Answers the confirmed name; the close button cancels.
Rectangle {
    id: root

    required property CountryRegionPickerModel model
    // "listen" or "watch": the library whose edit form asks; its section bands have their own shade.
    property string library: "listen"
    readonly property color sectionFill: library === "watch" ? Colors.watchSectionBand : Colors.listenSectionBand

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 720
    implicitHeight: 620
    width: 720
    height: 620
    color: Colors.surface

    Component.onCompleted: search.field.forceActiveFocus()

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Colors.divider
    }
    component BlockHeading: Text {
        leftPadding: 20
        rightPadding: 20
        color: Colors.textSecondaryReadable
        font.weight: Font.Medium
        FontScaled.size: 12
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    component TileGrid: Grid {
        id: grid

        required property var tiles
        readonly property real tileWidth: (width - 4 * columnSpacing) / 5

        columns: 5
        columnSpacing: 10
        rowSpacing: 10

        // qmllint disable unqualified
        Repeater {
            model: grid.tiles

            CountryCard {
                required property var modelData

                objectName: "countryTile-" + modelData.id
                width: grid.tileWidth
                flag: modelData.flag
                name: modelData.name
                code: modelData.code
                selected: modelData.id === root.model.selectedName
                outline: Colors.border
                lineGap: 1
                onClicked: root.model.selectName(modelData.id)
            }
        }
        // qmllint enable unqualified
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header
        LetterPickerHeading {
            Layout.fillWidth: true
            title: qsTr("选择国家 / 地区")
            closeName: "countryPickerClose"
            onCloseClicked: root.cancelled()
        }
        Divider {}

        // Search field
        LetterPickerSearch {
            id: search
            Layout.fillWidth: true
            query: root.model.query
            placeholder: qsTr("搜索国家、地区、区号")
            fieldName: "countrySearchField"
            clearName: "countrySearchClear"
            onEdited: (text) => root.model.query = text
        }

        // Tabs
        LetterPickerTabs {
            Layout.fillWidth: true
            tabs: root.model.tabs
            current: root.model.tab
            namePrefix: "countryTab-"
            onChosen: (tab) => root.model.tab = tab
        }
        Divider {}

        // Content
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowLayout {
                anchors.fill: parent
                spacing: 0

                // What the list scrolls out of sight is off the accessibility bus.
                ScrollClipAccessibility { flickable: list }
                Flickable {
                    id: list

                    objectName: "countryList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentHeight: listColumn.height
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

                    Behavior on contentY {
                        id: scrollAnimation

                        enabled: false
                        NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
                    }

                    Column {
                        id: listColumn

                        width: list.width
                        bottomPadding: 8

                        Column {
                            id: topBlock

                            width: parent.width
                            visible: root.model.showTopBlock
                            topPadding: 12
                            spacing: 12

                            BlockHeading {
                                visible: root.model.recentTiles.length > 0
                                text: qsTr("最近使用")
                            }
                            Flow {
                                objectName: "countryRecentChips"
                                x: 20
                                width: parent.width - 40
                                visible: root.model.recentTiles.length > 0
                                spacing: 10

                                // qmllint disable unqualified
                                Repeater {
                                    model: root.model.recentTiles

                                    AbstractButton {
                                        id: chip

                                        required property var modelData

                                        objectName: "countryRecent-" + modelData.id
                                        implicitHeight: 34
                                        leftPadding: 12
                                        rightPadding: 12
                                        Accessible.role: Accessible.Button
                                        Accessible.name: modelData.name + " " + modelData.code
                                        Accessible.checkable: true
                                        Accessible.checked: modelData.id === root.model.selectedName
                                        onClicked: root.model.selectName(modelData.id)

                                        background: Rectangle {
                                            radius: 8
                                            color: "transparent"
                                            border.width: chip.visualFocus ? 2 : 1
                                            border.color: chip.modelData.id === root.model.selectedName || chip.visualFocus ? Colors.accent : Colors.borderSubtle
                                        }
                                        contentItem: Row {
                                            spacing: 6
                                            Text { anchors.verticalCenter: parent.verticalCenter; text: chip.modelData.flag; color: Colors.textPrimary; FontScaled.size: 15 }
                                            Text { anchors.verticalCenter: parent.verticalCenter; text: chip.modelData.name; color: Colors.textPrimary; FontScaled.size: 13 }
                                            Text { anchors.verticalCenter: parent.verticalCenter; text: chip.modelData.code; color: Colors.textTertiaryReadable; FontScaled.size: 12 }
                                        }
                                    }
                                }
                                // qmllint enable unqualified
                            }
                            BlockHeading {
                                text: qsTr("常用国家/地区")
                            }
                            Item {
                                width: parent.width
                                height: commonGrid.height + 6

                                TileGrid {
                                    id: commonGrid

                                    objectName: "countryCommonGrid"
                                    x: 20
                                    width: parent.width - 40
                                    tiles: root.model.commonTiles
                                }
                            }
                        }

                        // qmllint disable unqualified
                        Repeater {
                            id: sectionRepeater

                            model: root.model.sectionList

                            Column {
                                id: section

                                required property var modelData

                                width: listColumn.width

                                Rectangle {
                                    objectName: "countryBand-" + section.modelData.letter
                                    width: parent.width
                                    height: heading.implicitHeight
                                    color: root.sectionFill

                                    Text {
                                        id: heading

                                        width: parent.width
                                        leftPadding: 20
                                        rightPadding: 20
                                        topPadding: 10
                                        bottomPadding: 4
                                        text: qsTr(section.modelData.letter)
                                        color: Colors.textTertiaryReadable
                                        font.weight: Font.Medium
                                        FontScaled.size: 12
                                        Accessible.role: Accessible.Heading
                                        Accessible.name: text
                                    }
                                }
                                Item {
                                    width: parent.width
                                    height: grid.height + 4 + 10

                                    TileGrid {
                                        id: grid

                                        x: 20
                                        y: 4
                                        width: parent.width - 40
                                        tiles: section.modelData.items
                                    }
                                }
                            }
                        }
                        // qmllint enable unqualified

                        Text {
                            objectName: "countryNoMatch"
                            width: parent.width
                            visible: root.model.noMatch
                            topPadding: 40
                            bottomPadding: 40
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTr("没有匹配的国家/地区")
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }

                LetterIndexColumn {
                    objectName: "countryIndex"
                    Layout.preferredWidth: 24
                    Layout.alignment: Qt.AlignVCenter
                    visible: root.model.sectionLetters.length >= 2
                    letters: root.model.sectionLetters
                    onJump: (index) => {
                        scrollAnimation.enabled = true
                        list.contentY = Math.min(Math.max(0, list.contentHeight - list.height), sectionRepeater.itemAt(index).y)
                        scrollAnimation.enabled = false
                    }
                }
            }
        }
        Divider {}

        // Footer
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 8

            Text {
                objectName: "countryNothingChosen"
                visible: !root.model.hasSelectedRow
                text: qsTr("未选择")
                color: Colors.textTertiaryReadable
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            // One line drawn in four pieces: the row is its node on the accessibility bus, so that
            // the place a screen reader reports is the whole line's.
            Row {
                objectName: "countrySelection"
                visible: root.model.hasSelectedRow
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("已选：") + root.model.selectedLabel + " " + root.model.selectedCode

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("已选：")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                    Accessible.ignored: true
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.selectedFlag
                    color: Colors.textPrimary
                    FontScaled.size: 16
                    Accessible.ignored: true
                }
                Text {
                    objectName: "countrySelectedName"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.selectedLabel
                    color: Colors.accentText
                    font.weight: Font.Medium
                    FontScaled.size: 13
                    Accessible.ignored: true
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.selectedCode
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                    Accessible.ignored: true
                }
            }
            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: "countryConfirm"
                title: "确认选择"
                primary: true
                enabled: root.model.canConfirm
                opacity: enabled ? 1 : 0.5
                onClicked: root.answered(root.model.confirmSelection())
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `CountryPickerSheet`: the country picker (720 × 620) over its CountryPickerSheetModel: header
// with the close button, search field, tabs, the list (recent and common blocks, letter sections,
// index column) or its failure or loading state, and the footer with the choice and "确认选择".
// Answers true when confirmed; the close button cancels.
Rectangle {
    id: root

    required property CountryPickerSheetModel model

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
        topPadding: 4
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
                selected: modelData.id === root.model.selectedId
                onClicked: root.model.selectId(modelData.id)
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
            onCloseClicked: {
                root.model.close()
                root.cancelled()
            }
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

            Column {
                objectName: "countryLoadFailed"
                anchors.centerIn: parent
                visible: root.model.contentState === "failed"
                spacing: 10

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("国家列表加载失败")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                PCModalButton {
                    objectName: "countryRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    title: "重试"
                    onClicked: root.model.retryLoad()
                }
            }
            BusyIndicator {
                objectName: "countryLoading"
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: root.model.contentState === "loading"
                running: visible
                Accessible.name: qsTr("加载中")
            }

            RowLayout {
                anchors.fill: parent
                spacing: 0
                visible: root.model.contentState === "list"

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
                        bottomPadding: 12

                        Column {
                            id: topBlock

                            width: parent.width
                            visible: root.model.showTopBlock
                            topPadding: 12
                            spacing: 10

                            BlockHeading {
                                visible: root.model.recentTiles.length > 0
                                text: qsTr("最近使用")
                            }
                            TileGrid {
                                objectName: "countryRecentGrid"
                                x: 20
                                width: parent.width - 40
                                visible: root.model.recentTiles.length > 0
                                tiles: root.model.recentTiles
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
                                    width: parent.width
                                    height: heading.implicitHeight
                                    color: Colors.subtleFill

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
                            visible: root.model.sectionList.length === 0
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

            // One line drawn in four pieces: the row is its node on the accessibility bus, so that
            // the place a screen reader reports is the whole line's.
            Row {
                objectName: "countrySelection"
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("已选：") + root.model.selectedName + " " + root.model.selectedCode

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
                    text: root.model.selectedName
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
            AbstractButton {
                id: confirm

                objectName: "countryConfirm"
                implicitWidth: implicitContentWidth + 36
                implicitHeight: 34
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("确认选择")
                onClicked: {
                    root.model.confirmSelection()
                    root.answered(true)
                }

                background: Rectangle {
                    radius: 8
                    color: Colors.accentFill
                    border.width: confirm.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Text {
                    text: qsTr("确认选择")
                    color: Colors.white
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    FontScaled.size: 13
                }
            }
        }
    }
}

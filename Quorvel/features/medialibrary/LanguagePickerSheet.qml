import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `LanguagePickerSheet`: the language picker of the libraries' edit forms (720 × 620) over its
// LanguagePickerModel: header with the close button, search field (Return answers what is typed),
// tabs, the list (common languages, letter sections, index column, or the free-entry hint). A
// click answers the language at once; the close button cancels.
Rectangle {
    id: root

    required property LanguagePickerModel model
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

            AbstractButton {
                id: cell

                required property var modelData
                readonly property bool chosen: modelData.id === root.model.selected

                objectName: "language-" + modelData.id
                width: grid.tileWidth
                height: 40
                Accessible.role: Accessible.Button
                Accessible.name: modelData.name
                Accessible.checkable: true
                Accessible.checked: cell.chosen
                onClicked: root.answered(modelData.id)

                background: Rectangle {
                    radius: 8
                    color: "transparent"
                    border.width: cell.visualFocus ? 2 : 1
                    border.color: cell.chosen || cell.visualFocus ? Colors.accent : Colors.borderSubtle
                }
                contentItem: Text {
                    text: cell.modelData.name
                    color: cell.chosen ? Colors.accentText : Colors.textPrimary
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    FontScaled.size: 13
                }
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
            title: qsTr("选择语言")
            closeName: "languagePickerClose"
            onCloseClicked: root.cancelled()
        }
        Divider {}

        // Search field
        LetterPickerSearch {
            id: search
            Layout.fillWidth: true
            query: root.model.query
            placeholder: qsTr("搜索或输入语言")
            fieldName: "languageSearchField"
            clearName: "languageSearchClear"
            onEdited: (text) => root.model.query = text
            onSubmitted: if (root.model.submitQuery().length > 0) root.answered(root.model.submitQuery())
        }

        // Tabs
        LetterPickerTabs {
            Layout.fillWidth: true
            tabs: root.model.tabs
            current: root.model.tab
            namePrefix: "languageTab-"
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

                    objectName: "languageList"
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
                            visible: root.model.showCommonBlock
                            topPadding: 12
                            spacing: 4

                            BlockHeading {
                                text: qsTr("常用语言")
                            }
                            Item {
                                width: parent.width
                                height: commonGrid.height + 6

                                TileGrid {
                                    id: commonGrid

                                    objectName: "languageCommonGrid"
                                    x: 20
                                    width: parent.width - 40
                                    tiles: root.model.commonCells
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
                                    objectName: "languageBand-" + section.modelData.letter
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
                            objectName: "languageNoMatch"
                            width: parent.width
                            visible: root.model.noMatch
                            topPadding: 40
                            bottomPadding: 40
                            horizontalAlignment: Text.AlignHCenter
                            text: root.model.freeEntryHint
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }

                LetterIndexColumn {
                    objectName: "languageIndex"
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
    }
}

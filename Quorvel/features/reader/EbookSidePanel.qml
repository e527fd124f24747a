import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The reader's side panel: the tabs the book offers and a close button over the chosen tab's
// content: the table of contents with its order toggle, or the in-book search with its history
// chips and hits. The bookmark, highlight and note tabs show the annotation list.
Item {
    id: root

    required property EbookSidePanelModel panel

    Binding {
        target: root.panel
        property: "accent"
        value: Colors.accentText
    }
    // The tabs keep their titles whole at every text size: a tab is 58 wide or as wide as its
    // title needs, and tabs that do not fit beside the close button (a longer language, a larger
    // text size) go on in a row below, so every tab stays in the panel and in sight.
    Flow {
        id: tabBar

        objectName: "sidePanelTabs"
        width: closeButton.x - 14

        Repeater {
            model: root.panel.tabs

            // qmllint disable unqualified
            // qmllint disable deferred-property-id
            PlainTabButton {
                id: tab

                required property var modelData

                objectName: "sidePanelTab-" + tab.modelData.raw
                // As wide selected as not: measured in the selected tab's weight.
                width: Math.min(tabBar.width, Math.max(58, selectedTitle.advanceWidth + 12))
                height: 48
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: qsTr(tab.modelData.title)
                Accessible.selected: tab.modelData.selected
                onClicked: root.panel.selectTab(tab.modelData.raw)

                TextMetrics {
                    id: selectedTitle

                    text: title.text
                    font.family: title.font.family
                    font.pointSize: title.font.pointSize
                    font.weight: Font.DemiBold
                }
                background: FocusFrame {}
                contentItem: Column {
                    topPadding: 12
                    spacing: 6

                    Text {
                        id: title

                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr(tab.modelData.title)
                        color: tab.modelData.selected ? Colors.accentText : Colors.textSecondaryReadable
                        font.weight: tab.modelData.selected ? Font.DemiBold : Font.Normal
                        font.underline: tab.visualFocus
                        FontScaled.size: 13
                    }
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: tab.width
                        height: 2
                        color: tab.modelData.selected ? Colors.accent : "transparent"
                    }
                }
            }
            // qmllint enable deferred-property-id
            // qmllint enable unqualified
        }
    }
    AbstractButton {
        id: closeButton

        objectName: "sidePanelClose"
        anchors.right: parent.right
        anchors.rightMargin: 14
        // Centred on the first row of tabs.
        y: (48 - height) / 2
        width: 24
        height: 24
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("关闭")
        onClicked: root.panel.close()

        background: FocusFrame {}
        contentItem: Item {
            ClientIcon {
                anchors.centerIn: parent
                asset: "client_close"
                size: 15
                color: Colors.textSecondary
            }
        }
    }
    Rectangle {
        id: divider

        y: Math.max(48, tabBar.height)
        width: parent.width
        height: 1
        color: Colors.divider
    }
    Item {
        id: tocTab

        objectName: "sidePanelToc"
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.panel.content === "toc"

        Item {
            id: tocHeader

            width: parent.width
            height: orderButton.height + 16

            Text {
                objectName: "sidePanelTocCount"
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                text: root.panel.tocCountText
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                id: orderButton

                objectName: "sidePanelOrder"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 6
                rightPadding: 6
                topPadding: 3
                bottomPadding: 3
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: root.panel.tocAscending ? qsTr("正序") : qsTr("倒序")
                onClicked: root.panel.toggleOrder()

                contentItem: Row {
                    spacing: 4

                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: root.panel.tocAscending ? "client_sort1" : "client_sort2"
                        size: 14
                        color: Colors.textSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.panel.tocAscending ? qsTr("正序") : qsTr("倒序")
                        color: Colors.textSecondaryReadable
                        font.underline: orderButton.visualFocus
                        FontScaled.size: 12
                    }
                }
                AppHelp {
                    text: qsTr("切换目录顺序")
                }
            }
        }
        Rectangle {
            id: tocDivider

            y: tocHeader.height
            width: parent.width
            height: 1
            color: Colors.divider
        }
        ListView {
            id: tocList

            objectName: "sidePanelTocList"
            anchors.top: tocDivider.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            topMargin: 4
            bottomMargin: 4
            clip: true
            model: root.panel.tocRows
            ScrollBar.vertical: ScrollBar {}

            ScrollContentCursor {
                parent: tocList.contentItem
                width: tocList.width
                height: Math.max(tocList.contentHeight, tocList.height)
                z: -1
            }

            // qmllint disable unqualified
            delegate: PlainListRow {
                id: row

                required property var modelData
                required property int index

                width: tocList.width
                height: rowTitle.implicitHeight + 18
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.ListItem
                Accessible.name: row.modelData.title
                Accessible.selected: row.modelData.current
                onClicked: root.panel.openRow(row.index)

                background: Rectangle {
                    color: row.modelData.current ? Colors.accentTint : (row.hovered ? Colors.hoverFill : "transparent")

                    Rectangle {
                        visible: row.modelData.current
                        width: 3
                        height: parent.height
                        color: Colors.accent
                    }
                }
                contentItem: Item {}
                Text {
                    id: rowTitle

                    x: 16 + 16 * row.modelData.level
                    width: parent.width - x - 14 - (percent.visible ? percent.width + 8 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: row.modelData.current ? Colors.accentText : Colors.textPrimary
                    font.weight: row.modelData.level === 0 ? Font.Medium : Font.Normal
                    font.underline: row.visualFocus
                    FontScaled.size: row.modelData.level === 0 ? 14 : 13
                }
                Text {
                    id: percent

                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.modelData.percent.length > 0
                    text: row.modelData.percent
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                }
            }
            // qmllint enable unqualified
        }
    }
    Item {
        id: searchTab

        objectName: "sidePanelSearch"
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.panel.content === "search"

        Rectangle {
            id: fieldBox

            x: 14
            y: 12
            width: parent.width - 28
            height: field.implicitHeight + 16
            radius: 8
            color: Colors.cardBackground

            ClientIcon {
                id: searchIcon

                x: 8
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_search"
                size: 15
                color: Colors.textTertiary
            }
            TextField {
                id: field

                objectName: "sidePanelSearchField"
                anchors.left: searchIcon.right
                anchors.leftMargin: 8
                anchors.right: clearField.visible ? clearField.left : parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                background: null
                padding: 0
                placeholderText: qsTr("搜索书中内容…")
                text: root.panel.searchText
                color: Colors.textPrimary
                FontScaled.size: 14
                Accessible.name: qsTr("搜索书中内容…")
                onTextEdited: root.panel.searchText = field.text
                onAccepted: root.panel.search()
            }
            AbstractButton {
                id: clearField

                objectName: "sidePanelSearchClear"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: root.panel.searchText.length > 0
                width: 22
                height: 22
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("清除")
                onClicked: root.panel.clearSearch()

                background: FocusFrame { radius: height / 2 }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark.circle.fill"
                        size: 14
                        color: Colors.textTertiary
                    }
                }
            }
        }
        Column {
            id: history

            objectName: "sidePanelHistory"
            x: 14
            y: fieldBox.y + fieldBox.height + 8
            width: parent.width - 28
            spacing: 8
            visible: root.panel.showsHistory

            Item {
                width: parent.width
                height: clearHistory.height

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("搜索历史")
                    color: Colors.textSecondaryReadable
                    font.weight: Font.Medium
                    FontScaled.size: 13
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AbstractButton {
                    id: clearHistory

                    objectName: "sidePanelClearHistory"
                    anchors.right: parent.right
                    leftPadding: 6
                    rightPadding: 6
                    topPadding: 3
                    bottomPadding: 3
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("清空")
                    onClicked: root.panel.clearHistory()

                    contentItem: Row {
                        spacing: 4

                        SystemSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "trash"
                            size: 12
                            color: Colors.textTertiary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("清空")
                            color: Colors.textTertiaryReadable
                            font.underline: clearHistory.visualFocus
                            FontScaled.size: 12
                        }
                    }
                }
            }
            FlowLayout {
                objectName: "sidePanelChips"
                width: parent.width
                spacing: 6

                Repeater {
                    model: root.panel.chips

                    // qmllint disable unqualified
                    Rectangle {
                        id: chip

                        required property var modelData
                        required property int index

                        implicitWidth: chipRow.implicitWidth + 20
                        implicitHeight: chipRow.implicitHeight + 8
                        radius: height / 2
                        color: Colors.cardBackground

                        Row {
                            id: chipRow

                            x: 10
                            y: 4
                            spacing: 4

                            AbstractButton {
                                id: chipKeyword

                                anchors.verticalCenter: parent.verticalCenter
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: chip.modelData.keyword
                                onClicked: root.panel.tapChip(chip.index)

                                contentItem: Text {
                                    text: chip.modelData.label
                                    textFormat: Text.PlainText
                                    color: Colors.textSecondaryReadable
                                    font.underline: chipKeyword.visualFocus
                                    FontScaled.size: 12
                                }
                                AppHelp {
                                    text: chip.modelData.keyword
                                }
                            }
                            AbstractButton {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 16
                                height: 16
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: qsTr("删除") + " " + chip.modelData.keyword
                                onClicked: root.panel.removeChip(chip.index)

                                background: FocusFrame { radius: height / 2 }
                                contentItem: Item {
                                    SystemSymbol {
                                        anchors.centerIn: parent
                                        name: "xmark"
                                        size: 9
                                        color: Colors.textTertiary
                                    }
                                }
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
        Text {
            id: resultCount

            objectName: "sidePanelResultCount"
            x: 14
            y: fieldBox.y + fieldBox.height + 8
            visible: root.panel.resultCountText.length > 0
            text: root.panel.resultCountText
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ListView {
            id: hitList

            objectName: "sidePanelHits"
            anchors.top: resultCount.bottom
            anchors.topMargin: 6
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            bottomMargin: 14
            spacing: 8
            clip: true
            visible: resultCount.visible
            model: root.panel.hits
            ScrollBar.vertical: ScrollBar {}

            ScrollContentCursor {
                parent: hitList.contentItem
                width: hitList.width
                height: Math.max(hitList.contentHeight, hitList.height)
                z: -1
            }

            // qmllint disable unqualified
            delegate: PlainListRow {
                id: hit

                required property var modelData
                required property int index

                width: hitList.width
                height: hitColumn.implicitHeight + 20
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.ListItem
                Accessible.name: hit.modelData.name
                onClicked: root.panel.openHit(hit.index)

                background: Rectangle {
                    radius: 8
                    color: Colors.cardBackground
                    border.width: hit.visualFocus ? 2 : 0
                    border.color: Colors.accent
                }
                contentItem: Item {}
                Column {
                    id: hitColumn

                    x: 10
                    y: 10
                    width: parent.width - 20
                    spacing: 4

                    Text {
                        width: parent.width
                        text: hit.modelData.chapterTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Colors.accentText
                        FontScaled.size: 12
                    }
                    Text {
                        width: parent.width
                        text: hit.modelData.snippet
                        textFormat: Text.StyledText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        color: Colors.textPrimary
                        FontScaled.size: 13
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
    Loader {
        id: annotationTab

        objectName: "sidePanelAnnotations"
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Made anew for each tab, so its search field starts empty.
        active: root.panel.content === "bookmarks" || root.panel.content === "highlights" || root.panel.content === "notes"
        // qmllint disable unqualified
        sourceComponent: EbookAnnotationPanel {
            panel: root.panel.annotations
        }
        // qmllint enable unqualified
    }
}

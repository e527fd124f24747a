import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The bookmarks, highlights or notes of the book in the side panel: a search field (highlights
// and notes), the count line, the rows with their excerpts, and the empty state. The field
// starts empty whenever the panel shows or its tab changes.
Item {
    id: root

    required property EbookAnnotationPanelModel panel
    // Another tab's list starts with an empty field.
    readonly property string shownType: root.panel.type

    onShownTypeChanged: field.clear()

    Rectangle {
        id: searchBar

        objectName: "annotationSearchBar"
        x: 14
        y: root.panel.showsSearch ? 12 : 0
        width: parent.width - 28
        height: root.panel.showsSearch ? field.implicitHeight + 16 : 0
        visible: root.panel.showsSearch
        radius: 8
        color: Colors.cardBackground

        ClientIcon {
            id: searchIcon

            x: 8
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_search"
            size: 14
            color: Colors.textTertiary
        }
        TextField {
            id: field

            objectName: "annotationSearchField"
            anchors.left: searchIcon.right
            anchors.leftMargin: 8
            anchors.right: clearField.visible ? clearField.left : parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            background: null
            padding: 0
            placeholderText: qsTr(root.panel.placeholder)
            placeholderTextColor: Colors.textTertiaryReadable
            color: Colors.textPrimary
            FontScaled.size: 13
            Accessible.name: qsTr(root.panel.placeholder)
            onAccepted: root.panel.submitKeyword(field.text)
        }
        AbstractButton {
            id: clearField

            objectName: "annotationSearchClear"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: field.text.length > 0
            width: 22
            height: 22
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("清除")
            onClicked: {
                field.clear()
                root.panel.clearKeyword()
            }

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
    Text {
        id: countLine

        objectName: "annotationCount"
        x: 14
        y: searchBar.y + searchBar.height + 10
        width: parent.width - 28
        text: root.panel.countText
        color: Colors.textSecondaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    ListView {
        id: list

        objectName: "annotationList"
        anchors.top: countLine.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        bottomMargin: 14
        spacing: 8
        clip: true
        visible: list.count > 0
        model: root.panel.rows
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
            visible: list.contentHeight > list.height
        }

        ScrollContentCursor {
            parent: list.contentItem
            width: list.width
            height: Math.max(list.contentHeight, list.height)
            z: -1
        }
        // qmllint disable unqualified
        footer: Item {
            width: list.width
            height: root.panel.loadingMore ? 40 : 0

            BusyIndicator {
                objectName: "annotationLoadingMore"
                anchors.centerIn: parent
                visible: root.panel.loadingMore
                running: visible
                Accessible.role: Accessible.Animation
                Accessible.name: qsTr("加载中")
            }
        }
        // qmllint enable unqualified

        // qmllint disable unqualified
        delegate: PlainListRow {
            id: row

            required property var modelData
            required property int index

            objectName: "annotationRow-" + row.index
            width: list.width
            height: rowColumn.implicitHeight + 24
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.ListItem
            Accessible.name: excerpt.visible ? excerpt.plainText : headTitle.text
            Component.onCompleted: root.panel.rowShown(row.index)
            onClicked: root.panel.openRow(row.index)

            background: Rectangle {
                radius: 8
                color: Colors.cardBackground
                border.width: row.visualFocus ? 2 : 0
                border.color: Colors.accent
            }
            contentItem: Item {}
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: rowMenu.popup()
            }
            Menu {
                id: rowMenu

                title: qsTr("笔记菜单")
                objectName: "annotationRowMenu-" + row.index

                MenuItem {
                    text: qsTr("定位原文")
                    Accessible.name: text
                    onTriggered: root.panel.locateRow(row.index)
                }
                MenuItem {
                    visible: row.modelData.isNote
                    height: visible ? implicitHeight : 0
                    text: qsTr("查看记事")
                    Accessible.name: text
                    onTriggered: root.panel.viewNote(row.index)
                }
                MenuSeparator {}
                MenuItem {
                    text: qsTr("删除")
                    Accessible.name: text
                    onTriggered: root.panel.requestDelete(row.index, row)
                }
            }
            Column {
                id: rowColumn

                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6

                Item {
                    width: parent.width
                    height: Math.max(head.implicitHeight, buttons.implicitHeight)

                    Row {
                        id: head

                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - buttons.width - 6
                        spacing: 6

                        Text {
                            id: headTitle

                            visible: row.modelData.title !== undefined
                            width: parent.width
                            text: row.modelData.title !== undefined ? row.modelData.title : ""
                            textFormat: Text.StyledText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Colors.accentText
                            font.weight: Font.Medium
                            FontScaled.size: 13
                        }
                        Rectangle {
                            visible: row.modelData.badge !== undefined
                            anchors.verticalCenter: parent.verticalCenter
                            width: badgeRow.implicitWidth + 12
                            height: badgeRow.implicitHeight + 4
                            radius: height / 2
                            color: row.modelData.badgeColor !== undefined
                                   ? Qt.rgba(row.modelData.badgeColor.r, row.modelData.badgeColor.g, row.modelData.badgeColor.b, 0.12)
                                   : "transparent"

                            Row {
                                id: badgeRow

                                anchors.centerIn: parent
                                spacing: 3

                                ClientIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    asset: row.modelData.badgeAsset !== undefined ? row.modelData.badgeAsset : "client_note"
                                    size: 11
                                    color: row.modelData.badgeColor !== undefined ? row.modelData.badgeColor : Colors.accent
                                }
                                // The chip's word in a reading shade of its colour: on the capsule
                                // of that colour at 12 % the note's teal reads at 4.8 : 1 in light and
                                // 5.6 in dark (the teal itself at 2.6 and 3.6), the highlight's blue
                                // at 5.2 in light (the accent's reading shade at 4.4); the dark
                                // accent shade already reads.
                                Text {
                                    text: row.modelData.badge !== undefined ? qsTr(row.modelData.badge) : ""
                                    color: row.modelData.isNote ? (row.Colors.scheme === Colors.Dark ? "#2CC4BE" : "#006F6B")
                                                                : (row.Colors.scheme === Colors.Dark ? Colors.accentText : "#0652CC")
                                    font.weight: Font.Medium
                                    FontScaled.size: 10
                                }
                            }
                        }
                        Text {
                            visible: row.modelData.styleLabel !== undefined
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.styleLabel !== undefined ? row.modelData.styleLabel : ""
                            textFormat: Text.PlainText
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 11
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    Row {
                        id: buttons

                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6

                        EbookRowButton {
                            objectName: "annotationEdit-" + row.index
                            visible: row.modelData.isNote
                            asset: "client_pencil"
                            title: "编辑"
                            tint: Colors.textSecondary
                            onClicked: root.panel.editNote(row.index)
                        }
                        EbookRowButton {
                            id: deleteButton

                            objectName: "annotationDelete-" + row.index
                            asset: "client_delete"
                            title: "删除"
                            tint: Colors.red
                            onClicked: root.panel.requestDelete(row.index, deleteButton)
                        }
                    }
                }
                RichTextDisplay {
                    id: excerpt

                    visible: row.modelData.excerpt !== undefined
                    width: parent.width
                    html: row.modelData.excerpt !== undefined ? row.modelData.excerpt : ""
                    decoration: row.modelData.decoration !== undefined ? row.modelData.decoration : ""
                    decorationColor: row.modelData.decorationColor !== undefined ? row.modelData.decorationColor : Colors.red
                    maximumLineCount: 3
                    color: Colors.textPrimary
                    FontScaled.size: 13
                }
                Text {
                    visible: row.modelData.preview !== undefined
                    width: parent.width
                    text: row.modelData.preview !== undefined ? row.modelData.preview : ""
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                }
                Item {
                    width: parent.width
                    height: Math.max(footer.implicitHeight, date.implicitHeight)

                    Text {
                        id: footer

                        width: parent.width - date.implicitWidth - 6
                        text: row.modelData.footer
                        textFormat: Text.StyledText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 11
                    }
                    Text {
                        id: date

                        anchors.right: parent.right
                        text: row.modelData.date
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 11
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
    Column {
        objectName: "annotationEmpty"
        anchors.centerIn: list
        width: parent.width - 40
        spacing: 6
        visible: list.count === 0

        ClientIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            asset: root.panel.emptyAsset
            size: 32
            color: Colors.textQuaternary
        }
        Text {
            objectName: "annotationEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr(root.panel.emptyTitle)
            wrapMode: Text.Wrap
            color: Colors.textTertiaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "annotationEmptyHint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: text.length > 0
            text: root.panel.emptyHint.length > 0 ? qsTr(root.panel.emptyHint) : ""
            wrapMode: Text.Wrap
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

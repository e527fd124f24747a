import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ContactPickerSheet`: picking friends (老乡), 880 × 600: the header, the safety notice, the
// categories (recent, all, the groups), the category's contacts with a search field, the
// selection in the order made, and the footer (select all, the maximum, "取消", the confirm
// button). Esc, the close symbol and "取消" cancel; the confirm button (Return) answers, and
// the owner reads the model's selection.
Rectangle {
    id: root

    required property ContactPickerModel model

    signal answered(var answer)
    signal cancelled()

    objectName: "contactPicker"
    implicitWidth: 880
    implicitHeight: 600
    color: Colors.windowBackground
    Component.onCompleted: root.model.start()
    Keys.onReturnPressed: root.model.confirm()
    Keys.onEnterPressed: root.model.confirm()

    Connections {
        target: root.model

        function onConfirmed() { root.answered(true) }
        function onCancelled() { root.cancelled() }
    }

    Column {
        anchors.fill: parent

        // Header.
        Item {
            width: parent.width
            height: pickerTitle.implicitHeight + 28

            Text {
                id: pickerTitle
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(root.model.title)
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("按 ESC 关闭")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                }
                AbstractButton {
                    objectName: "pickerClose"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("关闭")
                    onClicked: root.model.cancel()
                    background: FocusFrame {}
                    contentItem: Item {
                        SystemSymbol {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: AppFontScale.scaledSize(12, AppFontScale.level)
                            color: Colors.textTertiary
                        }
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Colors.borderSubtle }

        // Safety notice.
        Rectangle {
            visible: root.model.showSafety
            width: parent.width
            height: visible ? safetyText.implicitHeight + 21 : 0
            color: Colors.shareSafetyBackground

            SystemSymbol {
                x: 16
                y: 10
                name: "exclamationmark.circle.fill"
                size: AppFontScale.scaledSize(13, AppFontScale.level)
                color: Colors.shareSafetyIcon
            }
            Text {
                id: safetyText
                x: 16 + AppFontScale.scaledSize(13, AppFontScale.level) + 8
                y: 10
                width: parent.width - x - 48
                wrapMode: Text.Wrap
                text: qsTr("安全提示：请提高防范意识，做到不轻信、不转账。请勿轻信各类兼职、投资和导引信息，勿向他人群发可疑内容，切勿随意下载未知文件。如遇涉诈或违规内容可进行举报。")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                objectName: "safetyClose"
                anchors.right: parent.right
                anchors.rightMargin: 16
                y: 10
                width: 16
                height: 16
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭安全提示")
                onClicked: root.model.closeSafety()
                background: FocusFrame {}
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(10, AppFontScale.level)
                        color: Colors.textTertiary
                    }
                }
            }
        }
        Rectangle { visible: root.model.showSafety; width: parent.width; height: 1; color: Colors.borderSubtle }

        // Main area.
        Row {
            id: mainArea
            width: parent.width
            height: root.height - y - footer.height - 1

            // Categories.
            Rectangle {
                width: 156
                height: parent.height
                color: Colors.cardBackground

                ListView {
                    objectName: "pickerCategories"
                    anchors.fill: parent
                    topMargin: 8
                    bottomMargin: 8
                    spacing: 2
                    clip: true
                    model: root.model.categories
                    ScrollBar.vertical: ScrollBar {}

                    // qmllint disable unqualified
                    // qmllint disable deferred-property-id
                    delegate: AbstractButton {
                        id: category
                        required property var modelData
                        objectName: "category_" + modelData.key
                        x: 6
                        width: ListView.view.width - 12
                        // A title longer than the column (English, a larger text size) takes
                        // more lines; the row grows to hold them.
                        height: Math.max(40, implicitContentHeight + 12)
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr(modelData.title) + " (" + modelData.count + ")"
                        Accessible.checkable: true
                        Accessible.checked: modelData.selected
                        onClicked: root.model.selectCategory(modelData.key)
                        background: Rectangle {
                            radius: 6
                            color: category.modelData.selected ? Colors.accentTint : "transparent"
                            border.width: category.visualFocus ? 2 : 0
                            border.color: Colors.accentMuted
                        }
                        leftPadding: 10
                        rightPadding: 10
                        contentItem: Row {
                            spacing: 6

                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, category.availableWidth - categoryCount.implicitWidth - 6)
                                wrapMode: Text.Wrap
                                text: qsTr(category.modelData.title)
                                color: category.modelData.selected ? Colors.accentText : Colors.textPrimary
                                font.weight: category.modelData.selected ? Font.DemiBold : Font.Normal
                                FontScaled.size: 13
                            }
                            Text {
                                id: categoryCount
                                anchors.verticalCenter: parent.verticalCenter
                                text: "(" + category.modelData.count + ")"
                                color: category.modelData.selected ? Colors.accentText : Colors.textTertiaryReadable
                                FontScaled.size: 12
                            }
                        }
                    }
                    // qmllint enable deferred-property-id
                    // qmllint enable unqualified
                }
            }
            Rectangle { width: 1; height: parent.height; color: Colors.borderSubtle }

            // Contacts.
            Item {
                width: parent.width - 156 - 220 - 2
                height: parent.height

                Rectangle {
                    id: search
                    x: 16
                    y: 12
                    width: parent.width - 32
                    height: 34
                    radius: 17
                    color: Colors.cardBackground

                    SystemSymbol {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textTertiary
                    }
                    TextField {
                        objectName: "pickerSearch"
                        x: 12 + AppFontScale.scaledSize(12, AppFontScale.level) + 6
                        width: parent.width - x - 12
                        anchors.verticalCenter: parent.verticalCenter
                        placeholderText: qsTr("搜索")
                        placeholderTextColor: Colors.textTertiaryReadable
                        color: Colors.textPrimary
                        background: Item {}
                        FontScaled.size: 13
                        Accessible.name: qsTr("搜索")
                        onTextEdited: root.model.keyword = text
                        onAccepted: root.model.confirm()
                    }
                }
                Item {
                    anchors.top: search.bottom
                    anchors.topMargin: 12
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom

                    BusyIndicator {
                        objectName: "pickerSpinner"
                        anchors.centerIn: parent
                        visible: root.model.loading
                        running: visible
                        Accessible.name: qsTr("正在加载")
                    }
                    Column {
                        anchors.centerIn: parent
                        visible: !root.model.loading && root.model.loadFailed
                        spacing: 8

                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("老乡列表加载失败")
                            color: Colors.textSecondaryReadable
                            FontScaled.size: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        PCModalButton {
                            objectName: "pickerRetry"
                            anchors.horizontalCenter: parent.horizontalCenter
                            title: "重试"
                            onClicked: root.model.retry()
                        }
                    }
                    Text {
                        objectName: "pickerEmpty"
                        anchors.centerIn: parent
                        visible: root.model.emptyText.length > 0
                        text: root.model.emptyText
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    GridView {
                        id: grid
                        objectName: "pickerGrid"
                        visible: !root.model.loading && !root.model.loadFailed && root.model.visibleCount > 0
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 4
                        bottomMargin: 12
                        clip: true
                        cellWidth: (width - 12) / 2
                        cellHeight: AppFontScale.scaledSize(13, AppFontScale.level) + AppFontScale.scaledSize(11, AppFontScale.level) + 46
                        model: root.model.visible
                        reuseItems: true
                        ScrollBar.vertical: ScrollBar {}

                        // qmllint disable unqualified
                        delegate: PlainCheckRow {
                            id: cell
                            required property int index
                            required property string contactId
                            required property string name
                            required property string avatar
                            required property bool selected
                            width: grid.cellWidth - 12
                            height: grid.cellHeight - 12
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: cell.name
                            Accessible.checkable: true
                            checked: cell.selected
                            Accessible.checked: cell.selected
                            onClicked: root.model.toggleRow(cell.index)
                            GridView.onPooled: cell.visible = false
                            GridView.onReused: cell.visible = true
                            background: Rectangle {
                                radius: 8
                                color: cell.selected ? Colors.accentTint : "transparent"
                                border.width: cell.visualFocus ? 2 : 1
                                border.color: cell.selected || cell.visualFocus ? Colors.accent : Colors.borderSubtle
                            }
                            leftPadding: 12
                            rightPadding: 12
                            contentItem: Row {
                                spacing: 10

                                SystemSymbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: cell.selected ? "checkmark.square.fill" : "square"
                                    size: AppFontScale.scaledSize(16, AppFontScale.level)
                                    color: cell.selected ? Colors.accent : Colors.borderStrong
                                }
                                CachedAvatar {
                                    anchors.verticalCenter: parent.verticalCenter
                                    url: cell.avatar
                                    size: 40
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: cell.availableWidth - AppFontScale.scaledSize(16, AppFontScale.level) - 40 - 20
                                    spacing: 2

                                    Text {
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: cell.name
                                        color: Colors.textPrimary
                                        font.weight: Font.Medium
                                        FontScaled.size: 13
                                    }
                                    Text {
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: "UID: " + cell.contactId
                                        color: Colors.textTertiaryReadable
                                        FontScaled.size: 11
                                    }
                                }
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }
            Rectangle { width: 1; height: parent.height; color: Colors.borderSubtle }

            // Selection.
            Rectangle {
                width: 220
                height: parent.height
                color: Colors.cardBackground

                Item {
                    id: selectionHeader
                    width: parent.width
                    height: 44

                    Text {
                        objectName: "selectionCount"
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("已选择(") + root.model.selectedCount + ")"
                        color: Colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    ShareAccentButton {
                        objectName: "selectionClear"
                        visible: root.model.selectedCount > 0
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        title: "清空"
                        onClicked: root.model.clearSelection()
                    }
                }
                Rectangle {
                    id: selectionDivider
                    anchors.top: selectionHeader.bottom
                    width: parent.width
                    height: 1
                    color: Colors.borderSubtle
                }
                Text {
                    anchors.centerIn: parent
                    visible: root.model.selectedCount === 0
                    text: qsTr("暂未选择")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                ListView {
                    objectName: "selectionList"
                    anchors.top: selectionDivider.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    topMargin: 4
                    bottomMargin: 4
                    clip: true
                    model: root.model.selection
                    ScrollBar.vertical: ScrollBar {}

                    // qmllint disable unqualified
                    delegate: Item {
                        id: chosen
                        required property var modelData
                        width: ListView.view.width
                        height: Math.max(30, chosenName.implicitHeight) + 14

                        CachedAvatar {
                            id: chosenFace
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            url: chosen.modelData.avatar
                            size: 30
                        }
                        Text {
                            id: chosenName
                            anchors.left: chosenFace.right
                            anchors.leftMargin: 8
                            anchors.right: removeButton.left
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            elide: Text.ElideRight
                            text: chosen.modelData.name
                            color: Colors.textPrimary
                            FontScaled.size: 12.5
                        }
                        AbstractButton {
                            id: removeButton
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("移除") + " " + chosen.modelData.name
                            onClicked: root.model.remove(chosen.modelData.id)
                            background: FocusFrame {}
                            contentItem: SystemSymbol {
                                name: "xmark.circle.fill"
                                size: AppFontScale.scaledSize(14, AppFontScale.level)
                                color: Colors.textTertiary
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Colors.borderSubtle }

        // Footer.
        Item {
            id: footer
            width: parent.width
            height: Math.max(confirmButton.implicitHeight, 32) + 28

            Row {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                AbstractButton {
                    id: selectAll
                    objectName: "selectAll"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: root.model.visibleCount > 0
                    implicitWidth: implicitContentWidth
                    implicitHeight: implicitContentHeight + 4
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: root.model.selectAllTitle
                    onClicked: root.model.toggleSelectAll()
                    background: Rectangle {
                        color: "transparent"
                        border.width: selectAll.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Text {
                        text: root.model.selectAllTitle
                        color: selectAll.enabled ? Colors.accentText : Colors.textTertiaryReadable
                        FontScaled.size: 13
                    }
                }
                Text {
                    objectName: "maximumNotice"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model.atMaximum
                    text: root.model.maximumText
                    color: Colors.dangerText
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                PCModalButton {
                    objectName: "pickerCancel"
                    title: "取消"
                    onClicked: root.model.cancel()
                }
                PCModalButton {
                    id: confirmButton
                    objectName: "pickerConfirm"
                    title: root.model.confirmTitle
                    primary: true
                    enabled: root.model.canConfirm
                    opacity: enabled ? 1 : 0.5
                    onClicked: root.model.confirm()
                }
            }
        }
    }
}

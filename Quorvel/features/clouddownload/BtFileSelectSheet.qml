import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `BtFileSelectSheet`, shown as a sheet by the cloud download screen while its model holds a
// parsed torrent: the save folder and the task's folder name, the bulk choices, the torrent's
// offered files with check boxes (made only as they scroll in), the summary, "取消" and
// "开始下载". The screen ends it when the model drops the torrent; the close button, "取消"
// and Esc cancel it.
Rectangle {
    id: root

    required property BtFileSelectForm form
    // The file list's check column: 40 points, or its title's width where that is more.
    readonly property real checkColumn: Math.max(40, selectTitle.implicitWidth + 8)

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 700
    implicitHeight: column.implicitHeight
    radius: 10
    color: Colors.surface

    // One painted item (check box and title), not a text with a symbol item: the sheet opens
    // with one for every category. Tab reaches it, Space and a tap (the bulk row's handler)
    // toggle it; the bulk row's one ring shows the keyboard's focus around it.
    component CheckButton: BtCheckChoiceFace {
        id: check
        Accessible.role: Accessible.CheckBox
        Accessible.name: check.title
        Accessible.checked: check.isOn
        Accessible.onPressAction: check.clicked()
        Accessible.onToggleAction: check.clicked()
    }
    // The choice of the category at `position` among those offered; none while there are fewer.
    // qmllint disable unqualified
    component CategoryButton: CheckButton {
        id: category
        required property int position
        visible: category.position < root.form.categoryTitles.length
        objectName: category.visible ? "btCategory" + category.position : ""
        title: category.visible ? root.form.categoryTitles[category.position] : ""
        isOn: (root.form.chosenCategories & (1 << category.position)) !== 0
        onClicked: root.form.toggleCategory(category.position)
    }
    // qmllint enable unqualified

    // The surface again between the rounded corners, as an opaque rectangle: the software
    // renderer then neither clears the window nor paints the rounded surface under the sheet's
    // content, only the strips of the corners.
    Rectangle {
        y: root.radius
        width: root.width
        height: Math.max(0, root.height - 2 * root.radius)
        color: Colors.surface
    }

    Column {
        id: column
        width: parent.width

        CloudSheetHeader {
            width: parent.width
            title: qsTr("新建BT种子任务")
            onCloseRequested: root.cancelled()
        }
        Column {
            x: 16
            width: parent.width - 32
            topPadding: 16
            bottomPadding: 16
            spacing: 12

            // ---- where the task saves
            Rectangle {
                width: parent.width
                height: saveRow.implicitHeight + 20
                radius: 6
                color: Qt.rgba(0.5, 0.5, 0.5, 0.06)
                Row {
                    id: saveRow
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("保存到：")
                        color: Colors.textPrimary
                        FontScaled.size: 12
                    }
                    AbstractButton {
                        id: pathButton
                        objectName: "btSavePathMenu"
                        anchors.verticalCenter: parent.verticalCenter
                        hoverEnabled: true
                        leftPadding: 6
                        rightPadding: 6
                        topPadding: 3
                        bottomPadding: 3
                        Accessible.role: Accessible.ButtonMenu
                        Accessible.name: qsTr("保存到：") + root.form.selectedPathName
                        // The menu is made when first opened: its items cost more than the rest of
                        // the row, and most tasks keep the save folder they were given.
                        property Menu pathMenu: null
                        onClicked: {
                            if (!pathButton.pathMenu)
                                pathButton.pathMenu = pathMenuComponent.createObject(pathButton)
                            pathButton.pathMenu.popup(pathButton, 0, pathButton.height)
                        }
                        background: Rectangle {
                            radius: 5
                            color: pathButton.hovered ? Colors.hoverFill : "transparent"
                            border.width: pathButton.visualFocus ? 2 : 0
                            border.color: Colors.accentMuted
                        }
                        contentItem: Row {
                            spacing: 3
                            SystemSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "folder"
                                size: 11
                                color: Colors.textPrimary
                            }
                            Text {
                                objectName: "btSavePathName"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.form.selectedPathName
                                textFormat: Text.PlainText
                                color: Colors.textPrimary
                                font.weight: Font.Medium
                                maximumLineCount: 1
                                FontScaled.size: 12
                            }
                        }
                        Component {
                            id: pathMenuComponent
                            Menu {
                                title: qsTr("保存位置菜单")
                                // qmllint disable unqualified
                                Repeater {
                                    model: root.form.savePathNames
                                    MenuItem {
                                        required property string modelData
                                        required property int index
                                        objectName: "btSavePath" + index
                                        text: modelData
                                        onTriggered: root.form.chooseSavePath(index)
                                    }
                                }
                                MenuSeparator {
                                    visible: root.form.savePathNames.length > 0
                                    height: visible ? implicitHeight : 0
                                }
                                MenuItem {
                                    objectName: "btSavePathOther"
                                    text: qsTr("选择其他文件夹…")
                                    onTriggered: root.form.chooseOtherFolder(root)
                                }
                                // qmllint enable unqualified
                            }
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "/"
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                    }
                    TextField {
                        id: folderField
                        objectName: "btFolderName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 280
                        placeholderText: qsTr("目录名")
                        text: root.form.folderName
                        onTextEdited: root.form.folderName = text
                        color: Colors.textPrimary
                        placeholderTextColor: Colors.textTertiaryReadable
                        FontScaled.size: 12
                        Accessible.name: qsTr("目录名")
                        // A rounded-border field in the palette's surface (the style's own is
                        // white in dark too).
                        background: Rectangle {
                            radius: 5
                            color: Colors.surface
                            border.width: folderField.activeFocus ? 2 : 1
                            border.color: folderField.activeFocus ? Colors.accentMuted : Colors.border
                        }
                    }
                }
            }

            // ---- bulk choices
            Item {
                width: bulk.width
                height: bulk.height
                Row {
                    id: bulk
                    spacing: 14
                    CheckButton {
                        objectName: "btSelectAll"
                        anchors.verticalCenter: parent.verticalCenter
                        title: qsTr("全选")
                        isOn: root.form.allSelected
                        onClicked: root.form.toggleAll()
                    }
                    Text {
                        id: invert
                        objectName: "btInvert"
                        signal clicked()
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("反选")
                        color: Colors.accentText
                        FontScaled.size: 12
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("反选")
                        Accessible.onPressAction: invert.clicked()
                        Keys.onSpacePressed: invert.clicked()
                        onClicked: root.form.invert()
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.form.categoryTitles.length > 0
                        width: 1
                        height: 14
                        color: Colors.divider
                    }
                    // One choice for each category the torrent offers, in their order (there are four
                    // categories): made with the sheet, not by a repeater, whose every choice would
                    // cost more than the choice itself.
                    CategoryButton {
                        position: 0
                    }
                    CategoryButton {
                        position: 1
                    }
                    CategoryButton {
                        position: 2
                    }
                    CategoryButton {
                        position: 3
                    }
                }
                // One handler for every bulk choice: a tap presses the one under it.
                TapHandler {
                    onTapped: (point) => {
                        const choice = bulk.childAt(point.position.x, point.position.y);
                        if (choice && choice.clicked)
                            choice.clicked();
                    }
                }
                // One ring for every bulk choice, around the one that has the keyboard's focus.
                Rectangle {
                    readonly property Item focused: {
                        const item = bulk.Window.activeFocusItem;
                        return item && item.parent === bulk ? item : null;
                    }
                    visible: focused !== null
                    x: focused ? focused.x : 0
                    y: focused ? focused.y : 0
                    width: focused ? focused.width : 0
                    height: focused ? focused.height : 0
                    radius: 4
                    color: "transparent"
                    border.width: 2
                    border.color: Colors.accentMuted
                }
            }

            // ---- the files
            Rectangle {
                width: parent.width
                height: files.implicitHeight + 2
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: Colors.border

                Column {
                    id: files
                    x: 1
                    y: 1
                    width: parent.width - 2

                    Rectangle {
                        width: parent.width
                        height: 30
                        radius: 6
                        color: Qt.rgba(0.5, 0.5, 0.5, 0.06)
                        // Placed as the rows place their parts. The check column widens to
                        // its title where 40 points do not hold it (English at the largest
                        // text size), and the rows' check boxes keep to its middle.
                        Text {
                            id: selectTitle
                            objectName: "btSelectColumnTitle"
                            x: 12
                            width: root.checkColumn
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTr("选择")
                            color: Colors.textSecondaryReadable
                            font.weight: Font.Medium
                            FontScaled.size: 12
                        }
                        Text {
                            x: 12 + root.checkColumn
                            width: parent.width - 24 - root.checkColumn - 90
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("文件名")
                            color: Colors.textSecondaryReadable
                            font.weight: Font.Medium
                            FontScaled.size: 12
                        }
                        Text {
                            x: parent.width - 12 - 90
                            width: 90
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            text: qsTr("文件大小")
                            color: Colors.textSecondaryReadable
                            font.weight: Font.Medium
                            FontScaled.size: 12
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Colors.divider
                    }
                    ListView {
                        id: fileList
                        objectName: "btFileList"
                        width: parent.width
                        height: 260
                        clip: true
                        // Only the rows in view are made when the sheet opens; those that scroll
                        // in take the places of those that scroll out.
                        cacheBuffer: 0
                        reuseItems: true
                        model: root.form
                        // The scroll bar is made when the pointer first comes over the list or the list
                        // first moves, the first times it can show (the style's bar shows only while the
                        // list moves or the bar is hovered): the style's bar, with its fading, costs more
                        // to make than any other control of the sheet.
                        property bool wantsScrollBar: false
                        onMovingChanged: if (moving) fileList.wantsScrollBar = true
                        HoverHandler {
                            onHoveredChanged: if (hovered) fileList.wantsScrollBar = true
                        }
                        ScrollBar.vertical: fileList.wantsScrollBar ? scrollBar.createObject(fileList) as ScrollBar : null
                        Component {
                            id: scrollBar
                            ScrollBar {
                                policy: ScrollBar.AsNeeded
                            }
                        }
                        // Space on the row that has the focus toggles it (the key comes up from the row).
                        Keys.onSpacePressed: (event) => {
                            const focused = fileList.Window.activeFocusItem;
                            if (focused && focused.objectName === "btFileRow" && focused.parent === fileList.contentItem)
                                root.form.toggleRow(focused.index);
                            else
                                event.accepted = false;
                        }
                        // One handler for every row: a tap toggles the row under it.
                        TapHandler {
                            id: rowTap
                            onTapped: (point) => {
                                const at = fileList.contentItem.mapFromItem(rowTap.parent, point.position.x, point.position.y);
                                const index = fileList.indexAt(at.x, at.y);
                                if (index >= 0)
                                    root.form.toggleRow(index);
                            }
                        }
                        // One painted item, not a control, without a handler of its own: every
                        // row that scrolls in makes one.
                        // qmllint disable unqualified
                        delegate: BtFileRowFace {
                            id: row
                            required property int index
                            required path
                            required sizeText
                            required selected
                            objectName: "btFileRow"
                            checkColumn: root.checkColumn
                            width: ListView.view.width
                            height: 30
                            activeFocusOnTab: true
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: row.path
                            Accessible.checked: row.selected
                            ListView.onPooled: row.visible = false
                            ListView.onReused: row.visible = true
                        }
                        // qmllint enable unqualified
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Colors.divider
        }

        // ---- footer
        Rectangle {
            width: parent.width
            height: footer.height + 28
            radius: 10
            color: Qt.rgba(0.5, 0.5, 0.5, 0.05)
            // Placed by anchors, not a layout: the texts from the leading edge, the buttons from
            // the trailing one.
            Item {
                id: footer
                x: 14
                width: parent.width - 28
                height: Math.max(summary.implicitHeight, cancel.implicitHeight, submit.implicitHeight)
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: summary
                    objectName: "btSummary"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.form.summaryText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "btTotal"
                    x: summary.width + 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.form.totalText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                PCModalButton {
                    id: cancel
                    objectName: "btCancel"
                    anchors.right: submit.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    title: "取消"
                    onClicked: root.cancelled()
                }
                CloudSubmitButton {
                    id: submit
                    objectName: "btStartDownload"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: root.form.canSubmit
                    busy: root.form.isSubmitting
                    onClicked: root.form.startDownload()
                }
            }
        }
    }
}

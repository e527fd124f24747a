import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Window
import Quorvel

// `DuplicateFilesSheet`: the copies of one file's content, 980 by 560: title bar, header band,
// rows (62 high, a divider every 63) with the rubber band over them, footer; the empty screen
// once no row is left. A popup over the window while it fits there with a margin, else a
// window-modal child window of the sheet's own size (decided as it opens). Shown while `model`
// is given; every way of closing it tells `dismissed`. Names and folders show as plain text.
Item {
    id: root

    // How the sheet shows.
    enum Presentation { Hidden, AsPopup, AsWindow }

    property DuplicateFilesSheetModel model: null
    // A Presentation.
    readonly property int presentation: root.model === null ? DuplicateFilesSheet.Hidden : root.shownAs
    // The child window, for those that drive it.
    readonly property Window sheetWindow: frame

    signal dismissed()

    property int shownAs: DuplicateFilesSheet.Hidden
    // Where the sheet's body goes in each.
    readonly property Item popupSlot: popup.contentItem
    readonly property Item windowSlot: frame.contentItem
    function decide() {
        if (root.model === null || root.shownAs !== DuplicateFilesSheet.Hidden)
            return
        const below = root.Window.window
        const fits = !below || (below.contentItem.width >= 980 + 16 && below.contentItem.height >= 560 + 16)
        root.shownAs = fits ? DuplicateFilesSheet.AsPopup : DuplicateFilesSheet.AsWindow
    }
    function close() {
        if (root.model !== null)
            root.dismissed()
    }
    onModelChanged: if (root.model === null) root.shownAs = DuplicateFilesSheet.Hidden; else root.decide()
    Component.onCompleted: root.decide()

    // Column widths of the header band and the rows.
    readonly property var columns: [36, 320, 90, 100, 150, 140, 44, 44]

    component Check: PlainCheckRow {
        id: check
        property string symbol
        property color tint
        property string help
        implicitWidth: 36
        implicitHeight: 24
        Accessible.role: Accessible.CheckBox
        Accessible.name: check.help
        background: Rectangle {
            radius: 4
            color: "transparent"
            border.width: check.visualFocus ? 1 : 0
            border.color: Colors.accent
        }
        contentItem: Item {
            SystemSymbol {
                anchors.centerIn: parent
                name: check.symbol
                size: AppFontScale.scaledSize(17, AppFontScale.level)
                color: check.tint
            }
        }
        AppHelp {
            text: check.help
        }
    }
    component Cell: Text {
        elide: Text.ElideMiddle
        maximumLineCount: 1
        textFormat: Text.PlainText
        color: Colors.textSecondaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Popup {
        id: popup
        objectName: "duplicatesSheet"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: 980
        height: 560
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        visible: root.presentation === DuplicateFilesSheet.AsPopup
        // Esc tells it; closed by the model going, it has nothing to tell.
        onClosed: root.close()
        background: Rectangle {
            radius: 12
            color: Colors.surface
            border.width: 1
            border.color: Colors.outline
        }
        contentItem: Item {}
    }
    Window {
        id: frame
        objectName: "duplicatesWindow"
        transientParent: root.Window.window
        flags: Qt.Dialog
        modality: Qt.WindowModal
        WindowTitle.key: "重复文件"
        width: 980
        height: 560
        minimumWidth: 980
        minimumHeight: 560
        maximumWidth: 980
        maximumHeight: 560
        color: Colors.surface
        Colors.scheme: root.Colors.scheme
        visible: root.presentation === DuplicateFilesSheet.AsWindow
        onVisibleChanged: if (frame.visible) frame.requestActivate()
        // Back from a sheet over it, the keys come back to the sheet.
        onActiveChanged: if (frame.active) body.forceActiveFocus()
        onClosing: root.close()
    }

    Item {
        id: body
        parent: root.presentation === DuplicateFilesSheet.AsWindow ? root.windowSlot : root.popupSlot
        anchors.fill: parent
        focus: true
        // The popup ends itself on Esc; the child window by this.
        Keys.onEscapePressed: root.close()
        onParentChanged: if (root.presentation === DuplicateFilesSheet.AsWindow) body.forceActiveFocus()
        // Title bar
        Item {
            id: titleBar
            width: parent.width
            height: titles.implicitHeight + 2 * 13

            Column {
                id: titles
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3

                Text {
                    text: qsTr("重复文件")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 16
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "duplicatesSubtitle"
                    text: root.model ? root.model.subtitle : ""
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            AbstractButton {
                id: closeButton
                objectName: "duplicatesClose"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 20
                implicitHeight: 20
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.close()
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: closeButton.visualFocus ? 1 : 0
                    border.color: Colors.accent
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textSecondary
                    }
                }
            }
        }
        Rectangle {
            id: titleDivider
            anchors.top: titleBar.bottom
            width: parent.width
            height: 1
            color: Colors.divider
        }
        // Header band
        Rectangle {
            id: band
            anchors.top: titleDivider.bottom
            width: parent.width
            height: 44
            color: Colors.cardBackground

            Row {
                x: 18
                anchors.verticalCenter: parent.verticalCenter

                Check {
                    objectName: "duplicatesAllOthers"
                    tristate: true
                    checkState: !root.model ? Qt.Unchecked : root.model.allOthersState === DuplicateFilesSheetModel.AllSelected ? Qt.Checked
                              : root.model.allOthersState === DuplicateFilesSheetModel.SomeSelected ? Qt.PartiallyChecked : Qt.Unchecked
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: root.model !== null && root.model.hasOthers && !root.model.isDeleting
                    symbol: !root.model ? "square" : root.model.allOthersState === DuplicateFilesSheetModel.AllSelected ? "checkmark.square.fill"
                                        : root.model.allOthersState === DuplicateFilesSheetModel.SomeSelected ? "minus.square.fill" : "square"
                    tint: root.model && root.model.hasOthers ? Colors.accent : Colors.textTertiary
                    help: root.model && root.model.allOthersState === DuplicateFilesSheetModel.AllSelected ? "取消全选" : "全选其他重复文件"
                    onClicked: root.model.toggleAllOthers()
                }
                Cell {
                    objectName: "duplicatesSummary"
                    width: root.columns[1]
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model ? root.model.selectionSummary : ""
                    font.weight: Font.Medium
                }
                Cell { width: root.columns[2]; anchors.verticalCenter: parent.verticalCenter; text: qsTr("大小"); font.weight: Font.Medium }
                Cell { width: root.columns[3]; anchors.verticalCenter: parent.verticalCenter; text: qsTr("种类"); font.weight: Font.Medium }
                Cell { width: root.columns[4]; anchors.verticalCenter: parent.verticalCenter; text: qsTr("修改时间"); font.weight: Font.Medium }
                Cell { width: root.columns[5]; anchors.verticalCenter: parent.verticalCenter; text: qsTr("位置"); font.weight: Font.Medium }
            }
        }
        Rectangle {
            id: bandDivider
            anchors.top: band.bottom
            width: parent.width
            height: 1
            color: Colors.divider
        }
        // The rows, with the rubber band over them.
        ListView {
            id: list
            objectName: "duplicatesList"
            anchors.top: bandDivider.bottom
            anchors.bottom: footerDivider.top
            width: parent.width
            clip: true
            visible: root.model !== null && !root.model.isEmpty
            model: root.model ? root.model.rows : []
            boundsBehavior: Flickable.StopAtBounds
            interactive: false
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            // qmllint disable unqualified
            delegate: Item {
                id: row
                required property var modelData
                width: list.width
                height: 63

                Rectangle {
                    width: parent.width
                    height: 62
                    color: row.modelData.selected ? Colors.accentTint : "transparent"
                    Behavior on color { ColorAnimation { duration: 100; easing.type: Easing.OutQuad } }
                }
                Row {
                    x: 18
                    height: 62

                    Check {
                        objectName: "duplicatesRowCheck"
                        checked: row.modelData.selected
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: !row.modelData.isCurrent && !root.model.isDeleting
                        symbol: row.modelData.isCurrent ? "lock.fill" : row.modelData.selected ? "checkmark.square.fill" : "square"
                        tint: row.modelData.isCurrent ? Colors.textTertiary : row.modelData.selected ? Colors.accent : Colors.borderStrong
                        help: row.modelData.isCurrent ? "当前文件默认保留" : row.modelData.selected ? "取消选择" : "选择"
                        onClicked: root.model.toggleSelection(row.modelData.id)
                    }
                    Item {
                        objectName: "duplicatesName"
                        width: root.columns[1]
                        height: parent.height
                        Accessible.role: Accessible.StaticText
                        Accessible.name: row.modelData.name

                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10

                            Item {
                                width: 38
                                height: 38
                                FileTypeIcon {
                                    anchors.centerIn: parent
                                    assetName: row.modelData.assetName
                                    size: 34
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, root.columns[1] - 48 - (currentTag.visible ? currentTag.width + 6 : 0))
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                                color: Colors.textPrimary
                                font.weight: Font.Medium
                                FontScaled.size: 13
                            }
                            Rectangle {
                                id: currentTag
                                visible: row.modelData.isCurrent
                                anchors.verticalCenter: parent.verticalCenter
                                width: tagText.implicitWidth + 12
                                height: tagText.implicitHeight + 4
                                radius: height / 2
                                color: Colors.accentTint

                                Text {
                                    id: tagText
                                    anchors.centerIn: parent
                                    text: qsTr("当前文件")
                                    color: Colors.accentText
                                    font.weight: Font.Medium
                                    FontScaled.size: 10
                                }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: (mouse) => root.model.handleNameClick(row.modelData.id, mouse.modifiers)
                        }
                    }
                    Cell { width: root.columns[2]; anchors.verticalCenter: parent.verticalCenter; text: row.modelData.sizeText }
                    Cell { width: root.columns[3]; anchors.verticalCenter: parent.verticalCenter; text: row.modelData.kindText }
                    Cell { width: root.columns[4]; anchors.verticalCenter: parent.verticalCenter; text: row.modelData.timeText }
                    AbstractButton {
                        id: location
                        objectName: "duplicatesLocation"
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.columns[5]
                        implicitHeight: implicitContentHeight
                        Accessible.role: Accessible.Link
                        Accessible.name: row.modelData.locationText
                        onClicked: root.model.openLocation(row.modelData.id)
                        contentItem: Text {
                            text: row.modelData.locationText
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            color: Colors.accentText
                            FontScaled.size: 12
                        }
                        background: Rectangle {
                            color: "transparent"
                            border.width: location.visualFocus ? 1 : 0
                            border.color: Colors.accent
                        }
                        AppHelp {
                            text: qsTr("打开所在文件夹")
                        }
                    }
                    AbstractButton {
                        id: details
                        objectName: "duplicatesProperties"
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.columns[6]
                        height: 32
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("文件详情")
                        onClicked: root.model.openProperties(row.modelData.id)
                        background: Rectangle {
                            radius: 4
                            color: "transparent"
                            border.width: details.visualFocus ? 1 : 0
                            border.color: Colors.accent
                        }
                        contentItem: Item {
                            ClientIcon {
                                anchors.centerIn: parent
                                asset: "client_info"
                                size: 15
                                color: Colors.iconSecondary
                            }
                        }
                        AppHelp {
                            text: qsTr("文件详情")
                        }
                    }
                    AbstractButton {
                        id: remove
                        objectName: "duplicatesDelete"
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.columns[7]
                        height: 32
                        enabled: !row.modelData.isCurrent && !root.model.isDeleting
                        Accessible.role: Accessible.Button
                        Accessible.name: row.modelData.isCurrent ? qsTr("当前文件不能删除") : qsTr("删除这个副本")
                        onClicked: root.model.requestDelete(row.modelData.id)
                        background: Rectangle {
                            radius: 4
                            color: "transparent"
                            border.width: remove.visualFocus ? 1 : 0
                            border.color: Colors.accent
                        }
                        contentItem: Item {
                            BusyIndicator {
                                anchors.centerIn: parent
                                visible: row.modelData.deleting
                                running: visible
                                implicitWidth: 14
                                implicitHeight: 14
                                padding: 0
                            }
                            ClientIcon {
                                anchors.centerIn: parent
                                visible: !row.modelData.deleting
                                asset: "client_delete"
                                size: 15
                                color: row.modelData.isCurrent ? Colors.textTertiary : Colors.iconSecondary
                            }
                        }
                        AppHelp {
                            text: row.modelData.isCurrent ? qsTr("当前文件不能删除") : qsTr("删除这个副本")
                        }
                    }
                }
                Rectangle {
                    x: 54
                    y: 62
                    width: parent.width - 54
                    height: 1
                    color: Colors.divider
                }
            }
            // qmllint enable unqualified

            // The rubber band: a drag of 10 points or more over the rows, in content coordinates.
            MouseArea {
                id: band_
                parent: list.contentItem
                width: list.width
                height: Math.max(list.contentHeight, list.height)
                z: -1
                preventStealing: true
                property point start
                property bool dragging: false
                onPressed: (mouse) => { band_.start = Qt.point(mouse.x, mouse.y); band_.dragging = false }
                onPositionChanged: (mouse) => {
                    if (!band_.dragging && Math.hypot(mouse.x - band_.start.x, mouse.y - band_.start.y) < 10)
                        return
                    band_.dragging = true
                    root.model.updateMarquee(band_.start, Qt.point(mouse.x, mouse.y),
                                             (mouse.modifiers & Qt.ControlModifier) !== 0)
                }
                onReleased: if (band_.dragging) root.model.endMarquee()
                onCanceled: if (band_.dragging) root.model.endMarquee()
            }
            Rectangle {
                objectName: "duplicatesMarquee"
                parent: list.contentItem
                z: 10
                visible: root.model !== null && root.model.showsMarquee
                x: root.model ? root.model.marqueeRect.x : 0
                y: root.model ? root.model.marqueeRect.y : 0
                width: Math.max(1, root.model ? root.model.marqueeRect.width : 0)
                height: Math.max(1, root.model ? root.model.marqueeRect.height : 0)
                color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.08)
                border.width: 1
                border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.55)
            }
        }
        // Empty screen
        Column {
            objectName: "duplicatesEmpty"
            visible: root.model !== null && root.model.isEmpty
            anchors.centerIn: list
            spacing: 12

            ClientIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                asset: "client_search"
                size: 34
                color: Colors.textTertiary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.model ? qsTr(root.model.emptyTitle) : ""
                color: Colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.model ? qsTr(root.model.emptySubtitle) : ""
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Rectangle {
            id: footerDivider
            anchors.bottom: footer.top
            width: parent.width
            height: 1
            color: Colors.divider
        }
        // Footer
        DuplicateFilesFooter {
            id: footer
            model: root.model
            onCloseClicked: root.close()
        }
    }

    FilesConfirmDialog {
        objectName: "duplicatesConfirm"
        parent: body
        shown: root.model !== null && root.model.showsConfirmation
        title: root.model ? root.model.confirmationTitle : ""
        message: qsTr("所选副本将移入回收站，当前文件会保留。")
        actions: [{title: qsTr("移入回收站"), destructive: true}]
        defaultIndex: 0
        onTriggered: root.model.confirmDelete()
        onDismissed: root.model.cancelDelete()
    }
    FilesConfirmDialog {
        objectName: "duplicatesDeleteFailure"
        parent: body
        shown: root.model !== null && root.model.hasDeleteError
        title: qsTr("删除重复文件失败")
        message: root.model ? root.model.deleteError : ""
        actions: []
        onDismissed: root.model.closeDeleteError()
    }
    // A copy's properties over the sheet, by the wrapper's address (DuplicateCopyProperties).
    Loader {
        id: copyProperties
        parent: body
        active: root.model !== null && root.model.properties !== null
        source: "qrc:/Quorvel/features/files/details/duplicates/DuplicateCopyProperties.qml"
    }
    Binding {
        target: copyProperties.item
        property: "sheet"
        value: root.model
        when: copyProperties.item !== null
    }
}

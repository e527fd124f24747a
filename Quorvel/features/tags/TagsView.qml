import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `TagsView`: the page of the route "tags". The labels as cards under a header ("新建标签", the
// number of labels, the sort menu), or, while a label is open, that label's files under a back
// bar. Over either: the label editor, the delete confirmation and the last failure ("提示").
Item {
    id: root

    required property TagsPageModel page
    readonly property TagsViewModel tags: root.page.tags
    // The open label's files: a file list over `page.files`, which the window gives (the file
    // list is a screen of its own).
    property Component labelFiles: null

    implicitWidth: 900
    implicitHeight: 560

    Component.onCompleted: root.page.pageShown()
    Component.onDestruction: root.page.pageHidden()

    ContentSurfaceBackground {}

    // ---- the label grid
    ColumnLayout {
        objectName: "tagsGrid"
        anchors.fill: parent
        spacing: 0
        visible: !root.page.showsLabelFiles

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 12

            ToolButton {
                objectName: "newLabel"
                title: "新建标签"
                clientIcon: "client_add"
                primary: true
                onClicked: root.page.newLabel()
            }
            Text {
                objectName: "labelCount"
                text: root.tags.labelCountText
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item {
                Layout.fillWidth: true
            }
            RulePicker {
                id: sortPicker
                objectName: "tagsSort"
                options: root.tags.sortOptions
                labelRole: "title"
                value: root.tags.sortMode
                accessibleName: qsTr("排序")
                // As wide as its longer entry needs: the control's paddings (the arrows' room
                // among them) and its text's own (8 before, the arrows' width and 4 after).
                implicitWidth: Math.max(byTime.implicitWidth, byName.implicitWidth) + sortPicker.leftPadding
                               + sortPicker.rightPadding + 8 + sortPicker.indicator.width + 4
                onPicked: (value) => root.tags.sortMode = value

                Text {
                    id: byTime
                    visible: false
                    text: qsTr("按创建时间")
                    FontScaled.size: 12
                }
                Text {
                    id: byName
                    visible: false
                    text: qsTr("按名称 A-Z")
                    FontScaled.size: 12
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Colors.divider
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: scroller
                objectName: "tagsScroll"
                anchors.fill: parent
                visible: root.tags.labelCount > 0
                clip: true
                contentWidth: width
                contentHeight: grid.height + 2 * 16
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }

                Grid {
                    id: grid
                    // As many columns of at least 200 as fit, each at most 280, centred.
                    readonly property real room: scroller.width - 2 * 16
                    readonly property int count: Math.max(1, Math.floor((grid.room + 12) / (200 + 12)))
                    readonly property real cell: Math.min(280, (grid.room - 12 * (grid.count - 1)) / grid.count)

                    x: Math.round((scroller.width - (grid.count * grid.cell + 12 * (grid.count - 1))) / 2)
                    y: 16
                    columns: grid.count
                    columnSpacing: 12
                    rowSpacing: 12

                    Repeater {
                        model: root.tags.sortedLabels

                        // qmllint disable unqualified
                        TagCard {
                            required property var modelData
                            label: modelData
                            width: grid.cell
                            onClicked: root.page.openLabel(modelData.id)
                            onEdit: root.page.editLabel(modelData.id)
                            onRemove: root.page.askDelete(modelData.id)
                        }
                        // qmllint enable unqualified
                    }
                }
            }
            Column {
                objectName: "tagsLoading"
                anchors.centerIn: parent
                visible: root.tags.labelCount === 0 && root.tags.isLoading
                spacing: 10

                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                    implicitWidth: 28
                    implicitHeight: 28
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("加载中…")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            EmptyStateView {
                objectName: "tagsEmpty"
                anchors.fill: parent
                visible: root.tags.labelCount === 0 && !root.tags.isLoading
                title: "还没有标签"
                desc: "点击「新建标签」或在文件右键菜单添加"
                iconWidth: 130
            }
        }
    }

    // ---- the files of the open label
    ColumnLayout {
        objectName: "tagFiles"
        anchors.fill: parent
        spacing: 0
        visible: root.page.showsLabelFiles

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 8

            AbstractButton {
                id: backButton
                objectName: "tagsBack"
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("文件标签")
                onClicked: root.page.back()
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: backButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Row {
                    spacing: 4
                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_arrow_left"
                        size: 12
                        color: Colors.accent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("文件标签")
                        color: Colors.accentText
                        FontScaled.size: 13
                    }
                }
            }
            ClientIcon {
                asset: "client_arrow_right"
                size: 10
                color: Colors.iconTertiary
            }
            Text {
                objectName: "openLabelName"
                Layout.fillWidth: true
                text: root.page.openLabelName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 13
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Colors.divider
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: root.page.showsLabelFiles
            sourceComponent: root.labelFiles
        }
    }

    // ---- the editor, the delete confirmation and the last failure
    LabelEditorSheet {
        editor: root.page.editor
    }
    FilesConfirmDialog {
        objectName: "tagsDeleteConfirm"
        shown: root.page.showsDeleteConfirmation
        title: root.page.deleteTitle
        message: root.page.deleteMessage
        actions: [{title: qsTr("删除"), destructive: true, enabled: true}]
        defaultIndex: 0
        onTriggered: root.page.confirmDelete()
        onDismissed: root.page.cancelDelete()
    }
    RecycleBinNotice {
        objectName: "tagsError"
        shown: root.tags.errorMessage.length > 0
        message: root.tags.errorMessage
        onDismissed: root.page.dismissError()
    }
}

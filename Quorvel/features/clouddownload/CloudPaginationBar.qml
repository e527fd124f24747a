import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CloudPaginationBar`: below the task table: the selection menu, "删除所选" while tasks are
// selected, in paged mode the pager (with a jump field before the last page from six pages)
// and the page-size menu, and the total. `deleteRequested` hands the selection to the screen.
Item {
    id: root

    required property CloudDownloadViewModel model

    signal deleteRequested(var hashes)

    implicitWidth: 800
    implicitHeight: 42

    component BarButton: AbstractButton {
        id: barButton
        property string title
        property bool current: false
        hoverEnabled: true
        leftPadding: 6
        rightPadding: 6
        topPadding: 2
        bottomPadding: 2
        Accessible.role: Accessible.Button
        Accessible.name: barButton.title
        background: Rectangle {
            radius: 4
            color: barButton.current ? Colors.accentFill : (barButton.hovered && barButton.enabled ? Colors.hoverFill : "transparent")
            border.width: barButton.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            text: barButton.title
            horizontalAlignment: Text.AlignHCenter
            color: barButton.current ? Colors.white : (barButton.enabled ? Colors.textPrimary : Colors.textTertiaryReadable)
            FontScaled.size: 12
        }
    }

    Row {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        BarButton {
            id: selectionButton
            objectName: "selectionMenu"
            anchors.verticalCenter: parent.verticalCenter
            title: root.model.selectionTitle
            Accessible.role: Accessible.ButtonMenu
            onClicked: selectionMenu.popup(selectionButton, 0, selectionButton.height)

            Menu {
                id: selectionMenu
                title: qsTr("选择菜单")
                objectName: "selectionMenuPopup"

                MenuItem {
                    objectName: "selectAll"
                    text: qsTr("全选")
                    onTriggered: root.model.selectAllTasks()
                }
                MenuItem {
                    objectName: "clearSelection"
                    text: qsTr("取消选择")
                    enabled: root.model.selectedCount > 0
                    onTriggered: root.model.clearSelection()
                }
                MenuItem {
                    objectName: "invertSelection"
                    text: qsTr("反向选择")
                    onTriggered: root.model.invertTaskSelection()
                }
            }
        }
        AbstractButton {
            id: deleteSelected
            objectName: "deleteSelected"
            visible: root.model.selectedCount > 0
            anchors.verticalCenter: parent.verticalCenter
            hoverEnabled: true
            padding: 2
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("删除所选")
            onClicked: root.deleteRequested(root.model.selectedHashes())
            background: Rectangle {
                radius: 4
                color: deleteSelected.hovered ? Qt.rgba(Colors.red.r, Colors.red.g, Colors.red.b, 0.08) : "transparent"
                border.width: deleteSelected.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Row {
                spacing: 4

                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_delete"
                    size: 14
                    color: Colors.red
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("删除所选")
                    color: Colors.dangerText
                    FontScaled.size: 12
                }
            }
        }
        Row {
            objectName: "pager"
            visible: root.model.isPaged && root.model.pageCount >= 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            BarButton {
                objectName: "previousPage"
                anchors.verticalCenter: parent.verticalCenter
                title: qsTr("上一页")
                enabled: root.model.page >= 2
                onClicked: root.model.goTo(root.model.page - 1)
            }
            // qmllint disable unqualified
            Repeater {
                objectName: "pageEntries"
                model: root.model.pageItems

                Item {
                    id: entry
                    required property int modelData
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    implicitWidth: entry.modelData > 0 ? pageButton.implicitWidth
                                 : entry.modelData === CloudDownloadViewModel.PageGap ? dots.implicitWidth : jump.implicitWidth
                    implicitHeight: 24
                    width: implicitWidth
                    height: implicitHeight

                    BarButton {
                        id: pageButton
                        objectName: entry.modelData > 0 ? "page" + entry.modelData : ""
                        visible: entry.modelData > 0
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: Math.max(22, implicitContentWidth) + leftPadding + rightPadding
                        title: String(entry.modelData)
                        current: entry.modelData === root.model.page
                        onClicked: root.model.goTo(entry.modelData)
                    }
                    Text {
                        id: dots
                        objectName: entry.modelData === CloudDownloadViewModel.PageGap ? "pageGap" : ""
                        visible: entry.modelData === CloudDownloadViewModel.PageGap
                        anchors.verticalCenter: parent.verticalCenter
                        text: "…"
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                        Accessible.ignored: true
                    }
                    TextField {
                        id: jump
                        objectName: entry.modelData === CloudDownloadViewModel.PageJump ? "pageJumpField" : ""
                        visible: entry.modelData === CloudDownloadViewModel.PageJump
                        implicitWidth: 44
                        implicitHeight: 24
                        padding: 4
                        placeholderText: "GO"
                        horizontalAlignment: Text.AlignHCenter
                        color: Colors.textPrimary
                        placeholderTextColor: Colors.textTertiaryReadable
                        validator: IntValidator { bottom: 1 }
                        FontScaled.size: 12
                        Accessible.name: qsTr("跳到指定页")
                        onAccepted: {
                            root.model.goTo(root.model.jumpTarget(jump.text));
                            jump.clear();
                        }
                        background: Rectangle {
                            radius: 6
                            color: "transparent"
                            border.width: jump.activeFocus ? 2 : 1
                            border.color: jump.activeFocus ? Colors.accentMuted : Colors.border
                        }
                    }
                }
            }
            // qmllint enable unqualified
            BarButton {
                objectName: "nextPage"
                anchors.verticalCenter: parent.verticalCenter
                title: qsTr("下一页")
                enabled: root.model.page < root.model.pageCount
                onClicked: root.model.goTo(root.model.page + 1)
            }
        }
        BarButton {
            id: sizeButton
            objectName: "pageSizeMenu"
            visible: root.model.isPaged
            anchors.verticalCenter: parent.verticalCenter
            title: root.model.pageSizeTitle
            Accessible.role: Accessible.ButtonMenu
            onClicked: sizeMenu.popup(sizeButton, 0, sizeButton.height)

            Menu {
                id: sizeMenu
                title: qsTr("每页条数菜单")
                objectName: "pageSizeMenuPopup"

                // qmllint disable unqualified
                Instantiator {
                    model: root.model.pageSizeOptions()
                    onObjectAdded: (index, object) => sizeMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => sizeMenu.removeItem(object)

                    MenuItem {
                        required property int modelData
                        objectName: "pageSize" + modelData
                        text: qsTr("%lld个").replace("%lld", modelData)
                        onTriggered: root.model.applyPageSize(modelData)
                    }
                }
                // qmllint enable unqualified
            }
        }
        Text {
            objectName: "totalText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.model.totalText
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

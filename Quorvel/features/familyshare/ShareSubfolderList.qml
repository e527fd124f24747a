import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareSubfolderList`: one opening of a separator's menu, in one of its four states: loading
// (a small spinner), the folders (220 wide, as tall as its rows up to 360, then it scrolls),
// "无子文件夹", or "加载失败" with "重新加载". Its menu model is made when it is and goes with it.
Item {
    id: root

    required property ShareDetailContainer container
    required property int parentIndex
    readonly property ShareSubfolderMenu menu: root.container.subfolderMenu(root.parentIndex)
    readonly property string state_: root.menu ? root.menu.state : "empty"

    signal chosen()

    objectName: "subfolderMenu"
    implicitWidth: root.state_ === "list" ? 220 : content.implicitWidth
    implicitHeight: root.state_ === "list" ? list.height : content.implicitHeight
    Component.onDestruction: if (root.menu) root.menu.destroy()

    Connections {
        target: root.menu
        function onChosen() { root.chosen() }
    }

    Item {
        id: content
        visible: root.state_ !== "list"
        implicitWidth: stateColumn.implicitWidth + 2 * (root.state_ === "loading" ? 20 : 16)
        implicitHeight: stateColumn.implicitHeight + 2 * (root.state_ === "loading" ? 20 : 16)
        Column {
            id: stateColumn
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator {
                objectName: "subfolderLoading"
                visible: root.state_ === "loading"
                running: visible
                anchors.horizontalCenter: parent.horizontalCenter
                implicitWidth: 18
                implicitHeight: 18
                padding: 0
                Accessible.name: qsTr("加载中…")
            }
            Text {
                objectName: "subfolderEmpty"
                visible: root.state_ === "empty"
                text: qsTr("无子文件夹")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "subfolderFailed"
                visible: root.state_ === "failed"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("加载失败")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PCModalButton {
                objectName: "subfolderReload"
                visible: root.state_ === "failed"
                anchors.horizontalCenter: parent.horizontalCenter
                title: "重新加载"
                onClicked: root.menu.reload()
            }
        }
    }
    ListView {
        id: list
        objectName: "subfolderList"
        visible: root.state_ === "list"
        width: 220
        height: Math.min(contentHeight, 360)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.state_ === "list" ? root.menu.folders : []
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Accessible.role: Accessible.List
        Accessible.name: qsTr("子文件夹")
        // qmllint disable unqualified
        delegate: Item {
            id: folderRow
            required property var modelData
            width: list.width
            height: rowButton.implicitHeight + 2
            PlainMenuItem {
                id: rowButton
                objectName: "subfolderRow-" + folderRow.modelData.name
                x: 6
                y: 1
                width: parent.width - 12
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                leftPadding: 10
                rightPadding: 10
                topPadding: 7
                bottomPadding: 7
                Accessible.role: Accessible.MenuItem
                Accessible.name: folderRow.modelData.name
                Accessible.checkable: true
                Accessible.checked: folderRow.modelData.isCurrent
                onClicked: root.menu.choose(folderRow.modelData.fid)
                background: Rectangle {
                    radius: 6
                    color: rowButton.hovered ? Colors.hoverFill
                                             : (folderRow.modelData.isCurrent ? Colors.accentTint : "transparent")
                    border.width: rowButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Row {
                    spacing: 8
                    FileTypeIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        assetName: "folder"
                        size: 18
                    }
                    Text {
                        objectName: "subfolderName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: rowButton.availableWidth - 26 - (folderRow.modelData.isCurrent ? AppFontScale.scaledSize(11, AppFontScale.level) + 8 : 0)
                        text: folderRow.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: folderRow.modelData.isCurrent ? Colors.accentText : Colors.textPrimary
                        FontScaled.size: 13
                    }
                    SystemSymbol {
                        objectName: "subfolderCheck"
                        visible: folderRow.modelData.isCurrent
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark"
                        size: AppFontScale.scaledSize(11, AppFontScale.level)
                        color: Colors.accent
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}

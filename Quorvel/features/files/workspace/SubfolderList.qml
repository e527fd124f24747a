import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SubfolderList`: the popover content of a path-bar chevron: a spinner while loading, "加载失败"
// with "重新加载", "无子文件夹", or the sub-folders (220 wide, at most 360 high, scrolling beyond)
// with the one on the current path highlighted. `list` is its SubfolderListModel.
Item {
    id: root

    property var list: null
    signal chosen()

    readonly property string state: root.list ? root.list.stateName : "loading"

    implicitWidth: root.state === "list" ? 220 : stateColumn.implicitWidth + 32
    implicitHeight: root.state === "list" ? rows.height
                                                            : stateColumn.implicitHeight + 32

    Connections {
        target: root.list
        function onSelected() { root.chosen(); }
    }

    Column {
        id: stateColumn
        visible: root.state !== "list"
        anchors.centerIn: parent
        spacing: 8

        BusyIndicator {
            objectName: "subfolderLoading"
            visible: root.state === "loading"
            running: visible
            width: 20
            height: 20
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            objectName: "subfolderMessage"
            visible: root.state === "failed" || root.state === "empty"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.state === "failed" ? qsTr("加载失败") : qsTr("无子文件夹")
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Button {
            objectName: "subfolderRetry"
            visible: root.state === "failed"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("重新加载")
            font.pointSize: 9
            Accessible.name: text
            onClicked: root.list.retry()
        }
    }

    ListView {
        id: rows
        objectName: "subfolderRows"
        visible: root.state === "list"
        width: 220
        height: Math.min(360, contentHeight)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.list ? root.list.folders : []
        ScrollBar.vertical: ScrollBar {}
        // qmllint disable unqualified
        delegate: AbstractButton {
            id: folderRow
            required property var modelData
            objectName: "subfolderRow-" + modelData.id
            width: rows.width
            height: 36
            Accessible.role: Accessible.Button
            Accessible.name: folderRow.modelData.name
            onClicked: root.list.choose(folderRow.modelData.id)
            background: Rectangle {
                color: folderRow.modelData.isCurrent ? Colors.accentTint
                     : folderRow.hovered ? Colors.accentTintSubtle : "transparent"
            }
            contentItem: Row {
                leftPadding: 12
                rightPadding: 12
                spacing: 8
                FileTypeIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    assetName: "folder"
                    size: 16
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: folderRow.width - 24 - 16 - 8
                    text: folderRow.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Colors.textPrimary
                    FontScaled.size: 13
                }
            }
            AppHelp {
                text: folderRow.modelData.name
            }
        }
        // qmllint enable unqualified
    }
}

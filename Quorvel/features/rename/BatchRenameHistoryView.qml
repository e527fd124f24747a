import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `BatchRenameHistoryView`: the earlier renames of the chosen files, in place of the rules and
// the preview. Each row offers its old name for restore, one row per file; further pages load
// on demand.
Item {
    id: root

    required property BatchRenameViewModel model

    Column {
        id: header
        x: 24
        y: 20
        width: parent.width - 48
        spacing: 4

        Row {
            spacing: 8

            AbstractButton {
                id: backButton
                objectName: "historyBackButton"
                anchors.verticalCenter: parent.verticalCenter
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("返回")
                onClicked: root.model.showsHistory = false
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    border.width: backButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Row {
                    spacing: 4
                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_arrow_left"
                        size: 14
                        color: Colors.textSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("返回")
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 13
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("重命名历史")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 13
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            BusyIndicator {
                objectName: "historySpinner"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.isLoadingHistory
                running: visible
                implicitWidth: 16
                implicitHeight: 16
                padding: 0
            }
        }
        Text {
            text: qsTr("仅显示当前所选项目的重命名记录")
            color: Colors.textSecondaryReadable
            FontScaled.size: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    ListView {
        id: list
        objectName: "historyList"
        x: 24
        y: header.y + header.height + 4
        width: parent.width - 48
        height: parent.height - y
        visible: root.model.historyCount > 0 || root.model.isLoadingHistory
        clip: true
        spacing: 12
        topMargin: 12
        bottomMargin: 20
        boundsBehavior: Flickable.StopAtBounds
        model: root.model.historyModel
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        // qmllint disable unqualified
        delegate: HistoryRowView {
            required property int index
            width: list.width - 12
            isDisabled: root.model.isRestoringHistory
            onToggled: root.model.historyModel.toggle(index)
        }
        footer: Item {
            width: list.width - 12
            height: moreButton.visible ? moreButton.height + 12 : 0

            RenameButton {
                id: moreButton
                objectName: "loadMoreButton"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                visible: root.model.hasMoreHistory
                title: root.model.isLoadingHistory ? "加载中…" : "加载更多"
                enabled: !root.model.isLoadingHistory
                onClicked: root.model.loadMoreHistory()
                // qmllint enable unqualified
            }
        }
    }
    Text {
        objectName: "historyEmpty"
        anchors.horizontalCenter: parent.horizontalCenter
        y: header.y + header.height + (parent.height - header.y - header.height - height) / 2
        visible: !list.visible
        text: qsTr("暂无重命名记录")
        color: Colors.textTertiaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}

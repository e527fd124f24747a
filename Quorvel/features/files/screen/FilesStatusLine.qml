import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The list footer of scrolling lists: the count text (with "滚动加载更多" of a search apart),
// the selection count, the receive history's note, the running background extraction (a
// button that opens its panel) and a small spinner while the pane loads; 11 points in the
// secondary colour, 12 points in from the sides and 5 from top and bottom.
Item {
    id: root

    required property FilesScreen view
    required property FilesViewModel model

    objectName: "statusLine"
    implicitHeight: Math.max(line.implicitHeight, 16) + 2 * 5

    component Piece: Text {
        visible: text.length > 0
        anchors.verticalCenter: parent.verticalCenter
        color: Colors.textSecondaryReadable
        FontScaled.size: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Row {
        id: line
        x: 12
        width: parent.width - 2 * 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Piece {
            objectName: "statusCount"
            text: root.view.status.statusCountText
        }
        Piece {
            objectName: "statusMore"
            text: root.view.status.statusMoreText
        }
        Piece {
            objectName: "statusSelection"
            text: root.view.status.statusSelectionText
        }
        Piece {
            objectName: "receiveNote"
            visible: root.view.status.showsReceiveNote
            text: qsTr("文件操作仅影响网盘文件，不改变此历史记录显示")
            color: Colors.textTertiary
            elide: Text.ElideRight
            maximumLineCount: 1
            width: Math.min(implicitWidth, Math.max(0, line.width - x))
            AppHelp {
                text: qsTr("文件操作仅影响网盘文件，不改变此历史记录显示")
            }
        }
        AbstractButton {
            id: extract
            objectName: "backgroundExtractButton"
            visible: root.view.status.backgroundExtractText.length > 0
            anchors.verticalCenter: parent.verticalCenter
            padding: 0
            Accessible.role: Accessible.Button
            Accessible.name: root.view.status.backgroundExtractText
            onClicked: root.view.dialogs.openBackgroundExtractPanel()
            contentItem: Row {
                spacing: 6
                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    running: extract.visible
                    implicitWidth: 12
                    implicitHeight: 12
                    padding: 0
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.view.status.backgroundExtractText
                    color: Colors.accentText
                    FontScaled.size: 11
                }
            }
        }
        BusyIndicator {
            objectName: "statusActivity"
            visible: root.model.isLoading
            running: visible
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 12
            implicitHeight: 12
            padding: 0
        }
    }
}

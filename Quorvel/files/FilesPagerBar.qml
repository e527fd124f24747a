import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesPagerBar`: the bottom bar of a paged file list: the shared pager row over the pane's
// pages, and a status strip at its right (page contents, selection, the receive note, the
// background extraction, a spinner while the pane loads).
SharePagerBar {
    id: root

    required property FilesPagerBarModel model

    currentPage: root.model.currentPage
    totalPages: root.model.totalPages
    pageSize: root.model.pageSize
    totalCount: root.model.totalCount
    unit: qsTr("个")
    showCount: true
    pageSizeOptions: root.model.pageSizeOptions
    onPageChosen: (page) => root.model.goToPage(page)
    onPageSizeChosen: (size) => root.model.applyPageSize(size)

    // qmllint disable unqualified
    trailingContent: Row {
        spacing: 10
        layoutDirection: Qt.RightToLeft
        clip: true

        BusyIndicator {
            objectName: "pagerLoading"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.isLoading
            running: visible
            implicitWidth: 16
            implicitHeight: 16
            padding: 0
        }
        AbstractButton {
            id: extract
            objectName: "backgroundExtractButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.backgroundExtractText.length > 0
            padding: 0
            Accessible.role: Accessible.Button
            Accessible.name: root.model.backgroundExtractText
            onClicked: root.model.openBackgroundExtractPanel()
            background: Item {}
            contentItem: Row {
                spacing: 6

                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    running: extract.visible
                    implicitWidth: 14
                    implicitHeight: 14
                    padding: 0
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.backgroundExtractText
                    color: Colors.accent
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    FontScaled.size: 11
                }
            }
        }
        Text {
            objectName: "receiveNote"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.showsReceiveHistory && root.model.showsReceiveNote(root.width)
            text: qsTr("文件操作仅影响网盘文件，不改变此历史记录显示")
            color: Colors.textTertiary
            elide: Text.ElideRight
            maximumLineCount: 1
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text

            HoverHandler {
                id: noteHover
            }
            ToolTip.visible: noteHover.hovered
            ToolTip.text: text
        }
        Text {
            objectName: "selectionText"
            anchors.verticalCenter: parent.verticalCenter
            visible: text.length > 0
            text: root.model.selectionText
            color: Colors.textSecondary
            maximumLineCount: 1
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "pageContentsText"
            anchors.verticalCenter: parent.verticalCenter
            visible: text.length > 0
            text: root.model.pageContentsText
            color: Colors.textSecondary
            elide: Text.ElideMiddle
            maximumLineCount: 1
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    // qmllint enable unqualified
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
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
    unit: "个"
    showCount: true
    pageSizeOptions: root.model.pageSizeOptions
    onPageChosen: (page) => root.model.goToPage(page)
    onPageSizeChosen: (size) => root.model.applyPageSize(size)

    // qmllint disable unqualified
    // The texts give way, each down to nothing, when the bar is too narrow for all of them.
    trailingContent: RowLayout {
        spacing: 10

        Item {
            Layout.fillWidth: true
        }
        Text {
            id: pageContents
            objectName: "pageContentsText"
            visible: text.length > 0
            text: root.model.pageContentsText
            color: Colors.textSecondaryReadable
            elide: Text.ElideMiddle
            maximumLineCount: 1
            Layout.fillWidth: true
            // The whole text's width: an elided text's own implicit width can stay at what it
            // was before its font grew.
            Layout.preferredWidth: Math.ceil(pageContentsMetrics.advanceWidth)
            Layout.maximumWidth: Math.ceil(pageContentsMetrics.advanceWidth)
            Layout.minimumWidth: 0
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text

            TextMetrics {
                id: pageContentsMetrics
                font: pageContents.font
                text: pageContents.text
            }
        }
        Text {
            objectName: "selectionText"
            visible: text.length > 0
            text: root.model.selectionText
            color: Colors.textSecondaryReadable
            maximumLineCount: 1
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: receiveNote
            objectName: "receiveNote"
            visible: root.model.showsReceiveHistory && root.model.showsReceiveNote(root.width)
            text: qsTr("文件操作仅影响网盘文件，不改变此历史记录显示")
            color: Colors.textTertiaryReadable
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.preferredWidth: Math.ceil(receiveNoteMetrics.advanceWidth)
            Layout.maximumWidth: Math.ceil(receiveNoteMetrics.advanceWidth)
            Layout.minimumWidth: 0
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text

            TextMetrics {
                id: receiveNoteMetrics
                font: receiveNote.font
                text: receiveNote.text
            }
            HoverHandler {
                id: noteHover
            }
            ToolTip.visible: noteHover.hovered
            ToolTip.text: text
        }
        AbstractButton {
            id: extract
            objectName: "backgroundExtractButton"
            visible: root.model.backgroundExtractText.length > 0
            padding: 0
            Layout.fillWidth: true
            Layout.preferredWidth: implicitWidth
            Layout.maximumWidth: implicitWidth
            Layout.minimumWidth: 0
            Accessible.role: Accessible.Button
            Accessible.name: root.model.backgroundExtractText
            onClicked: root.model.openBackgroundExtractPanel()
            background: FocusFrame {}
            contentItem: RowLayout {
                spacing: 6

                BusyIndicator {
                    running: extract.visible
                    implicitWidth: 14
                    implicitHeight: 14
                    padding: 0
                }
                Text {
                    text: root.model.backgroundExtractText
                    color: Colors.accentText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    FontScaled.size: 11
                }
            }
        }
        BusyIndicator {
            objectName: "pagerLoading"
            visible: root.model.isLoading
            running: visible
            implicitWidth: 16
            implicitHeight: 16
            padding: 0
        }
    }
    // qmllint enable unqualified
}

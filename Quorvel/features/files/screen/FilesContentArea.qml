import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.contentArea`: "加载中…" while the first listing loads, the list with its column
// headers or the grid while there are items, else the empty state of the list's kind; beside
// it, while the embedder's detail sidebar is expanded, a divider and the sidebar. The sidebar
// toggle lies over the top trailing corner while the sidebar is collapsed, in the grid and in
// an empty list (a filled list carries it in its column headers).
Item {
    id: root

    required property FilesScreen view
    required property FilesViewModel model
    // The embedder's detail sidebar: whether there is one, and whether it is expanded.
    property bool hasDetailSidebar: false
    property bool detailSidebar: false

    signal detailSidebarRequested(bool expanded)

    Item {
        id: content
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: sidebar.visible ? sidebarDivider.left : parent.right

        Column {
            objectName: "loadingIndicator"
            visible: root.view.frame.contentState === FilesFrame.LoadingContent
            anchors.centerIn: parent
            spacing: 8

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: parent.visible
                implicitWidth: 28
                implicitHeight: 28
                padding: 0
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
            objectName: "emptyState"
            visible: root.view.frame.contentState === FilesFrame.EmptyContent
            anchors.fill: parent
            title: root.view.frame.emptyStateTitle
            iconWidth: 130
        }
        Loader {
            objectName: "bodyLoader"
            anchors.fill: parent
            active: root.view.frame.contentState === FilesFrame.ItemsContent
            sourceComponent: root.view.frame.isGrid ? gridBody : listBody
        }
        // qmllint disable unqualified
        Component {
            id: listBody
            FilesListBody {
                view: root.view
                model: root.model
                showListCheckboxes: root.view.listCheckboxesPreference
                folderNameClickAction: root.view.folderNameClickActionValue
                hasDetailSidebar: root.hasDetailSidebar
                detailSidebarExpanded: root.detailSidebar
                onExpandDetailSidebar: root.detailSidebarRequested(true)
                onNewFolderRequested: root.view.naming.beginNewFolder()
                onUploadRequested: root.view.opener.chooseFilesToUpload(root.Window.window)
            }
        }
        Component {
            id: gridBody
            FilesGridBody {
                view: root.view
                model: root.model
                showListCheckboxes: root.view.listCheckboxesPreference
                folderNameClickAction: root.view.folderNameClickActionValue
                onNewFolderRequested: root.view.naming.beginNewFolder()
                onUploadRequested: root.view.opener.chooseFilesToUpload(root.Window.window)
            }
        }
        // qmllint enable unqualified
        FileDetailSidebarToggle {
            visible: root.hasDetailSidebar && !root.detailSidebar
                     && (root.view.frame.isGrid || root.view.frame.contentState !== FilesFrame.ItemsContent)
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: (34 - height) / 2
            expanded: false
            onClicked: root.detailSidebarRequested(true)
        }
    }
    Rectangle {
        id: sidebarDivider
        visible: sidebar.visible
        anchors.right: sidebar.left
        width: 1
        height: parent.height
        color: Colors.borderSubtle
    }
    FileDetailSidebar {
        id: sidebar
        objectName: "detailSidebar"
        visible: root.hasDetailSidebar && root.detailSidebar
        anchors.right: parent.right
        width: visible ? 280 : 0
        height: parent.height
        model: root.view.details
        onCollapse: root.detailSidebarRequested(false)
    }
}

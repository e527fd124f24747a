import QtQuick
import QtQuick.Layouts
import Quorvel

// `FilesView.toolbarRows`: of the full toolbar, the compact one with the list/grid switch and
// the compact one, the first whose width fits is shown (the frame's toolbarLayoutFor over
// the widths each needs). `uploadRequested` and `documentRequested` are the create entries
// whose work the screen does.
Item {
    id: root

    required property FilesScreen view
    required property FilesViewModel model
    // The workspace whose arrangement the pane layout button edits; none: no such button.
    property FilesWorkspaceModel paneLayout: null

    readonly property int layout: root.view.frame.toolbarLayoutFor(root.width, full.requiredWidth, compactSwitch.requiredWidth)

    signal uploadRequested()
    signal documentRequested(int kind)

    onUploadRequested: root.view.opener.chooseFilesToUpload(root.Window.window)
    onDocumentRequested: (kind) => root.view.opener.createOnlineDocumentOfKind(kind)

    implicitWidth: full.requiredWidth
    implicitHeight: 56

    // `FilesView.fullToolbar`, 10 points apart, 16 points in from the sides.
    RowLayout {
        id: full
        objectName: "fullToolbar"
        // Its width with the search field at its narrowest.
        readonly property real requiredWidth: full.implicitWidth - (210 - 130) + 2 * 16

        visible: root.layout === FilesFrame.FullToolbar
        x: 16
        width: root.width - 2 * 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Row {
            spacing: 2
            Layout.alignment: Qt.AlignVCenter

            ToolButton {
                objectName: "uploadButton"
                title: "上传"
                clientIcon: "client_upload_cloud"
                primary: true
                onClicked: root.uploadRequested()
            }
            NewToolMenu {
                objectName: "newToolMenu"
                onFolderRequested: root.view.naming.beginNewFolder()
                onDocRequested: (kind) => root.documentRequested(kind)
            }
            ToolButton {
                objectName: "cloudDownloadButton"
                visible: root.view.offersCloudDownload
                title: "云下载"
                clientIcon: "client_cloud_download"
                onClicked: root.view.dialogs.beginCloudAdd()
            }
        }
        // qmllint disable unqualified
        Loader {
            Layout.alignment: Qt.AlignVCenter
            active: root.view.uploadObserver !== null
            visible: active && root.view.uploadObserver.pendingTotal >= 1
            sourceComponent: UploadingCountBadge {
                observer: root.view.uploadObserver
            }
        }
        // qmllint enable unqualified
        Item {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
        }
        FilesFilterChip {
            visible: root.view.frame.activeFilterTitle.length > 0
            Layout.alignment: Qt.AlignVCenter
            view: root.view
        }
        FilesHiddenModeButton {
            Layout.alignment: Qt.AlignVCenter
            view: root.view
        }
        FilesSearchField {
            Layout.fillWidth: true
            Layout.minimumWidth: 130
            Layout.preferredWidth: 210
            Layout.maximumWidth: 210
            Layout.preferredHeight: 32
            view: root.view
            model: root.model
        }
        FilesViewModeButtons {
            Layout.alignment: Qt.AlignVCenter
            view: root.view
        }
        IconButton {
            Layout.alignment: Qt.AlignVCenter
            asset: "client_refresh"
            accessibleName: qsTr("刷新")
            onClicked: root.view.frame.refresh()
            AppHelp {
                text: qsTr("刷新")
            }
        }
        // qmllint disable unqualified
        Loader {
            Layout.alignment: Qt.AlignVCenter
            active: root.paneLayout !== null
            visible: active
            sourceComponent: FilesPaneLayoutButton {
                workspace: root.paneLayout
            }
        }
        // qmllint enable unqualified
        FilesSortFilterButton {
            Layout.alignment: Qt.AlignVCenter
            view: root.view
        }
    }

    // `FilesView.compactToolbarWithViewSwitch` and `FilesView.compactToolbar`: 2 points apart,
    // 8 points in from the sides.
    component CompactRow: RowLayout {
        id: compact
        required property FilesScreen view
        property FilesWorkspaceModel paneLayout: null
        property bool viewSwitch: false
        readonly property real requiredWidth: compact.implicitWidth + 2 * 8

        signal uploadRequested()
        signal documentRequested(int kind)

        spacing: 2

        CompactCreateMenuButton {
            Layout.alignment: Qt.AlignVCenter
            offersCloudDownload: compact.view.offersCloudDownload
            onUploadRequested: compact.uploadRequested()
            onFolderRequested: compact.view.naming.beginNewFolder()
            onDocumentRequested: (kind) => compact.documentRequested(kind)
            onCloudDownloadRequested: compact.view.dialogs.beginCloudAdd()
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 2
            Layout.preferredWidth: 2
        }
        FilesViewModeButtons {
            visible: compact.viewSwitch
            Layout.alignment: Qt.AlignVCenter
            view: compact.view
        }
        IconButton {
            Layout.alignment: Qt.AlignVCenter
            asset: "client_refresh"
            accessibleName: qsTr("刷新")
            onClicked: compact.view.frame.refresh()
            AppHelp {
                text: qsTr("刷新")
            }
        }
        // qmllint disable unqualified
        Loader {
            Layout.alignment: Qt.AlignVCenter
            active: compact.paneLayout !== null
            visible: active
            sourceComponent: FilesPaneLayoutButton {
                workspace: compact.paneLayout
            }
        }
        // qmllint enable unqualified
        FilesSortFilterButton {
            Layout.alignment: Qt.AlignVCenter
            view: compact.view
        }
    }

    CompactRow {
        id: compactSwitch
        objectName: "compactToolbarWithViewSwitch"
        x: 8
        width: root.width - 2 * 8
        anchors.verticalCenter: parent.verticalCenter
        view: root.view
        paneLayout: root.paneLayout
        viewSwitch: true
        visible: root.layout === FilesFrame.CompactWithViewSwitch
        onUploadRequested: root.uploadRequested()
        onDocumentRequested: (kind) => root.documentRequested(kind)
    }
    CompactRow {
        objectName: "compactToolbar"
        x: 8
        width: root.width - 2 * 8
        anchors.verticalCenter: parent.verticalCenter
        view: root.view
        paneLayout: root.paneLayout
        visible: root.layout === FilesFrame.CompactToolbar
        onUploadRequested: root.uploadRequested()
        onDocumentRequested: (kind) => root.documentRequested(kind)
    }
}

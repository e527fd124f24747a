import QtQuick
import Quorvel

// One pane of the all-files workspace: the file list screen over the pane's model, taking the
// keyboard and file-menu commands while it is the active pane, with the workspace's
// arrangement button and the pane's detail sidebar. The workspace view sets the four
// properties below once the pane is made.
Item {
    id: root

    property FilesWorkspaceModel workspace: null
    property int paneIndex: -1
    property FilesViewModel paneModel: null
    property bool handlesGlobalCommands: false
    property CloudDownloadTasks cloudModel: null
    property bool fullAudioPlayerShown: false
    property bool sidebarOpen: false

    signal openCloudDownload()

    function readSidebar() {
        root.sidebarOpen = root.workspace !== null && root.paneIndex >= 0 && root.workspace.detailSidebar(root.paneIndex);
    }

    onWorkspaceChanged: root.readSidebar()
    onPaneIndexChanged: root.readSidebar()

    Connections {
        target: root.workspace
        function onDetailSidebarChanged() { root.readSidebar() }
        function onLayoutChanged() { root.readSidebar() }
    }
    // The pane's list or grid takes the keys (Tab made it the active pane).
    function takeKeysToBody() {
        const screen = screenLoader.item as FilesView;
        if (screen)
            screen.takeKeysToBody();
    }
    // qmllint disable unqualified
    Loader {
        id: screenLoader
        anchors.fill: parent
        active: root.paneModel !== null
        sourceComponent: FilesView {
            model: root.paneModel
            cloudModel: root.cloudModel
            allowsDuplicateLookup: true
            paneLayout: root.workspace
            handlesGlobalCommands: root.handlesGlobalCommands
            hasDetailSidebar: true
            detailSidebar: root.sidebarOpen
            fullAudioPlayerShown: root.fullAudioPlayerShown
            onOpenCloudDownload: root.openCloudDownload()
            onDetailSidebarRequested: (expanded) => root.workspace.setDetailSidebar(root.paneIndex, expanded)
        }
    }
    // qmllint enable unqualified
}

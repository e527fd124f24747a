import QtQuick
import QtQuick.Layouts
import Quorvel

// `FilesView`: the screen of one file-list pane. One column, top to bottom: the header row
// (the toolbar that fits, 56 points, above the rest), the return bars, the shortcut pills,
// the path header, the uploading banner, the search paging note, the content and the pager
// (paged lists) or the status line (scrolling lists); over the content the deletion overlay,
// at the bottom the status overlay; around it the notice alert and the hosted sheets. Every
// rule and every piece of state is the screen's C++ side (`screen`, a FilesScreen).
Item {
    id: root

    required property FilesViewModel model
    // The embedder's values (none where it gives none).
    property CloudDownloadTasks cloudModel: null
    property bool allowsDuplicateLookup: false
    property FilesWorkspaceModel paneLayout: null
    property bool handlesGlobalCommands: true
    property bool hasDetailSidebar: false
    property bool detailSidebar: false
    // Whether the full audio player covers the window.
    property bool fullAudioPlayerShown: false
    readonly property FilesScreen screen: screen

    // The embedder's callbacks: the cloud-download screen; the detail sidebar's new state.
    signal openCloudDownload()
    signal detailSidebarRequested(bool expanded)

    implicitWidth: 900
    implicitHeight: 600

    FilesScreen {
        id: screen
        model: root.model
        cloudModel: root.cloudModel
        allowsDuplicateLookup: root.allowsDuplicateLookup
        handlesGlobalCommands: root.handlesGlobalCommands
        searchField.fullAudioPlayerShown: root.fullAudioPlayerShown
        onOpenCloudDownloadRequested: root.openCloudDownload()
        // The keyboard commands are read from the screen's window.
        commands.keyWindow: root.Window.window
        commands.keyScope: root
    }
    // The list or the grid shown takes the keys, with its ring: after an arrow on a button of the
    // screen, and when Tab makes this pane the active one.
    function takeKeysToBody() {
        const body = root.shownBody(root);
        if (body)
            body.forceActiveFocus(Qt.TabFocusReason);
    }
    function shownBody(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (!child.visible)
                continue;
            if (child.objectName === "listFlickable" || child.objectName === "gridFlickable")
                return child;
            const found = root.shownBody(child);
            if (found)
                return found;
        }
        return null;
    }
    Connections {
        target: screen.commands
        function onKeysToBodyRequested() { root.takeKeysToBody() }
    }
    Component.onCompleted: screen.paneDidAppear()
    Component.onDestruction: screen.paneDidDisappear()

    Connections {
        target: root.model.sorting
        function onRequestExtFilterDialogChanged() { screen.frame.presentSuffixFilterDialog(root.Window.window) }
    }
    Connections {
        target: screen.naming
        function onChanged() { screen.naming.presentBatchRename(root.Window.window) }
    }
    // The share dialog, over the window while a share is asked for.
    Connections {
        target: screen.dialogs
        function onChanged() { screen.dialogs.presentShareSheet(root.Window.window) }
    }
    Connections {
        target: screen.status
        function onChanged() { screen.status.presentNotice(root.Window.window) }
    }
    Connections {
        target: screen.pagerModel
        function onBackgroundExtractPanelRequested() { screen.dialogs.openBackgroundExtractPanel() }
    }

    ContentSurfaceBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column
        objectName: "mainColumn"
        anchors.fill: parent
        spacing: 0

        FilesToolbar {
            objectName: "headerRow"
            visible: !screen.menus.showsSelectionBar
            z: 1
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            view: screen
            model: root.model
            paneLayout: root.paneLayout
        }
        // While items are selected the header row is the selection bar.
        FilesSelectionBar {
            objectName: "selectionBar"
            visible: screen.menus.showsSelectionBar
            z: 1
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            view: screen
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Colors.divider
        }
        FilesReturnBar {
            objectName: "searchReturnBar"
            visible: screen.frame.showsSearchReturnBar
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            text: screen.frame.searchReturnText
            icon: "client_search"
            onReturnRequested: screen.frame.returnToSearch()
            onCloseRequested: screen.frame.dismissSearchReturn()
        }
        FilesReturnBar {
            objectName: "historyReturnBar"
            visible: screen.frame.showsHistoryReturnBar
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            text: screen.frame.historyReturnText
            onReturnRequested: screen.frame.returnToHistory()
            onCloseRequested: screen.frame.dismissHistoryReturn()
        }
        Flickable {
            objectName: "shortcutPillRow"
            visible: screen.frame.showsShortcutPills
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? pills.implicitHeight + 10 + 2 : 0
            contentWidth: pills.implicitWidth + 2 * 16
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: pills
                x: 16
                y: 10
                spacing: 8

                // qmllint disable
                Repeater {
                    model: screen.shortcuts.items

                    ShortcutPill {
                        required property var modelData
                        fileName: modelData.name
                        active: modelData.id === root.model.currentDirectoryId
                        onClicked: screen.frame.openShortcut(modelData.id)
                        onRemoveRequested: screen.frame.removeShortcut(modelData.id)
                    }
                }
                // qmllint enable
            }
        }
        FilesPathHeader {
            objectName: "pathHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            view: screen
            model: root.model
            onClearHistoryRequested: screen.naming.showClearUploadHistory = true
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Colors.divider
        }
        // qmllint disable unqualified
        Loader {
            Layout.fillWidth: true
            active: screen.uploadObserver !== null
            sourceComponent: UploadingHereBanner {
                observer: screen.uploadObserver
                directoryId: screen.frame.uploadFolderId
            }
        }
        // qmllint enable unqualified
        Text {
            objectName: "searchPagingNote"
            visible: text.length > 0
            Layout.fillWidth: true
            leftPadding: 12
            rightPadding: 12
            topPadding: 6
            bottomPadding: 6
            text: screen.status.searchPagingNote
            wrapMode: Text.Wrap
            color: Colors.textSecondaryReadable
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        FilesContentArea {
            objectName: "contentArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            view: screen
            model: root.model
            hasDetailSidebar: root.hasDetailSidebar
            detailSidebar: root.detailSidebar
            onDetailSidebarRequested: (expanded) => root.detailSidebarRequested(expanded)

            // Drops: the receivers behind the content, the overlay naming the target folder.
            FilesPaneDropTargets {
                anchors.fill: parent
                z: -1
                view: screen
            }
            FilesDropOverlay {
                anchors.fill: parent
                view: screen
            }
            Binding {
                target: screen.drops
                property: "paneLayout"
                value: root.paneLayout
            }
            FilesDeletionOverlay {
                anchors.fill: parent
                view: screen
            }
        }
        // qmllint disable unqualified
        Loader {
            objectName: "pagerBar"
            Layout.fillWidth: true
            active: screen.frame.pagedMode && screen.pagerModel !== null
            visible: active
            sourceComponent: FilesPagerBar {
                model: screen.pagerModel
            }
        }
        // qmllint enable unqualified
        Rectangle {
            visible: !screen.frame.pagedMode
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Colors.divider
        }
        FilesStatusLine {
            visible: !screen.frame.pagedMode
            Layout.fillWidth: true
            view: screen
            model: root.model
        }
    }
    FilesStatusOverlay {
        anchors.fill: parent
        status: screen.status
    }

    // Hidden-mode key prompt, move confirmation, naming dialogs and batch rename.
    FilesHiddenModePrompt {
        objectName: "hiddenModePrompt"
        prompt: screen.naming.hiddenModePrompt
    }
    FilesConfirmDialog {
        objectName: "pathMoveConfirm"
        shown: screen.naming.showsPathMoveConfirm
        title: qsTr("移动确认")
        message: screen.naming.pathMoveMessage
        actions: [{title: qsTr("移动")}]
        defaultIndex: 0
        onTriggered: screen.naming.confirmPathMove()
        onDismissed: screen.naming.cancelPathMove()
    }
    FilesNamingDialog {
        objectName: "newFolderDialog"
        shown: screen.naming.showNewFolder
        title: "新建文件夹"
        placeholder: "请输入文件夹名称"
        confirmTitle: "创建"
        problem: screen.naming.namingProblem
        onConfirmed: (text) => screen.naming.confirmNewFolder(text)
        onDismissed: screen.naming.cancelNewFolder()
    }
    FilesNamingDialog {
        objectName: "renameDialog"
        shown: screen.naming.showsRenameDialog
        title: "重命名"
        placeholder: "请输入新名称"
        confirmTitle: "确定"
        text: screen.naming.renameText
        suffix: screen.naming.renameSuffix
        hasAdvanced: true
        problem: screen.naming.namingProblem
        onConfirmed: (text) => screen.naming.confirmRename(text)
        onAdvancedRequested: screen.naming.switchRenameToBatch()
        onDismissed: screen.naming.cancelRename()
    }

    // The add-link sheet, shown by the screen through the window's sheets.
    Connections {
        target: screen.dialogs
        function onChanged() { screen.dialogs.presentCloudAddSheet(root.Window.window) }
    }
    // The archive sheets, shown by the screen through the window's sheets.
    Connections {
        target: screen.dialogs
        function onChanged() { screen.dialogs.presentArchiveSheets(root.Window.window) }
    }

    // Delete, history-clear and hidden-mode confirmations.
    FilesConfirmDialog {
        objectName: "deleteConfirm"
        shown: screen.naming.showsDeleteConfirm
        title: screen.naming.deleteConfirmTitle
        actions: [{title: qsTr("删除（可在回收站找回）"), destructive: true, enabled: screen.naming.canConfirmDelete}]
        defaultIndex: 0
        onTriggered: screen.naming.confirmDelete()
        onDismissed: screen.naming.cancelDelete()
    }
    FilesConfirmDialog {
        objectName: "shareDeleteWarning"
        shown: screen.naming.showsShareDeleteWarning
        title: screen.naming.shareDeleteTitle
        actions: [{title: qsTr("继续删除"), destructive: true}]
        onTriggered: screen.naming.confirmShareDelete()
        onDismissed: screen.naming.cancelShareDelete()
    }
    FilesConfirmDialog {
        objectName: "recordDeleteConfirm"
        shown: screen.naming.showsRecordDeleteConfirm
        title: screen.naming.recordDeleteTitle
        message: qsTr("仅删除记录，不影响网盘中的源文件。")
        actions: [{title: qsTr("删除记录"), destructive: true}]
        onTriggered: screen.naming.confirmRecordDelete()
        onDismissed: screen.naming.cancelRecordDelete()
    }
    FilesConfirmDialog {
        objectName: "clearHistoryConfirm"
        shown: screen.naming.showClearUploadHistory
        title: screen.naming.clearHistoryTitle
        message: qsTr("「清空并删除源文件」会把网盘中的原始文件移入回收站，请谨慎操作。")
        actions: [{title: qsTr("仅清空记录"), destructive: true}, {title: qsTr("清空并删除源文件"), destructive: true}]
        onTriggered: (index) => screen.naming.clearHistory(index === 1)
        onDismissed: screen.naming.showClearUploadHistory = false
    }
    FilesConfirmDialog {
        objectName: "hideConfirm"
        shown: screen.naming.showsHideConfirm
        title: screen.naming.hideConfirmTitle
        message: screen.naming.hideConfirmMessage
        actions: [{title: screen.naming.hideConfirmButton}]
        onTriggered: screen.naming.confirmHide()
        onDismissed: screen.naming.cancelHide()
    }
    FilesConfirmDialog {
        objectName: "exitHiddenConfirm"
        shown: screen.naming.showExitHiddenConfirm
        title: qsTr("隐藏模式")
        message: qsTr("当前处于隐藏模式，已隐藏的文件将显示在列表中。是否退出隐藏模式？")
        actions: [{title: qsTr("退出隐藏模式")}]
        onTriggered: screen.naming.confirmExitHiddenMode()
        onDismissed: screen.naming.showExitHiddenConfirm = false
    }

    // Sheets of other parts of the program on the chosen files, and the pane's own requests.
    FolderPickerView { view: screen.sheets; pane: root.model }
    MoveConflictSheet { view: screen.sheets; pane: root.model }
    FilePropertiesView { view: screen.sheets }
    DuplicateFilesSheet { model: screen.sheets.duplicates; onDismissed: screen.sheets.closeDuplicatesSheet() }
    CoverPickerView { view: screen.sheets; pane: root.model }
    ShareManageContainer { objectName: "shareManagementSheet"; pane: root.model; host: root }
    RatingSheet { view: screen.sheets }
    LabelDialogView {
        dialog: screen.sheets.labels
        onClosed_: screen.sheets.closeLabelDialog()
    }
    ExportTreeOptionsSheet { view: screen.sheets }
    ExportTreeSheet { view: screen.sheets }
    RemarkEditorSheet {
        view: screen.sheets
        // Dark over a dark window.
        Colors.scheme: root.Colors.scheme
    }
    Connections {
        target: screen.sheets
        function onSheetStateChanged() { screen.sheets.presentDuplicateLookupError(root.Window.window) }
    }

    // The context menu of rows and cells, and the end of a family share it asks for.
    FilesRowMenuHost {
        anchors.fill: parent
        view: screen
    }
    CancelFamilyShareConfirm {
        target: screen.operations.cancelShareTarget
        onConfirmed: screen.operations.confirmCancelFamilyShare()
        onDismissed: screen.operations.dismissCancelFamilyShare()
    }
}

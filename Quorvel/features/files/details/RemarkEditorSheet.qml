import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RemarkEditorSheet`: the remark of one item in the rich-text editor, 760 × 640. A spinner
// shows until the remark has been read, then the editor page, which brings its own header,
// close control and buttons. Saving closes the sheet at once (the pane saves and reports a
// failure); "取消", the close control and Esc close it without saving. The page fills a window
// of its own (WebSheetWindow), so that the places it reports are where it draws.
WebSheetWindow {
    id: root

    required property FilesHostedSheets view
    // The open sheet's state (none while closed).
    readonly property RemarkEditorSheetModel model_: root.view.remark

    objectName: "remarkEditorSheet"
    // Its heading is the editor page's: screen readers name the sheet by this.
    dialogName: qsTr("编辑备注")
    width: 760
    height: 640
    shown: root.view.showsRemarkEditor
    onDismissed: root.view.closeRemarkEditor()

    BusyIndicator {
        objectName: "remarkLoading"
        anchors.centerIn: parent
        running: visible
        visible: root.model_ !== null && !root.model_.loaded
        Accessible.name: qsTr("加载中")
    }
    Loader {
        id: editor

        // The editor's web view from its own file: compiled (and Qt WebEngine with it) when
        // the sheet first shows, not with the screen that holds the sheet; made anew, with
        // the remark of the time, each time the sheet shows.
        readonly property bool wanted: root.visible && root.model_ !== null && root.model_.loaded

        function update() {
            if (!editor.wanted)
                editor.source = ""
            else if (editor.item === null)
                editor.setSource("../../../foundation/components/remark/RemarkWebView.qml", {
                    initialContent: root.model_.initialMarkdown,
                    title: qsTr("编辑备注"),
                    placeholder: qsTr("输入备注内容…"),
                    quote: ""
                })
        }

        objectName: "remarkEditorLoader"
        anchors.fill: parent
        focus: true
        onWantedChanged: editor.update()
        Component.onCompleted: editor.update()
        Connections {
            target: editor.item
            function onSave(content) { root.model_.save(content) }
            function onCancel() { root.model_.cancel() }
        }
    }
}

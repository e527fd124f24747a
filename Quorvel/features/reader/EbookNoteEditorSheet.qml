import QtQuick
import Quorvel

// The note editor: the rich-text editor over the passage the note belongs to, "添加记事" for a
// new note, "编辑记事" for one being edited. "保存" hands the note to the sheets' model, which
// closes the sheet unless it refuses the note; "取消", the close control and Esc close it. The page
// fills a window of its own (WebSheetWindow), so that the places it reports are where it draws.
WebSheetWindow {
    id: root

    required property EbookNoteSheetsModel sheets
    required property size sheetSize

    objectName: "noteEditorSheet"
    // Its heading is the editor page's: screen readers name the sheet by this.
    dialogName: root.sheets.editorTitle
    width: root.sheetSize.width
    height: root.sheetSize.height
    shown: root.sheets.editorShown
    onDismissed: root.sheets.closeEditor()

    Loader {
        id: editor

        // The editor's web view from its own file: compiled (and Qt WebEngine with it) when
        // a note is first edited, not with the reader.
        readonly property bool wanted: root.visible && root.sheets.editorKey.length > 0

        function update() {
            if (!editor.wanted)
                editor.source = ""
            else if (editor.item === null && !WebPages.mayOpen())
                refused.start() // the user is told why no page can open
            else if (editor.item === null)
                editor.setSource("../../foundation/components/remark/RemarkWebView.qml", {
                    initialContent: root.sheets.editorContent,
                    title: root.sheets.editorTitle,
                    placeholder: root.sheets.editorPlaceholder,
                    quote: root.sheets.editorQuote
                })
        }

        objectName: "noteEditorLoader"
        anchors.fill: parent
        focus: true
        onWantedChanged: editor.update()
        Component.onCompleted: editor.update()

        // Closes the editor a turn after its page was refused: closing it then and there would
        // change `wanted` inside its own change.
        Timer {
            id: refused

            interval: 0
            onTriggered: root.sheets.closeEditor()
        }

        Binding {
            target: editor.item
            property: "initialContent"
            value: root.sheets.editorContent
            when: editor.item !== null
        }
        Binding {
            target: editor.item
            property: "title"
            value: root.sheets.editorTitle
            when: editor.item !== null
        }
        Binding {
            target: editor.item
            property: "placeholder"
            value: root.sheets.editorPlaceholder
            when: editor.item !== null
        }
        Binding {
            target: editor.item
            property: "quote"
            value: root.sheets.editorQuote
            when: editor.item !== null
        }
        Connections {
            target: editor.item
            function onSave(content) { root.sheets.saveNote(content) }
            function onCancel() { root.sheets.closeEditor() }
        }
    }
}

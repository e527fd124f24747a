import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The note editor: the rich-text editor over the passage the note belongs to, "添加记事" for a
// new note, "编辑记事" for one being edited. "保存" hands the note to the sheets' model, which
// closes the sheet unless it refuses the note; "取消", the close control and Esc close it.
Popup {
    id: root

    required property EbookNoteSheetsModel sheets
    required property size sheetSize

    objectName: "noteEditorSheet"
    // Its heading is the editor page's: screen readers name the sheet by this.
    property string dialogName: root.sheets.editorTitle
    anchors.centerIn: parent
    width: root.sheetSize.width
    height: root.sheetSize.height
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    visible: root.sheets.editorShown
    onClosed: root.sheets.closeEditor()

    background: Rectangle {
        radius: 12
        color: Colors.white
        border.width: 1
        border.color: Colors.outline
    }
    // The content's ids make the assignment immediate, which a sheet made once per reader can take.
    // qmllint disable deferred-property-id
    contentItem: Item {
        clip: true
        // Screen readers meet a dialog named by its heading; the page inside names its editor and
        // buttons.
        Accessible.role: Accessible.Dialog
        Accessible.name: root.sheets.editorTitle

        Loader {
            id: editor

            // The editor's web view from its own file: compiled (and Qt WebEngine with it) when
            // a note is first edited, not with the reader.
            readonly property bool wanted: root.visible && root.sheets.editorKey.length > 0

            function update() {
                if (!editor.wanted)
                    editor.source = ""
                else if (editor.item === null)
                    editor.setSource("../components/remark/RemarkWebView.qml", {
                        initialContent: root.sheets.editorContent,
                        title: root.sheets.editorTitle,
                        placeholder: root.sheets.editorPlaceholder,
                        quote: root.sheets.editorQuote
                    })
            }

            objectName: "noteEditorLoader"
            anchors.fill: parent
            anchors.margins: 1
            focus: true
            onWantedChanged: editor.update()
            Component.onCompleted: editor.update()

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
    // qmllint enable deferred-property-id
}

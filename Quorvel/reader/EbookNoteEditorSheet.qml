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

        Loader {
            id: editor

            objectName: "noteEditorLoader"
            anchors.fill: parent
            anchors.margins: 1
            active: root.visible && root.sheets.editorKey.length > 0
            focus: true
            // qmllint disable unqualified
            sourceComponent: RemarkWebView {
                initialContent: root.sheets.editorContent
                title: root.sheets.editorTitle
                placeholder: root.sheets.editorPlaceholder
                quote: root.sheets.editorQuote
                onSave: content => root.sheets.saveNote(content)
                onCancel: root.sheets.closeEditor()
            }
            // qmllint enable unqualified
        }
    }
    // qmllint enable deferred-property-id
}

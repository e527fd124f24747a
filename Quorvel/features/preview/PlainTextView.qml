import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PlainTextView`: a text file in a monospaced 12 px font, wrapped at the view's width,
// selectable, scrolled vertically. Only the lines in view are laid out.
ListView {
    id: root

    property url source

    clip: true
    topMargin: 12
    bottomMargin: 12
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: qsTr("文本预览")
    model: PlainTextLines {
        id: lines

        objectName: "plainTextLines"
        source: root.source
    }
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }
    // The keyboard's mark round the view, held outside the lines so it does not scroll with them.
    readonly property FocusFrame focusFrame: FocusFrame {
        parent: root
        z: 1
    }
    // Qt 6.4's qmllint reads the ids of this file inside a delegate with required properties as
    // unqualified; they resolve, and the screen tests fail on any that does not.
    // qmllint disable unqualified
    delegate: TextEdit {
        id: lineEdit
        required property string line

        ListView.onPooled: lineEdit.visible = false
        ListView.onReused: lineEdit.visible = true

        x: 12
        width: root.width - 24
        readOnly: true
        selectByMouse: true
        persistentSelection: false
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
        font.family: "monospace"
        font.pixelSize: 12
        color: Colors.textPrimary
        selectionColor: Colors.accentTintStrong
        selectedTextColor: Colors.textPrimary
        text: line
        activeFocusOnTab: false
    }
    // qmllint enable unqualified
}

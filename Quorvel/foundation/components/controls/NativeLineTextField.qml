import QtQuick
import Quorvel

// `NativeLineTextField`: the one-line field of the client's dialogs, at 13 points (not
// scaled), with no frame of its own. Return reports `submitted` and inserts no line break.
// With `autoGrows` the text wraps by characters and the field grows a line at a time up to
// six lines; without, it stays one line and clips. It takes the keyboard focus once, when it
// is first shown in a window; `proxy` (when given) is filled with the field so that its owner
// can focus it again later. `placeholder` is a string-table key.
Item {
    id: root

    property string text: ""
    property string placeholder: ""
    property NativeLineTextFieldFocusProxy proxy: null
    property bool autoGrows: false

    // The height of one line of the field's font.
    readonly property real defaultLineHeight: Math.ceil(metrics.height)
    readonly property real lineHeight: edit.lineCount > 0 ? edit.contentHeight / edit.lineCount : root.defaultLineHeight
    property bool didAutoFocus: false

    signal submitted()

    implicitWidth: 200
    implicitHeight: root.autoGrows ? Math.max(root.defaultLineHeight, Math.ceil(Math.min(edit.lineCount, 6) * root.lineHeight))
                                   : root.defaultLineHeight
    clip: true

    onTextChanged: root.showText()
    onProxyChanged: if (root.proxy) root.proxy.field = edit
    Window.onWindowChanged: root.autoFocus()
    Component.onCompleted: {
        root.showText();
        edit.cursorPosition = edit.length;
        if (root.proxy)
            root.proxy.field = edit;
        root.autoFocus();
    }

    // A text set from outside replaces the field's, with the caret after it; the field's own
    // edits come back equal and leave the caret alone.
    function showText() {
        if (edit.text === root.text)
            return;
        edit.text = root.text;
        edit.cursorPosition = edit.length;
    }

    function autoFocus() {
        if (root.didAutoFocus || !root.Window.window)
            return;
        root.didAutoFocus = true;
        focusLater.start();
    }

    // The focus is taken at the next turn, once the field is laid out in its window.
    Timer {
        id: focusLater
        interval: 0
        onTriggered: if (root.Window.window) edit.forceActiveFocus()
    }

    FontMetrics {
        id: metrics
        font: edit.font
    }

    TextEdit {
        id: edit
        objectName: "lineFieldEdit"
        width: root.width
        wrapMode: root.autoGrows ? TextEdit.WrapAnywhere : TextEdit.NoWrap
        color: Colors.textPrimary
        selectionColor: Colors.accent
        selectedTextColor: Colors.white
        selectByMouse: true
        activeFocusOnTab: true
        FontScaled.size: 13
        FontScaled.scaled: false
        Accessible.role: Accessible.EditableText
        Accessible.name: qsTr(root.placeholder)

        onTextChanged: if (root.text !== edit.text) root.text = edit.text
        Keys.onReturnPressed: root.submitted()
        Keys.onEnterPressed: root.submitted()
        // One line of text holds no tab: Tab and Shift+Tab move on to the dialog's other controls
        // (a text edit would type the tab in).
        Keys.onTabPressed: edit.moveFocus(true)
        Keys.onBacktabPressed: edit.moveFocus(false)

        function moveFocus(forward: bool) {
            const next = edit.nextItemInFocusChain(forward);
            if (next && next !== edit)
                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        }
    }
    Text {
        anchors.left: edit.left
        anchors.top: edit.top
        visible: edit.text.length === 0
        text: qsTr(root.placeholder)
        color: Colors.textTertiaryReadable
        FontScaled.size: 13
        FontScaled.scaled: false
        Accessible.ignored: true
    }
}

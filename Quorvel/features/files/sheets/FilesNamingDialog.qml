import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A naming dialog of the file list screen (new folder, rename): `TextInputDialog` in a modal
// sheet, shown while `shown` and made afresh for every showing with `text` as its first text.
// Confirming reports `confirmed` with the edited text, "高级模式" `advancedRequested`; "取消", Esc
// and closing report `dismissed`. The owner clears the state that shows the dialog.
Popup {
    id: root

    property bool shown: false
    property string title: ""
    property string placeholder: ""
    property string confirmTitle: "确定"
    property string text: ""
    property string suffix: ""
    property bool hasAdvanced: false
    property string problem: ""

    signal confirmed(string text)
    signal advancedRequested()
    signal dismissed()

    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onShownChanged: root.shown ? root.open() : root.close()
    Component.onCompleted: if (root.shown) root.open()
    onClosed: if (root.shown) root.dismissed()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    // qmllint disable unqualified
    contentItem: Loader {
        focus: true
        active: root.opened || root.shown
        sourceComponent: TextInputDialog {
            focus: true
            radius: 12
            title: root.title
            placeholder: root.placeholder
            confirmTitle: root.confirmTitle
            text: root.text
            suffix: root.suffix
            hasAdvanced: root.hasAdvanced
            problem: root.problem
            onAnswered: (answer) => root.confirmed(answer)
            onCancelled: root.dismissed()
            onAdvancedRequested: root.advancedRequested()
        }
    }
    // qmllint enable unqualified
}

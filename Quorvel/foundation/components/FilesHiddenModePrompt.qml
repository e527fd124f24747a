import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.hiddenModePrompt` as a sheet: the security-key entry, shown while the screen has a
// prompt model (the pane asks for the key). Esc and closing end it through the model, as its
// close button does.
Popup {
    id: root

    property SecurityVerifyViewModel prompt: null

    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onPromptChanged: root.prompt ? root.open() : root.close()
    Component.onCompleted: if (root.prompt) root.open()
    onClosed: if (root.prompt) root.prompt.close()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    // qmllint disable unqualified
    contentItem: Loader {
        focus: true
        active: root.prompt !== null
        sourceComponent: SecurityVerifyView {
            model: root.prompt
        }
    }
    // qmllint enable unqualified
}

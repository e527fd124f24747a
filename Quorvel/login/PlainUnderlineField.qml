import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A plain single-line entry for the two-step, binding and registration forms until the login
// form controls' `UnderlineField` is joined in: leading view, the entry with its placeholder,
// trailing view, 44 high, a 1-point line at the bottom that turns accent blue with the focus.
// The text is the caller's: it shows `text` and reports every edit as `edited`.
Item {
    id: root

    required property string placeholder
    required property string text
    property bool secure: false
    property Component leading: null
    property Component trailing: null
    readonly property alias input: field

    signal edited(string text)

    implicitWidth: 300
    implicitHeight: 44

    Loader {
        id: leadingView

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.leading
    }
    TextField {
        id: field

        anchors.left: leadingView.right
        anchors.leftMargin: leadingView.item ? 10 : 0
        anchors.right: trailingView.left
        anchors.rightMargin: trailingView.item ? 10 : 0
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        text: root.text
        echoMode: root.secure ? TextInput.Password : TextInput.Normal
        color: Colors.textPrimary
        placeholderText: qsTr(root.placeholder)
        placeholderTextColor: Colors.textQuaternary
        selectByMouse: true
        FontScaled.size: 14
        Accessible.role: Accessible.EditableText
        Accessible.name: qsTr(root.placeholder)
        background: Item {}
        onTextEdited: root.edited(field.text)
    }
    Loader {
        id: trailingView

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.trailing
    }
    // A click anywhere on the row puts the caret into the entry.
    TapHandler {
        onTapped: field.forceActiveFocus()
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: field.activeFocus ? Colors.accent : Colors.border
    }
}

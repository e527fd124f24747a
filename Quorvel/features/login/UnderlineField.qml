import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `UnderlineField`: the one-line entry of the login forms, 44 high: an optional `leading` view,
// the text field with its placeholder (14 pt), an optional `trailing` view, and a 1-point
// underline across the row, accent blue while the field has the keyboard focus. A click
// anywhere on the row (not on a button in it) puts the caret in the field. The field shows
// `text` as its owner gives it and reports each edit through `edited`; `secure` shows bullets.
// `placeholder` is a string-table key and the field's name for screen readers, which learn
// nothing of a secure field's text.
Item {
    id: root

    required property string placeholder
    property string text
    property bool secure: false
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data
    readonly property bool focused: field.activeFocus
    readonly property alias field: field

    signal edited(string text)
    signal accepted()

    implicitWidth: 300
    implicitHeight: 44

    MouseArea {
        anchors.fill: parent
        onClicked: field.forceActiveFocus(Qt.MouseFocusReason)
    }
    RowLayout {
        anchors.fill: parent
        spacing: 10

        Row {
            id: leadingRow

            Layout.alignment: Qt.AlignVCenter
            visible: children.length > 0
            spacing: 10
        }
        TextField {
            id: field

            objectName: "underlineFieldInput"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            padding: 0
            text: root.text
            echoMode: root.secure ? TextInput.Password : TextInput.Normal
            placeholderText: qsTr(root.placeholder)
            placeholderTextColor: Colors.textTertiaryReadable
            color: Colors.textPrimary
            selectByMouse: true
            background: Item {}
            FontScaled.size: 14
            Accessible.name: qsTr(root.placeholder)
            // A secure field's text input would hand its text to screen readers; its stand-in
            // below speaks for it.
            Accessible.ignored: root.secure
            onTextEdited: root.edited(field.text)
            onAccepted: root.accepted()

            // What screen readers learn of a secure field: its name and that it takes a
            // password, never its text.
            SecureFieldAccessible {
                objectName: "underlineFieldSecureAccessible"
                field: field
                name: qsTr(root.placeholder)
                Accessible.ignored: !root.secure
            }
        }
        Row {
            id: trailingRow

            Layout.alignment: Qt.AlignVCenter
            visible: children.length > 0
            spacing: 10
        }
    }
    Rectangle {
        objectName: "underlineFieldLine"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: root.focused ? Colors.accent : Colors.border
    }
}

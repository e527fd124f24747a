import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CheckOption`: a square LoginCheckbox (15) and its title (12 pt, secondary text, one line),
// one button. It shows `value` as its owner gives it; a click (or Space) emits `toggled` with
// the negation, and the box follows once the owner has stored it. `title` is a string-table key.
PlainCheckRow {
    id: root

    required property string title
    property bool value: false

    signal flipped(bool value)

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.CheckBox
    Accessible.name: qsTr(root.title)
    Accessible.checkable: true
    checked: root.value
    Accessible.checked: root.value

    onClicked: root.flipped(!root.value)

    contentItem: Row {
        spacing: 6

        LoginCheckbox {
            anchors.verticalCenter: parent.verticalCenter
            checked: root.value
            size: 15
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.textSecondaryReadable
            maximumLineCount: 1
            font.underline: root.visualFocus
            FontScaled.size: 12
        }
    }
    background: Item {}
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A choice of the dialog's option rows: the radio indicator and its title (a string-table key).
PlainRadioRow {
    id: root

    required property string title
    property bool selected: false

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight + 4
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.RadioButton
    Accessible.name: qsTr(root.title)
    Accessible.checkable: true
    checked: root.selected
    Accessible.checked: root.selected

    background: Rectangle {
        color: "transparent"
        radius: 4
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 5

        ShareRadio {
            anchors.verticalCenter: parent.verticalCenter
            selected: root.selected
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.textPrimary
            FontScaled.size: 12.5
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A radio button of the settings: a 15 pt circle (1.5 pt stroke, accent while selected with a
// 7 pt accent dot) and the title in 13 pt, 6 pt apart. It shows `selected` as its owner gives it.
PlainRadioRow {
    id: root

    required property string title
    property bool selected: false

    implicitWidth: implicitContentWidth
    implicitHeight: Math.max(15, implicitContentHeight)
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.RadioButton
    Accessible.name: qsTr(root.title)
    Accessible.checkable: true
    checked: root.selected
    Accessible.checked: root.selected

    contentItem: Row {
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 15
            height: 15
            radius: 7.5
            color: "transparent"
            border.width: root.visualFocus ? 2.5 : 1.5
            border.color: root.selected ? Colors.accent : Colors.borderStrong
            Rectangle {
                anchors.centerIn: parent
                visible: root.selected
                width: 7
                height: 7
                radius: 3.5
                color: Colors.accent
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.textPrimary
            FontScaled.size: 13
        }
    }
}

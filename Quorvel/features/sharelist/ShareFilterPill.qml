import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A filter pill of the share-link page: the title (semibold when selected) and its count on a
// capsule; the selected pill is drawn in the accent on a white (dark: grey) rounded fill with
// a faint shadow.
PlainRadioRow {
    id: root

    required property string title
    required property int count
    property bool selected: false

    implicitHeight: 30
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    checkable: false
    Accessible.role: Accessible.RadioButton
    Accessible.name: qsTr(root.title)
    Accessible.checkable: true
    checked: root.selected
    Accessible.checked: root.selected

    background: Item {
        Rectangle {
            visible: root.selected
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: 7
            color: Qt.rgba(0, 0, 0, 0.08)
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: root.selected ? Colors.sharePillSelectedFill : "transparent"
            border.width: root.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
    }
    contentItem: Row {
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: root.selected ? Colors.accentText : Colors.textSecondaryReadable
            font.weight: root.selected ? Font.DemiBold : Font.Normal
            FontScaled.size: 13
        }
        ShareCountBadge {
            anchors.verticalCenter: parent.verticalCenter
            count: root.count
            selected: root.selected
        }
    }
}

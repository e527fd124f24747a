import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A batch action of the shared folder's selection bar: icon and title in the accent colour (or
// the danger one).
AbstractButton {
    id: batch
    required property string iconName
    required property string title
    property bool danger: false
    implicitHeight: 28
    leftPadding: 9
    rightPadding: 9
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(batch.title)
    background: Rectangle {
        radius: 6
        color: batch.hovered ? Colors.selectionBarHoverFill : "transparent"
        border.width: batch.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 5
        FileOperationIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: batch.iconName
            size: 13
            color: batch.danger ? Colors.danger : Colors.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(batch.title)
            color: batch.danger ? Colors.dangerText : Colors.accentText
            FontScaled.size: 12
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A row of the playing file (location, labels, remark): its label, its value and an arrow
// where the row opens something.
AbstractButton {
    id: info
    required property string label
    required property string value
    property bool arrow: true
    // The labels' frame, 36 wide or as wide as the longest label of the rows.
    property real labelWidth: 36
    width: parent ? parent.width : 360
    height: 44
    focusPolicy: info.arrow ? Qt.StrongFocus : Qt.NoFocus
    enabled: info.arrow
    Accessible.role: info.arrow ? Accessible.Button : Accessible.StaticText
    Accessible.name: info.label + " " + info.value
    background: Rectangle { color: info.pressed ? Qt.rgba(1, 1, 1, 0.08) : info.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"; border.width: info.visualFocus ? 1 : 0; border.color: Colors.white }
    hoverEnabled: true
    contentItem: Item { // qmllint disable deferred-property-id
        Text { id: infoLabel; x: 16; width: info.labelWidth; anchors.verticalCenter: parent.verticalCenter; text: info.label; color: Qt.rgba(1, 1, 1, 0.7); FontScaled.size: 13 }
        Text {
            objectName: "infoValue"
            anchors.left: infoLabel.right; anchors.leftMargin: 12
            anchors.right: infoArrow.left; anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: info.value
            elide: Text.ElideMiddle
            color: Qt.rgba(1, 1, 1, 0.85)
            FontScaled.size: 13
        }
        ClientIcon { id: infoArrow; visible: info.arrow; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; asset: "client_arrow_right"; size: 10; color: Qt.rgba(1, 1, 1, 0.35) }
    }
}

import QtQuick
import Quorvel

// The count of a filter pill: 11 points on a capsule at least 18 by 18, the selection's fill
// when its pill is selected.
Rectangle {
    id: root

    required property int count
    property bool selected: false

    implicitWidth: Math.max(18, countText.implicitWidth + 2 * 5)
    implicitHeight: Math.max(18, countText.implicitHeight)
    radius: height / 2
    color: root.selected ? Colors.accentTint : Colors.sharePillCountFill

    Text {
        id: countText
        objectName: "filterPillCount"
        anchors.centerIn: parent
        text: String(root.count)
        color: root.selected ? Colors.accentText : (Colors.scheme === Colors.Dark ? Colors.textPrimary : Colors.textSecondaryReadable)
        FontScaled.size: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}

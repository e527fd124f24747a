import QtQuick
import Quorvel

// A card's heading: its symbol on an accent square and its title.
Row {
    id: cardHeader
    required property string symbol
    required property string title
    spacing: 8
    Rectangle {
        width: 22
        height: 22
        radius: 6
        color: Colors.accent
        SystemSymbol { anchors.centerIn: parent; name: cardHeader.symbol; size: AppFontScale.scaledSize(12, AppFontScale.level); color: Colors.white }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr(cardHeader.title)
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 15
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}

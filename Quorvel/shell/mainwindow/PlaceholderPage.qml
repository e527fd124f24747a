import QtQuick
import Quorvel

// The page of a destination whose screen has not been built yet: its title and a plain note.
Item {
    id: root

    required property string title

    ContentSurfaceBackground {}

    Column {
        anchors.centerIn: parent
        spacing: 10

        Text {
            objectName: "placeholderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr(root.title)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 20
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("此页面即将推出。")
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

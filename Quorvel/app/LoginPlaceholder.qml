import QtQuick
import Quorvel

// Stands where the login screens will be.
Item {
    objectName: "loginPlaceholder"

    Column {
        anchors.centerIn: parent
        spacing: 12

        BundleImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "zarnlogo"
            size: 72
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("登录")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 22
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("登录界面即将推出。")
            color: Colors.textSecondary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

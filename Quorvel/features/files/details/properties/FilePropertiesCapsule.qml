import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A capsule button of the properties: an icon and a title (rename, cover, labels).
AbstractButton {
    id: capsule
    property string asset
    property string title
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(capsule.title)
    background: Rectangle {
        radius: height / 2
        color: Colors.accentTint
        border.width: capsule.visualFocus ? 1 : 0
        border.color: Colors.accent
    }
    contentItem: Row {
        spacing: 4

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: capsule.asset
            size: 13
            color: Colors.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(capsule.title)
            color: Colors.accentText
            FontScaled.size: 12
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Controls whose parts have ids.
// qmllint disable deferred-property-id

// `ListenDetailView`: the page of one entry of the audio library, over the Listen home: a back
// button and the entry's title (its own page comes with the detail screens).
Item {
    id: root

    required property ListenDetailViewModel model

    signal back()

    ContentSurfaceBackground {}

    AbstractButton {
        id: backButton
        objectName: "listenDetailBack"
        x: 16
        y: 12
        implicitWidth: 32
        implicitHeight: 32
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("返回")
        onClicked: root.back()
        background: Rectangle {
            radius: 8
            color: backButton.hovered ? Colors.hoverFill : "transparent"
            border.width: backButton.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_arrow_left"; size: 14; color: Colors.textPrimary } }
    }
    Column {
        anchors.centerIn: parent
        spacing: 10

        Text {
            objectName: "listenDetailTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.model.initialTitle
            textFormat: Text.PlainText
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 20
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("此页面即将推出。")
            color: Colors.textSecondary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

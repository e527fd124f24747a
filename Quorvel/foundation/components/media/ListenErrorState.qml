import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A Listen list's failure in its place: the orange triangle, the message and, where the list
// offers it, "重试".
Item {
    id: root

    property string message: ""
    property real symbolSize: 36
    property bool retryShown: false

    signal retry()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width, 480)
        spacing: 12
        SystemSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "exclamationmark.triangle"
            size: AppFontScale.scaledSize(root.symbolSize, AppFontScale.level)
            color: Colors.orange
        }
        Text {
            objectName: "listenErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textFormat: Text.PlainText
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Button {
            id: retryButton
            objectName: "listenRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.retryShown
            text: qsTr("重试")
            Accessible.name: text
            onClicked: root.retry()
            contentItem: Text { text: retryButton.text; color: Colors.white; font.weight: Font.Medium; FontScaled.size: 13; horizontalAlignment: Text.AlignHCenter }
            background: Rectangle { implicitWidth: 72; implicitHeight: 28; radius: 6; color: Colors.accentFill; border.width: retryButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
        }
    }
}

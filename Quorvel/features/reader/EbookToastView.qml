import QtQuick
import Quorvel

// The reader's toast: a success or failure symbol and the message in a capsule.
Item {
    id: root

    property bool shown: false
    property string message: ""
    property bool failure: false

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 20
    width: implicitWidth
    height: implicitHeight
    visible: opacity > 0
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.message

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Colors.windowBackground
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.08)
    }
    Row {
        id: row

        anchors.centerIn: parent
        spacing: 8

        SystemSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: root.failure ? "exclamationmark.circle.fill" : "checkmark.circle.fill"
            size: AppFontScale.scaledSize(13, AppFontScale.level)
            color: root.failure ? Colors.orange : Colors.success
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.message
            textFormat: Text.PlainText
            color: Colors.textPrimary
            FontScaled.size: 13
        }
    }
}

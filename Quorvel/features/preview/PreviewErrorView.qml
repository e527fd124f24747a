import QtQuick
import Quorvel

// `PreviewErrorView`: an orange triangle above the message (a string-table key itself).
Column {
    id: root

    property string message: ""

    spacing: 10

    SystemSymbol {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "exclamationmark.triangle"
        size: AppFontScale.scaledSize(36, AppFontScale.level)
        color: Colors.orange
    }
    Text {
        objectName: "previewErrorText"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.parent ? root.parent.width - 48 : implicitWidth)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr(root.message)
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}

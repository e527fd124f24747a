import QtQuick
import QtQuick.Layouts
import Quorvel

// `placeholder(systemImage:message:)`: a symbol above a centred message (a string-table key; a
// text without an entry shows as it is), in the middle of the space it is given.
ColumnLayout {
    id: root

    required property string symbol
    required property string message

    spacing: 14

    Item { Layout.fillHeight: true }
    SystemSymbol {
        Layout.alignment: Qt.AlignHCenter
        name: root.symbol
        size: AppFontScale.scaledSize(34, AppFontScale.level)
        color: Colors.textTertiary
    }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 30
        Layout.rightMargin: 30
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr(root.message)
        textFormat: Text.PlainText
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item { Layout.fillHeight: true }
}

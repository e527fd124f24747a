import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The title row of the person and type pickers: the title and the close button.
RowLayout {
    id: root

    required property string title

    signal closed()

    Layout.fillWidth: true
    Layout.leftMargin: 20
    Layout.rightMargin: 20
    Layout.topMargin: 16
    Layout.bottomMargin: 16
    Text {
        text: root.title
        color: Colors.textPrimary
        font.weight: Font.Bold
        FontScaled.size: 17
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item { Layout.fillWidth: true }
    AbstractButton {
        id: close
        objectName: "pickerClose"
        implicitWidth: closeSymbol.size + 8
        implicitHeight: closeSymbol.size + 8
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("关闭")
        contentItem: Item { // qmllint disable deferred-property-id
            SystemSymbol {
                id: closeSymbol
                anchors.centerIn: parent
                name: "xmark"
                size: AppFontScale.scaledSize(14, AppFontScale.level)
                color: Colors.textSecondary
            }
        }
        background: Rectangle { color: "transparent"; radius: 4; border.width: close.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
        onClicked: root.closed()
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The header row of the archive sheets: the archive's type icon and name, and the close button
// (`closeButtonLabel`: "xmark" in a 26-point square).
RowLayout {
    id: root

    required property string icon
    required property string title

    signal closeRequested()

    spacing: 8

    FileTypeIcon {
        Layout.leftMargin: 20
        Layout.topMargin: 16
        Layout.bottomMargin: 14
        assetName: root.icon
        size: 22
    }
    Text {
        objectName: "archiveSheetTitle"
        Layout.fillWidth: true
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        maximumLineCount: 1
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 15
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    AbstractButton {
        id: closeButton
        objectName: "archiveSheetClose"
        Layout.rightMargin: 20
        implicitWidth: 26
        implicitHeight: 26
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("关闭")
        onClicked: root.closeRequested()
        background: Rectangle {
            radius: 6
            color: closeButton.visualFocus ? Colors.hoverFill : "transparent"
        }
        contentItem: Item {
            SystemSymbol {
                anchors.centerIn: parent
                name: "xmark"
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: Colors.textSecondary
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CsvRuleForm`: opens the CSV panel for the CSV rule at `index`; shows the imported file's
// name once there is one.
Row {
    id: root

    required property BatchRenameViewModel model
    required property int index

    readonly property string imported: root.model.csvImportedNameMap[String(root.index)] ?? ""

    spacing: 10

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("选择CSV表格文件")
        color: Colors.textSecondaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AbstractButton {
        id: button
        objectName: "csvRuleButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: Math.min(180, button.implicitContentWidth) + 2 * 12
        implicitHeight: 32
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: root.imported.length > 0 ? root.imported : qsTr("选择文件")
        onClicked: root.model.openCSVDialog(root.index)
        background: Rectangle {
            radius: 6
            color: button.hovered ? Colors.accentTint : Colors.surface
            border.width: button.visualFocus ? 2 : 1
            border.color: button.visualFocus ? Colors.accentMuted : Colors.accent
        }
        contentItem: Row {
            spacing: 6
            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: root.imported.length > 0 ? "doc.text" : "folder.badge.plus"
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: Colors.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 180 - 6 - AppFontScale.scaledSize(12, AppFontScale.level))
                text: root.imported.length > 0 ? root.imported : qsTr("选择文件")
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Colors.accentText
                FontScaled.size: 12
            }
        }
    }
}

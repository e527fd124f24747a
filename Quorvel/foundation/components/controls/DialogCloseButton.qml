import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `DialogCloseButton`: the shared-folder dialogs' close glyph at `glyphSize` (a base size that
// follows the text size). It only reports the click.
AbstractButton {
    id: root

    property real glyphSize: 12

    objectName: "dialogClose"
    implicitWidth: AppFontScale.scaledSize(root.glyphSize, AppFontScale.level) + 8
    implicitHeight: implicitWidth
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("关闭")
    background: Rectangle {
        radius: 4
        color: "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Item {
        SystemSymbol {
            anchors.centerIn: parent
            name: "xmark"
            size: AppFontScale.scaledSize(root.glyphSize, AppFontScale.level)
            color: Colors.textTertiary
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A toolbar item of the web window: a bordered icon button whose text is its tooltip and its
// name for screen readers.
AbstractButton {
    id: root

    required property string symbol
    required property string title

    implicitWidth: 30
    implicitHeight: 24
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    background: Rectangle {
        radius: 6
        color: root.down ? Colors.subtleFill : root.hovered ? Colors.hoverFill : Colors.surface
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Colors.accent : Colors.border
    }
    contentItem: Item {
        SystemSymbol {
            anchors.centerIn: parent
            name: root.symbol
            size: AppFontScale.scaledSize(14, AppFontScale.level)
            color: Colors.textSecondary
        }
    }
    AppHelp {
        text: root.title
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CommonRuleChip`: one saved combination as a chip; a click applies it. The whole name is its
// tooltip.
AbstractButton {
    id: root

    required property string name
    required property string shownName

    signal activated()

    implicitWidth: root.implicitContentWidth + 2 * 12
    implicitHeight: 34
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: root.name
    onClicked: root.activated()

    background: Rectangle {
        radius: 8
        color: root.hovered ? Colors.accentTint : Colors.surface
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Colors.accentMuted
                    : root.hovered ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.4) : Colors.border
    }
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        Row {
            anchors.centerIn: parent
            spacing: 5
            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "star"
                size: AppFontScale.scaledSize(10, AppFontScale.level)
                color: Colors.textSecondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.shownName
                textFormat: Text.PlainText
                color: Colors.textPrimary
                FontScaled.size: 12
            }
        }
    }
    AppHelp {
        text: root.name
    }
}

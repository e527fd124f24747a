import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// "最近使用" and a chip per entry of `chips` ({key, name, chosen}), filled in the accent colour
// while chosen; a click toggles the entry. Absent without chips.
ColumnLayout {
    id: root

    required property var chips

    signal toggled(var key)

    visible: root.chips.length > 0
    Layout.fillWidth: true
    Layout.leftMargin: 20
    Layout.rightMargin: 20
    Layout.bottomMargin: 10
    spacing: 8
    Text {
        text: qsTr("最近使用")
        color: Colors.textPrimary
        font.weight: Font.Medium
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    FlowRow {
        Layout.fillWidth: true
        spacing: 8
        rowSpacing: 8
        Repeater {
            model: root.chips
            // qmllint disable unqualified
            delegate: PlainCheckRow {
                id: chip
                required property var modelData
                objectName: "recentChip_" + modelData.key
                leftPadding: 10
                rightPadding: 10
                topPadding: 5
                bottomPadding: 5
                Accessible.role: Accessible.CheckBox
                Accessible.checkable: true
                checked: chip.modelData.chosen
                Accessible.checked: chip.modelData.chosen
                Accessible.name: chip.modelData.name
                background: Rectangle {
                    radius: 6
                    color: chip.modelData.chosen ? Colors.accentFill : Colors.hoverFill
                    border.width: chip.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Text {
                    text: chip.modelData.name
                    color: chip.modelData.chosen ? Colors.white : Colors.textPrimary
                    FontScaled.size: 12
                }
                onClicked: root.toggled(chip.modelData.key)
            }
            // qmllint enable unqualified
        }
    }
}

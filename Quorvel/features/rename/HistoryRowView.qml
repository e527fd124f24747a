import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `HistoryRowView`: one earlier rename of one file, the name before and after it and its time;
// the whole card chooses or clears it for restore. The fields come from BatchRenameHistoryModel.
// A check box to screen readers: Qt 6.4 gives a button that cannot be checked the push button's
// role over the one declared here, so the card is a CheckBox drawn as a card.
CheckBox {
    id: root

    required property string oldName
    required property string newName
    required property bool isFolder
    required property string timeText
    required property bool selected
    property bool isDisabled: false

    signal toggled()

    enabled: !root.isDisabled
    implicitHeight: lines.implicitHeight + 2 * 14
    hoverEnabled: true
    opacity: root.enabled ? 1 : 0.6
    // The model keeps the choice: a click only reports it (the next state is the one shown).
    checked: root.selected
    nextCheckState: function() { return root.selected ? Qt.Checked : Qt.Unchecked }
    indicator: null
    spacing: 0
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.name: (root.selected ? qsTr("取消选择 ") : qsTr("选择恢复 ")) + root.oldName
    onClicked: root.toggled()

    background: Rectangle {
        radius: 10
        color: Colors.surface
        border.width: root.selected ? 1.5 : (root.visualFocus ? 2 : 1)
        border.color: root.selected ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.65)
                    : root.visualFocus ? Colors.accentMuted : Colors.outline
    }
    contentItem: Item {
        implicitHeight: lines.implicitHeight
    }

    SystemSymbol {
        id: check
        x: root.leftPadding
        y: root.topPadding + 3
        name: root.selected ? "checkmark.square.fill" : "square"
        size: AppFontScale.scaledSize(16, AppFontScale.level)
        color: root.selected ? Colors.accent : Colors.textTertiary
    }
    Column {
        id: lines
        x: check.x + check.width + 12
        y: root.topPadding
        width: root.width - x - root.rightPadding - time.width - 12
        spacing: 10

        // qmllint disable unqualified
        Repeater {
            model: [{ tag: "原", name: root.oldName, fresh: false }, { tag: "新", name: root.newName, fresh: true }]

            Row {
                id: line
                required property var modelData
                width: lines.width
                spacing: 10

                RenameTag {
                    anchors.verticalCenter: parent.verticalCenter
                    label: line.modelData.tag
                    textColor: line.modelData.fresh ? Colors.accent : Colors.textSecondary
                    fill: line.modelData.fresh ? Colors.accentTint : Qt.rgba(Colors.textSecondary.r, Colors.textSecondary.g, Colors.textSecondary.b, 0.12)
                }
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: root.isFolder ? "folder.fill" : "doc"
                        size: 16
                        color: root.isFolder ? Colors.orange : Colors.textSecondary
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x
                    text: line.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    color: Colors.textPrimary
                    FontScaled.size: 13
                }
            }
        }
        // qmllint enable unqualified
    }
    Text {
        id: time
        x: root.width - root.rightPadding - width
        y: root.topPadding + 3
        text: root.timeText
        color: Colors.textTertiaryReadable
        FontScaled.size: 10
    }
    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
}

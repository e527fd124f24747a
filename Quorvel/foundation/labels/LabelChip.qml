import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `LabelChip`: one label as a capsule of its colour (labelChipColors), as wide as its name
// needs; with `removable`, a remove button after the name that tells `removed`.
Item {
    id: root

    // {name, color} of the label.
    required property var label
    property bool removable: false

    signal removed()

    readonly property var chip: FilesControls.chipColors(root.label.color, root.Colors.scheme)

    implicitWidth: row.implicitWidth + 2 * 8
    implicitHeight: row.implicitHeight + 2 * 4
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label.name

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.chip.fill
        border.width: 1
        border.color: root.chip.border
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label.name
            textFormat: Text.PlainText
            color: root.chip.text
            FontScaled.size: 12
        }
        AbstractButton {
            id: remove
            objectName: "labelChipRemove"
            visible: root.removable
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: AppFontScale.scaledSize(8, AppFontScale.level) + 4
            implicitHeight: implicitWidth
            activeFocusOnTab: root.removable
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("移除标签「%@」").replace("%@", () => root.label.name)
            onClicked: root.removed()
            background: Rectangle {
                radius: width / 2
                color: "transparent"
                border.width: remove.visualFocus ? 1 : 0
                border.color: root.chip.text
            }
            contentItem: Item {
                SystemSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: AppFontScale.scaledSize(8, AppFontScale.level)
                    color: root.chip.text
                }
            }
        }
    }
}

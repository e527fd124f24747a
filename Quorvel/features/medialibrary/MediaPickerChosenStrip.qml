import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The strip of what a picker has chosen: "已选：", then a chip per entry of `chips` ({key, name})
// with its remove button, or "暂未选择". `empty` says nothing is chosen at all (a chosen key the
// picker cannot name gets no chip but still counts).
Rectangle {
    id: root

    required property var chips
    required property bool empty

    signal removed(var key)

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 24
    color: Colors.hoverFill

    RowLayout {
        id: row
        x: 20
        y: 12
        width: parent.width - 40
        spacing: 8
        Text {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 4
            text: qsTr("已选：")
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "chosenEmpty"
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 4
            visible: root.empty
            text: qsTr("暂未选择")
            color: Colors.textTertiaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        FlowRow {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            visible: !root.empty
            spacing: 8
            rowSpacing: 8
            Repeater {
                model: root.chips
                // qmllint disable deferred-property-id unqualified
                delegate: Rectangle {
                    id: chip
                    required property var modelData
                    objectName: "chosenChip_" + modelData.key
                    implicitWidth: chipRow.implicitWidth + 20
                    implicitHeight: chipRow.implicitHeight + 8
                    radius: height / 2
                    color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1)
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 4
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.modelData.name
                            color: Colors.accentText
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        AbstractButton {
                            id: remove
                            objectName: "chosenRemove_" + chip.modelData.key
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: removeSymbol.size + 4
                            implicitHeight: removeSymbol.size + 4
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("移除") + " " + chip.modelData.name
                            contentItem: Item {
                                SystemSymbol {
                                    id: removeSymbol
                                    anchors.centerIn: parent
                                    name: "xmark"
                                    size: AppFontScale.scaledSize(9, AppFontScale.level)
                                    color: Colors.accent
                                }
                            }
                            background: Rectangle { color: "transparent"; radius: 3; border.width: remove.visualFocus ? 1 : 0; border.color: Colors.accentMuted }
                            onClicked: root.removed(chip.modelData.key)
                        }
                    }
                }
                // qmllint enable deferred-property-id unqualified
            }
        }
        Item { Layout.fillWidth: root.empty }
    }
}

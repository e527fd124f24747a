import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FileShortcutHelpPanel`: the card listing the file list's keyboard shortcuts over the dimmed
// window. It fills the window it is laid over; a click on the backdrop or on the close button
// reports `dismissed` (once per click); clicks on the card stay on it. The list scrolls inside
// the card once it is taller than the window allows.
Item {
    id: root

    // The measured height of the shortcut list, 0 until measured.
    property real contentHeight: 0

    signal dismissed()

    anchors.fill: parent

    Rectangle {
        objectName: "shortcutHelpBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)

        MouseArea {
            anchors.fill: parent
            onClicked: root.dismissed()
        }
    }

    // The card's shadow: translucent rings under it (no shader effects in the software renderer).
    // qmllint disable unqualified
    Repeater {
        model: 6

        Rectangle {
            required property int index
            x: card.x - (index + 1) * 2
            y: card.y + 10 - (index + 1) * 2
            width: card.width + (index + 1) * 4
            height: card.height + (index + 1) * 4
            radius: 16 + (index + 1) * 2
            color: Qt.rgba(0, 0, 0, 0.18 / 6)
        }
    }

    Rectangle {
        id: card
        objectName: "shortcutHelpCard"
        anchors.centerIn: parent
        width: 700
        height: column.implicitHeight + 2 * 24
        radius: 16
        color: Colors.surface
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.08)

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 2 * 24
            spacing: 16

            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, 24)

                Text {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("键盘快捷键")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 15
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AbstractButton {
                    id: close
                    objectName: "shortcutHelpClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    padding: 0
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("关闭")
                    onClicked: root.dismissed()
                    background: Rectangle {
                        radius: 12
                        color: Colors.cardBackground
                        border.width: close.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Item {
                        SystemSymbol {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: AppFontScale.scaledSize(12, AppFontScale.level) * 0.8
                            color: Colors.textSecondary
                        }
                    }
                }
            }

            Flickable {
                id: list
                objectName: "shortcutHelpList"
                width: parent.width
                height: FileShortcutHelp.listHeight(root.height, root.contentHeight)
                contentWidth: width
                contentHeight: blocks.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                }

                Column {
                    id: blocks
                    width: list.width - 12
                    spacing: 16
                    onImplicitHeightChanged: root.contentHeight = blocks.implicitHeight
                    Component.onCompleted: root.contentHeight = blocks.implicitHeight

                    Repeater {
                        model: FileShortcutHelp.sections

                        Column {
                            id: block
                            required property var modelData
                            required property int index
                            width: blocks.width
                            spacing: 8

                            Text {
                                text: qsTr(block.modelData.title)
                                color: Colors.textSecondaryReadable
                                font.weight: Font.DemiBold
                                FontScaled.size: 12
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            Grid {
                                objectName: "shortcutGrid" + block.index
                                columns: 2
                                rowSpacing: 8
                                columnSpacing: 8
                                width: parent.width

                                Repeater {
                                    model: block.modelData.items

                                    Row {
                                        id: shortcut
                                        required property var modelData
                                        required property int index
                                        objectName: "shortcutRow" + block.index + "_" + shortcut.index
                                        width: (blocks.width - 8) / 2
                                        spacing: 8
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: shortcut.modelData.keys.map(k => qsTr(k)).join(" + ") + " " + qsTr(shortcut.modelData.label)

                                        Row {
                                            id: keyGroup
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 3

                                            Repeater {
                                                model: shortcut.modelData.keys

                                                Row {
                                                    id: cap
                                                    required property string modelData
                                                    required property int index
                                                    spacing: 3

                                                    Text {
                                                        objectName: "keyPlus"
                                                        anchors.verticalCenter: parent.verticalCenter
                                                        visible: cap.index > 0
                                                        text: "+"
                                                        color: Colors.textTertiaryReadable
                                                        font.weight: Font.Medium
                                                        FontScaled.size: 10
                                                    }
                                                    Rectangle {
                                                        objectName: "keyCap"
                                                        width: Math.max(22, capText.implicitWidth + 2 * 7)
                                                        height: 22
                                                        radius: 5
                                                        color: Colors.cardBackground
                                                        border.width: 1
                                                        border.color: Colors.border

                                                        Text {
                                                            id: capText
                                                            anchors.centerIn: parent
                                                            text: qsTr(cap.modelData)
                                                            color: Colors.textPrimary
                                                            font.weight: Font.Medium
                                                            FontScaled.size: 11
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: Math.max(0, shortcut.width - keyGroup.width - shortcut.spacing)
                                            text: qsTr(shortcut.modelData.label)
                                            color: Colors.textPrimary
                                            // One line; a label its column cannot hold (English
                                            // at a larger text size) goes on to a second line,
                                            // the list scrolling as it grows.
                                            wrapMode: Text.Wrap
                                            FontScaled.size: 12
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("提示：按 Esc 或 ⌘ + / 可关闭此窗口")
                color: Colors.textTertiaryReadable
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    // qmllint enable unqualified
}

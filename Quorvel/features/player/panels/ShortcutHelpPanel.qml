import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `ShortcutHelpPanel`: the player's keyboard shortcuts over a dimmed window: a 700-point card
// with the title and a close button, five groups of key caps and descriptions two to a row,
// and the hint. A click beside the card or on the close button dismisses it.
Item {
    id: root

    signal dismissed()

    readonly property var sections: VideoPlayerWindowRules.shortcutSections()

    MouseArea {
        objectName: "shortcutHelpBackdrop"
        anchors.fill: parent
        onClicked: root.dismissed()
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.72)
        }
    }

    Rectangle {
        objectName: "shortcutHelpCard"
        anchors.centerIn: parent
        width: 700
        // No taller than the window: a card that does not fit (the larger text sizes) scrolls.
        height: Math.min(column.implicitHeight + 48, Math.max(120, root.height - 24))
        radius: 16
        color: Qt.rgba(20 / 255, 22 / 255, 28 / 255, 0.96)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
        MouseArea { anchors.fill: parent }

        Flickable {
            objectName: "shortcutHelpScroller"
            x: 24
            y: 24
            width: parent.width - 48
            height: parent.height - 48
            contentWidth: width
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: column
                width: parent.width
                spacing: 16

                Item {
                    width: parent.width
                    height: Math.max(title.implicitHeight, 24)
                    Text {
                        id: title
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("键盘快捷键")
                        color: Qt.rgba(1, 1, 1, 0.9)
                        font.weight: Font.DemiBold
                        FontScaled.size: 15
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    AbstractButton {
                        id: close
                        objectName: "shortcutHelpClose"
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        width: 24
                        height: 24
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("关闭")
                        onClicked: root.dismissed()
                        background: Rectangle {
                            radius: 12
                            color: Qt.rgba(1, 1, 1, 0.08)
                            border.width: close.visualFocus ? 1 : 0
                            border.color: Colors.white
                        }
                        contentItem: Item {
                            SystemSymbol {
                                anchors.centerIn: parent
                                name: "xmark"
                                size: AppFontScale.scaledSize(12, AppFontScale.level)
                                color: Qt.rgba(1, 1, 1, 0.6)
                            }
                        }
                    }
                }

                Repeater {
                    model: root.sections
                    // qmllint disable unqualified
                    Column {
                        id: section
                        required property var modelData
                        width: column.width
                        spacing: 8
                        Text {
                            text: qsTr(section.modelData.title)
                            color: Qt.rgba(1, 1, 1, 0.7)
                            font.weight: Font.DemiBold
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        // Two entries to a row, each centred on the row's height, the two halves of
                        // the card split as a layout would split them (each edge at the nearest whole
                        // pixel). Rows of a Column rather than a GridLayout: a layout arranges items a
                        // Repeater has remade only at its next polish, and fails on them when resized
                        // before it.
                        Column {
                            id: shortcutGrid
                            objectName: "shortcutGrid"
                            readonly property int columns: Math.min(2, section.modelData.items.length)
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: Math.ceil(section.modelData.items.length / 2)
                                Row {
                                    id: pair
                                    required property int index
                                    spacing: 5
                                    Repeater {
                                        model: section.modelData.items.slice(2 * pair.index, 2 * pair.index + 2)
                                        Row {
                                            id: entry
                                            required property var modelData
                                            required property int index
                                            // Centred as a layout centres, half a pixel down
                                            // where the difference is odd (anchors go up).
                                            y: Math.round((pair.height - height) / 2)
                                            width: {
                                                const columns = shortcutGrid.columns
                                                const size = (shortcutGrid.width - (columns - 1) * pair.spacing) / columns
                                                const start = entry.index * (size + pair.spacing)
                                                return Math.round(start + size) - Math.round(start)
                                            }
                                            spacing: 8
                                            Row {
                                                id: caps
                                                anchors.verticalCenter: parent.verticalCenter
                                                spacing: 3
                                                Repeater {
                                                    model: entry.modelData.keys
                                                    Row {
                                                        id: cap
                                                        required property string modelData
                                                        required property int index
                                                        spacing: 3
                                                        Text {
                                                            anchors.verticalCenter: parent.verticalCenter
                                                            visible: cap.index > 0
                                                            text: qsTr("+")
                                                            color: Qt.rgba(1, 1, 1, 0.7)
                                                            font.weight: Font.Medium
                                                            FontScaled.size: 10
                                                        }
                                                        Rectangle {
                                                            objectName: "keyCap"
                                                            height: 22
                                                            width: Math.max(22, capText.implicitWidth + 14)
                                                            radius: 5
                                                            color: Qt.rgba(1, 1, 1, 0.08)
                                                            border.width: 1
                                                            border.color: Qt.rgba(1, 1, 1, 0.18)
                                                            Text {
                                                                id: capText
                                                                anchors.centerIn: parent
                                                                // A key named in words ("空格") is read in the language in use.
                                                                text: qsTr(cap.modelData)
                                                                color: Qt.rgba(1, 1, 1, 0.85)
                                                                font.weight: Font.Medium
                                                                FontScaled.size: 11
                                                            }
                                                        }
                                                    }
                                                }
                                            }
                                            Text {
                                                objectName: "shortcutLabel"
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: Math.max(0, entry.width - caps.width - 8)
                                                // Long labels (English at the larger text sizes) run onto
                                                // further lines rather than lose their end.
                                                wrapMode: Text.Wrap
                                                elide: Text.ElideRight
                                                maximumLineCount: 3
                                                text: qsTr(entry.modelData.label)
                                                color: Qt.rgba(1, 1, 1, 0.8)
                                                FontScaled.size: 12
                                                Accessible.role: Accessible.StaticText
                                                Accessible.name: entry.modelData.keys.join(" + ") + " " + text
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    // qmllint enable unqualified
                }

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("提示：按 Esc 或 Shift + ? 可关闭此窗口")
                    color: Qt.rgba(1, 1, 1, 0.7)
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}

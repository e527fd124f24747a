import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShortcutHelpEntryButton`: the "快捷键" link of the sort and filter panel; the panel asks the
// active file list for its keyboard-shortcut help on `clicked`.
AbstractButton {
    id: root

    readonly property color tint: root.hovered || root.visualFocus ? Colors.accent : Colors.textSecondary

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    padding: 0
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: qsTr("快捷键")
    Accessible.description: help.text

    background: Item {}

    contentItem: Row {
        spacing: 4

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_ask"
            size: 14
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("快捷键")
            color: Colors.readableText(root.tint, Colors.scheme)
            FontScaled.size: 12
        }
    }

    AppHelp {
        id: help

        text: qsTr("键盘快捷键（⌘ + /）")
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A small icon button beside a field of the edit sheet, with its tooltip.
AbstractButton {
    id: iconButton
    required property string symbol
    required property string tip
    implicitWidth: 28
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: iconButton.tip
    background: Rectangle { radius: 6; color: "transparent"; border.width: iconButton.visualFocus ? 2 : 0; border.color: Colors.accent }
    contentItem: Item { MediaEditAccentIcon { anchors.centerIn: parent; name: iconButton.symbol } }
    AppHelp { text: iconButton.tip }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `MediaNumberPill`: the numbered button of one file in an entry's numbered view, 46 × 32,
// showing its number with at least two digits ("07", "123"). The video library fills it with the
// accent and writes the number white under the pointer; the audio library tints it lightly and
// writes the number in the accent. `name` (the file's name) is its tooltip and part of what
// screen readers hear. Right click and the menu key ask for the file's menu.
AbstractButton {
    id: root

    // The number shown (the file's place in the whole list, from 1).
    property int number: 0
    property string name: ""
    // "watch" or "listen": the look.
    property string library: "watch"

    signal menuRequested()

    text: (root.number >= 0 && root.number < 10 ? "0" : "") + root.number
    implicitWidth: 46
    implicitHeight: 32
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: root.name.length > 0 ? root.text + " " + root.name : root.text
    Keys.onMenuPressed: root.menuRequested()

    TapHandler { acceptedButtons: Qt.RightButton; onTapped: root.menuRequested() }

    background: Rectangle {
        radius: 6
        color: !root.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.12)
             : root.library === "watch" ? Colors.accentFill : Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.12)
        border.width: root.visualFocus ? 2 : 0
        border.color: root.library === "watch" && root.hovered ? Colors.white : Colors.accent
    }
    contentItem: Text {
        text: root.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.library === "watch" ? (root.hovered ? Colors.white : Colors.textSecondaryReadable)
                                        : (root.hovered ? Colors.accentText : Colors.textPrimary)
        font.weight: root.library === "watch" ? Font.Medium : Font.Normal
        FontScaled.size: 13
    }
    AppHelp { text: root.name }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `MiniRoundButton`: a 30 px round transport button of the mini player: a white glyph on a
// faint disc, or (filled) a card-coloured glyph on a white disc.
AbstractButton {
    id: root

    required property string asset
    required property string accessibleName
    property bool filled: false

    width: 30
    height: 30
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName

    background: Rectangle {
        radius: 15
        color: root.filled ? Colors.white : Qt.rgba(1, 1, 1, 0.12)
        FocusFrame {
            anchors.margins: -3
            radius: 18
            shown: root.visualFocus
        }
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: root.asset
            size: root.filled ? 30 : 16
            color: root.filled ? Colors.audioCard : Colors.white
        }
    }
}

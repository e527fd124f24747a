import QtQuick
import Quorvel

// A section's name above its card: 12 pt in the tertiary colour, 18 pt above, 8 pt below, 2 pt in.
Item {
    id: root

    required property string text

    implicitWidth: label.implicitWidth + 2
    implicitHeight: label.implicitHeight + 18 + 8

    Text {
        id: label
        x: 2
        y: 18
        text: qsTr(root.text)
        color: Colors.textTertiaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.Heading
        Accessible.name: label.text
    }
}

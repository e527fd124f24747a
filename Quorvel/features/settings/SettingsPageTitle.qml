import QtQuick
import Quorvel

// The title every settings page begins with: 17 pt semibold, 16 pt of space below.
Item {
    id: root

    required property string text

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight + 16

    Text {
        id: label
        text: qsTr(root.text)
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 17
        Accessible.role: Accessible.Heading
        Accessible.name: label.text
    }
}

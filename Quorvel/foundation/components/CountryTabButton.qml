import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CountryTabButton`: one tab title of the country picker; the selected one is semibold in the
// accent colour with a 2-point bar 6 points below its text.
PlainTabButton {
    id: root

    required property string title
    required property bool selected

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight

    Accessible.role: Accessible.PageTab
    Accessible.name: qsTr(root.title)
    Accessible.selected: root.selected

    contentItem: Text {
        text: qsTr(root.title)
        color: root.selected ? Colors.accentText : Colors.textSecondaryReadable
        font.weight: root.selected ? Font.DemiBold : Font.Normal
        FontScaled.size: 13
    }
    // The bar of the selected tab, 6 points below the title, taking no layout space.
    background: Item {
        FocusFrame {
            anchors.margins: -2
            shown: root.visualFocus
        }
        Rectangle {
            visible: root.selected || root.visualFocus
            y: root.height + 6 - height
            width: root.width
            height: 2
            color: Colors.accent
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A check box of a rule form: shows `checked` (the rule's state) and reports the wanted state
// by `flipped`; the rule decides what shows next. `title` is a string-table key.
CheckBox {
    id: root

    required property string title
    property real fontSize: 12

    signal flipped(bool on)

    text: qsTr(root.title)
    padding: 0
    spacing: 6
    FontScaled.size: root.fontSize
    Accessible.name: text
    nextCheckState: function() { root.flipped(!root.checked); return root.checkState }

    indicator: CheckIndicator {
        control: root
    }
    contentItem: Text {
        leftPadding: root.indicator.width + root.spacing
        text: root.text
        color: Colors.textPrimary
        verticalAlignment: Text.AlignVCenter
        FontScaled.size: root.fontSize
    }
}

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

    indicator: Rectangle {
        x: root.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 14
        implicitHeight: 14
        radius: 3
        color: root.checked ? Colors.accent : Colors.surface
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Colors.accentMuted : root.checked ? Colors.accent : Colors.borderStrong
        SystemSymbol {
            anchors.centerIn: parent
            visible: root.checked
            name: "checkmark"
            size: 10
            color: Colors.white
        }
    }
    contentItem: Text {
        leftPadding: root.indicator.width + root.spacing
        text: root.text
        color: Colors.textPrimary
        verticalAlignment: Text.AlignVCenter
        FontScaled.size: root.fontSize
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One colour to choose for a label: a circle of `diameter` in the colour (white thinly outlined),
// ringed 2 wide in the accent colour 2 outside it while `chosen`. Named by the colour's name
// ("红色"), white as "无颜色".
PlainRadioRow {
    id: root

    // {value, fill, name} of the colour (the name a key of the tables).
    required property var option
    property bool chosen: false
    property real diameter: 22

    objectName: "labelSwatch_" + root.option.value
    implicitWidth: root.diameter + 2 * 4
    implicitHeight: root.diameter + 2 * 4
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: qsTr(root.option.name)
    checked: root.chosen
    Accessible.checked: root.chosen

    background: Item {
        Rectangle {
            anchors.centerIn: parent
            width: root.diameter
            height: root.diameter
            radius: root.diameter / 2
            color: root.option.fill
            border.width: root.option.value === "#FFFFFF" ? 1 : 0
            border.color: Colors.borderStrong
        }
        // The selection ring, 2 outside the swatch
        Rectangle {
            anchors.centerIn: parent
            width: root.diameter + 2 * 4
            height: root.diameter + 2 * 4
            radius: width / 2
            color: "transparent"
            border.width: root.chosen || root.visualFocus ? 2 : 0
            border.color: root.chosen ? Colors.accent : Colors.accentMuted
        }
    }
}

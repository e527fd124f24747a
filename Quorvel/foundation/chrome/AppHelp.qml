import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `appHelp`: the help tooltip of a control. Put it inside the control, filling it:
//     AppHelp { text: qsTr("键盘快捷键（⌘ + /）") }
// It shows after the registered tooltip delay while the pointer rests on the control, unless
// the control or a container around it has `HelpTooltips.disabled: true`. A press on the control
// puts it away until the pointer has left the control, as desktop tooltips do: left up after a
// click it would cover what the click opened or the texts beside the control.
Item {
    id: root

    property string text
    // Set by a press while the pointer is on the control; cleared when it leaves.
    property bool dismissed: false

    anchors.fill: parent

    HoverHandler {
        id: hover
        onHoveredChanged: if (!hover.hovered) root.dismissed = false
    }
    // Watches presses passively: the control under it still gets them.
    PointHandler {
        acceptedButtons: Qt.AllButtons
        onActiveChanged: if (active) root.dismissed = true
    }

    ToolTip {
        objectName: "appHelpToolTip"
        // Taken only while the pointer is on the control: a tooltip's text is laid out when set,
        // which rows of a list would pay for every row they show.
        text: hover.hovered ? root.text : ""
        delay: root.HelpTooltips.delay
        visible: hover.hovered && !root.dismissed && !root.HelpTooltips.silenced && root.text.length > 0
    }
}

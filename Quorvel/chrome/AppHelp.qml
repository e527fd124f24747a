import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `appHelp`: the help tooltip of a control. Put it inside the control, filling it:
//     AppHelp { text: qsTr("键盘快捷键（⌘ + /）") }
// It shows after the registered tooltip delay while the pointer rests on the control, unless
// the control or a container around it has `HelpTooltips.disabled: true`.
Item {
    id: root

    property string text

    anchors.fill: parent

    HoverHandler {
        id: hover
    }

    ToolTip {
        objectName: "appHelpToolTip"
        // Taken only while the pointer is on the control: a tooltip's text is laid out when set,
        // which rows of a list would pay for every row they show.
        text: hover.hovered ? root.text : ""
        delay: root.HelpTooltips.delay
        visible: hover.hovered && !root.HelpTooltips.silenced && root.text.length > 0
    }
}

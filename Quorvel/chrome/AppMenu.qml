import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One menu of the application's menu bar, opened under its title. A press on its own title is
// left to the title (which closes it); Esc or a press anywhere else closes it.
Menu {
    id: root

    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    topPadding: 4
    bottomPadding: 4
    delegate: AppMenuItem {}

    background: Rectangle {
        implicitWidth: 240
        radius: 6
        color: Colors.surface
        border.width: 1
        border.color: Colors.border
    }
}

import QtQuick
import QtQuick.Templates as T
import Quorvel

// The keyboard's mark around a control drawn by hand (a row, a link, a capsule): a 2-point
// ring in the muted accent, as the controls of the kit draw theirs. It fills its parent and
// shows while `shown` holds: by default while a control it is the background of has the
// keyboard's focus (not a click's), or while another parent item has the focus.
Rectangle {
    readonly property T.Control control: parent as T.Control
    property bool shown: control ? control.visualFocus : (parent ? parent.activeFocus : false)

    objectName: "focusFrame"
    anchors.fill: parent
    visible: shown
    color: "transparent"
    radius: 4
    border.width: 2
    border.color: Colors.accentMuted
}

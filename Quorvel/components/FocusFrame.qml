import QtQuick
import Quorvel

// The keyboard's mark around a control drawn by hand (a row, a link, a capsule): a 2-point
// ring in the muted accent, as the controls of the kit draw theirs. It fills its parent and
// shows while `shown` holds (the parent's active focus, by default).
Rectangle {
    property bool shown: parent ? parent.activeFocus : false

    objectName: "focusFrame"
    anchors.fill: parent
    visible: shown
    color: "transparent"
    radius: 4
    border.width: 2
    border.color: Colors.accentMuted
}

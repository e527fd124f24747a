import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `LoginSubmitButton`: the full-width capsule that submits a form, 42 high: its title (15 pt
// medium, white) or, while `busy`, a small spinner. Disabled or busy it is the disabled blue
// and ignores clicks and Return; otherwise accent blue (the hover blue under the pointer), and
// Return presses it while it is shown. `title` is a string-table key.
AbstractButton {
    id: root

    required property string title
    property bool disabled: false
    property bool busy: false

    implicitWidth: 300
    implicitHeight: 42
    enabled: !root.disabled && !root.busy
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.enabled && root.visible
        onActivated: root.clicked()
    }

    background: Rectangle {
        objectName: "loginSubmitCapsule"
        radius: height / 2
        color: !root.enabled ? Colors.accentMuted : (root.hovered ? Colors.accentFillHover : Colors.accentFill)
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.white
    }
    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: !root.busy
            text: qsTr(root.title)
            color: Colors.white
            font.weight: Font.Medium
            FontScaled.size: 15
        }
        BusyIndicator {
            objectName: "loginSubmitSpinner"
            anchors.centerIn: parent
            visible: root.busy
            running: root.busy
            width: 20
            height: 20
            padding: 0
        }
    }
}

import QtQuick
import Quorvel

// `CloudActionButton`: the small icon-and-title button of every row action; primary ones in
// the accent colour, a light fill behind it while hovered. A plain item with a mouse area
// rather than a control: every row that scrolls in rebinds several of them.
Item {
    id: root

    property string title
    property string iconAsset
    property bool isPrimary: false

    signal clicked()

    readonly property color tint: root.isPrimary ? Colors.accent : Colors.textSecondary

    implicitWidth: label.implicitWidth + 2 * 5
    implicitHeight: label.implicitHeight + 2 * 3
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.clicked()
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()

    Rectangle {
        anchors.fill: parent
        visible: mouse.containsMouse || root.activeFocus
        radius: 4
        color: mouse.containsMouse ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.12) : "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    Row {
        id: label
        x: 5
        y: 3
        spacing: 2

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: root.iconAsset
            size: 12
            color: root.tint
        }
        // Painted by the row's canvas.
        RowText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.tint
            FontScaled.size: 11
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
    // Made while the pointer is on the button: rows of a long list would pay for every tooltip.
    // qmllint disable unqualified
    Loader {
        anchors.fill: parent
        active: mouse.containsMouse
        sourceComponent: AppHelp {
            text: root.title
        }
    }
    // qmllint enable unqualified
}

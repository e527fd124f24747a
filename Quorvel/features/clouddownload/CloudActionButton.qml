import QtQuick
import Quorvel

// `CloudActionButton`: the small icon-and-title button of every row action; primary ones in
// the accent colour, a light fill behind it while hovered (the accent's, or the system grey's). A plain item with a mouse area
// rather than a control: every row that scrolls in rebinds several of them.
Item {
    id: root

    property string title
    property string iconAsset
    property bool isPrimary: false

    signal clicked()

    readonly property color tint: root.isPrimary ? Colors.accent : Colors.textSecondary
    readonly property color hoverTint: root.isPrimary ? Colors.accent : Colors.systemGray

    implicitWidth: 5 + 12 + 2 + label.implicitWidth + 5
    implicitHeight: Math.max(12, label.implicitHeight) + 2 * 3
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.clicked()
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()

    // Few items, placed by hand: the hover fill, focus ring and tooltip come in one loader while
    // the pointer or the focus is on the button.
    // qmllint disable unqualified
    Loader {
        anchors.fill: parent
        active: mouse.containsMouse || root.activeFocus
        sourceComponent: Rectangle {
            radius: 4
            color: mouse.containsMouse ? Qt.rgba(root.hoverTint.r, root.hoverTint.g, root.hoverTint.b, 0.12) : "transparent"
            border.width: root.activeFocus ? 2 : 0
            border.color: Colors.accentMuted

            AppHelp {
                anchors.fill: parent
                text: root.title
            }
        }
    }
    // qmllint enable unqualified
    Image {
        x: 5
        y: (root.height - 12) / 2
        width: 12
        height: 12
        source: root.iconAsset.length > 0 ? Icons.clientIcon(root.iconAsset, root.tint) : ""
        sourceSize.width: 12
        sourceSize.height: 12
        fillMode: Image.PreserveAspectFit
        Accessible.ignored: true
    }
    // Painted by the row's canvas.
    RowText {
        id: label
        x: 5 + 12 + 2
        y: 3
        text: root.title
        color: Colors.readableText(root.tint, Colors.scheme)
        FontScaled.size: 11
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}

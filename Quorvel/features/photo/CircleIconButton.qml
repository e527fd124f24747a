import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CircleIconButton`: a round symbol button over the photo (the arrows, the slideshow's pause).
// Light: white disc, dark symbol, fading while disabled; dark: black disc, white symbol, ring.
AbstractButton {
    id: root

    required property string systemName
    required property string help
    property bool dark: false

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.help

    background: Rectangle {
        radius: width / 2
        color: root.dark ? Qt.rgba(0, 0, 0, root.hovered ? 0.9 : 0.7)
                         : Qt.rgba(1, 1, 1, !root.enabled ? 0.4 : (root.hovered ? 0.9 : 0.7))
        border.width: root.dark ? 1 : 0
        border.color: Qt.rgba(1, 1, 1, 0.2)
    }
    contentItem: Item {
        SystemSymbol {
            anchors.centerIn: parent
            name: root.systemName
            size: AppFontScale.scaledSize(14, AppFontScale.level)
            color: root.dark ? PhotoViewerColors.white : PhotoViewerColors.lightSymbol
        }
    }

    AppHelp {
        text: root.help
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ChannelButton`: one provider of the third-party row, its 36-point image, zoomed to 110 % while
// the pointer is over it; the tooltip and the accessible name read "<name>登录".
AbstractButton {
    id: root

    // The provider's display name.
    required property string name
    // The bundle image.
    required property string asset
    readonly property string helpText: LoginPages.format("%@登录", [root.name], LoginPages.revision)

    implicitWidth: 36
    implicitHeight: 36
    hoverEnabled: true
    scale: root.hovered ? 1.1 : 1.0
    Accessible.role: Accessible.Button
    Accessible.name: root.helpText

    Behavior on scale {
        NumberAnimation {
            duration: 150
            easing.type: Easing.OutQuad
        }
    }

    contentItem: BundleImage {
        name: root.asset
        size: 36
    }

    // The keyboard's mark, a ring around the image (which fills the button and would hide a
    // border of its own).
    Rectangle {
        z: 1
        anchors.fill: parent
        anchors.margins: -4
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Colors.accent
        visible: root.visualFocus
    }

    AppHelp {
        text: root.helpText
    }
}

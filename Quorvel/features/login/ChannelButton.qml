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

    background: Rectangle {
        radius: width / 2
        color: "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accent
    }
    contentItem: BundleImage {
        name: root.asset
        size: 36
    }

    AppHelp {
        text: root.helpText
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PurchaseButton`: a text button of the purchase sheets in their light colours: bordered
// (white, outlined) or `prominent` (filled in the purchase accent, white text).
AbstractButton {
    id: root

    property bool prominent: false
    property real textSize: 13
    // The text wraps within a width the button is given rather than running past it.
    property bool wraps: false
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    implicitWidth: Math.max(72, implicitContentWidth + 2 * 16)
    implicitHeight: Math.max(30, implicitContentHeight + 12)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45

    Accessible.role: Accessible.Button
    Accessible.name: root.text

    background: Rectangle {
        radius: 6
        // The orange darkened to where its white title reads at 4.5 : 1 (#BD4E00: 4.94).
        color: root.prominent ? (root.down ? Qt.darker(root.colors.accentStrong, 1.4) : Qt.darker(root.colors.accent, 1.35))
                              : (root.down || root.hovered ? root.colors.panelFill : root.colors.surface)
        border.width: root.activeFocus ? 2 : (root.prominent ? 0 : 1)
        border.color: root.activeFocus ? root.colors.link : root.colors.border
    }

    contentItem: Text {
        text: root.text
        color: root.prominent ? root.colors.white : root.colors.textPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: root.wraps ? Text.Wrap : Text.NoWrap
        font.weight: root.prominent ? Font.DemiBold : Font.Normal
        FontScaled.size: root.textSize
    }
}

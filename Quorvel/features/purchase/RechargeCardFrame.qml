import QtQuick
import Quorvel

// `RechargeCardFrame`: the frame of a recharge card: the surface (the selected gradient for a
// chosen pack), the rounded outline (2 wide in the selected colour when chosen) and the foot
// band with its text.
Rectangle {
    id: root

    required property purchaseTabTheme theme
    required property bool selected
    required property bool gradientWhenSelected
    required property string foot
    required property bool focused
    // The purchase window always draws light.
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    radius: 14
    color: root.colors.cardSurface
    gradient: root.selected && root.gradientWhenSelected ? selectedGradient : null
    border.width: root.selected || root.focused ? 2 : 1
    border.color: root.selected || root.focused ? root.theme.selectedBorder : root.theme.cardBorder

    Gradient {
        id: selectedGradient
        GradientStop { position: 0; color: root.theme.selectedCardBgTop }
        GradientStop { position: 1; color: root.theme.selectedCardBgBottom }
    }

    Rectangle {
        x: root.border.width
        y: root.height - 40
        width: root.width - 2 * root.border.width
        height: 40 - root.border.width
        radius: 12
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.theme.footBgStart }
            GradientStop { position: 1; color: root.theme.footBgEnd }
        }
        Rectangle {
            width: parent.width
            height: 12
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: root.theme.footBgStart }
                GradientStop { position: 1; color: root.theme.footBgEnd }
            }
        }
        Text {
            anchors.centerIn: parent
            text: root.foot
            color: root.colors.textSecondary
            FontScaled.size: 12
        }
    }
}

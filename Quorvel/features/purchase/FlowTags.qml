import QtQuick
import Quorvel

// `FlowTags`: what a product includes, as outlined tags with a tick, flowing from the left and
// wrapping 8 apart. The texts are shown as they are.
FlowRow {
    id: root

    required property var tags
    // The purchase window always draws light.
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)
    required property color borderColor
    required property color checkColor

    spacing: 8
    rowSpacing: 8

    Repeater {
        model: root.tags
        // qmllint disable unqualified
        delegate: Rectangle {
            id: tag
            required property string modelData
            implicitWidth: tagRow.implicitWidth + 20
            implicitHeight: tagRow.implicitHeight + 12
            radius: 14
            color: "transparent"
            border.width: 1
            border.color: root.borderColor
            Accessible.role: Accessible.StaticText
            Accessible.name: tag.modelData
            Row {
                id: tagRow
                x: 10
                y: 6
                spacing: 4
                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    size: 10
                    color: root.checkColor
                }
                Text {
                    text: tag.modelData
                    textFormat: Text.PlainText
                    color: root.colors.textPrimary
                    opacity: 0.85
                    FontScaled.size: 12
                }
            }
        }
        // qmllint enable unqualified
    }
}

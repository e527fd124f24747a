import QtQuick
import Quorvel

// `GiftTags`: the gifts that come with a product, as tinted tags with a gift symbol, flowing
// from the left and wrapping 8 apart. The texts are shown as they are.
FlowRow {
    id: root

    required property var tags
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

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
            color: root.colors.giftFill
            Accessible.role: Accessible.StaticText
            Accessible.name: tag.modelData
            Row {
                id: tagRow
                x: 10
                y: 6
                spacing: 4
                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "gift"
                    size: 11
                    color: root.colors.giftSymbol
                }
                Text {
                    text: tag.modelData
                    textFormat: Text.PlainText
                    color: root.colors.giftText
                    FontScaled.size: 12
                }
            }
        }
        // qmllint enable unqualified
    }
}

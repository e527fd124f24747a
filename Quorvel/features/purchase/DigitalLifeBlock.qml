import QtQuick
import Quorvel

// `DigitalLifeBlock`: five headline cards in a row, then the further benefits in as many
// columns of 196 to 240 points as the width holds.
Column {
    id: root

    required property var cards
    required property var more
    property real minColumnWidth: 196
    property real maxColumnWidth: 240
    property real columnSpacing: 16
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    spacing: 22

    DecoTitle {
        anchors.horizontalCenter: parent.horizontalCenter
        title: "Quorvel，数字生活平台"
    }
    Row {
        id: cardRow
        width: root.width
        spacing: 16
        Repeater {
            model: root.cards
            // qmllint disable unqualified
            delegate: Rectangle {
                id: card
                required property var modelData
                width: (cardRow.width - 16 * (root.cards.length - 1)) / Math.max(1, root.cards.length)
                height: cardColumn.implicitHeight + 36
                radius: 14
                border.width: 1
                border.color: root.colors.borderWarm
                gradient: Gradient {
                    GradientStop { position: 0; color: root.colors.creamLight }
                    GradientStop { position: 1; color: root.colors.apricot }
                }
                Column {
                    id: cardColumn
                    y: 18
                    width: parent.width
                    spacing: 8
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr(card.modelData.title)
                        color: root.colors.textPrimary
                        font.bold: true
                        FontScaled.size: 15
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        width: parent.width - 16
                        x: 8
                        height: Math.max(34, implicitHeight)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignTop
                        wrapMode: Text.Wrap
                        text: qsTr(card.modelData.desc)
                        color: root.colors.textSecondary
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 44
                        height: 48
                        BundleImage { y: 4; name: card.modelData.icon; size: 44 }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
    CenteredWrapLayout {
        objectName: "digitalLifeGrid"
        width: root.width
        minItemWidth: root.minColumnWidth
        maxItemWidth: root.maxColumnWidth
        spacing: root.columnSpacing
        rowSpacing: 20
        Repeater {
            model: root.more
            // qmllint disable unqualified
            delegate: Column {
                id: item
                required property var modelData
                spacing: 6
                BundleImage { anchors.horizontalCenter: parent.horizontalCenter; name: item.modelData.icon; size: 40 }
                // A title longer than its column (English, a larger text size) takes a second
                // line; the grid's row grows with it.
                Text {
                    width: item.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr(item.modelData.title)
                    color: root.colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 14
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    width: item.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: qsTr(item.modelData.desc)
                    color: root.colors.textTertiary
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            // qmllint enable unqualified
        }
    }
}

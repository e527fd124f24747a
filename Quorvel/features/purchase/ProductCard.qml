import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ProductCard`: one product: the name, the price in yuan (in ten thousands from 10000), the
// struck-through list price and the guide line, the footer band when the card has a footer text,
// and the badge at the top-left corner; selected, it takes the theme's selected colours and
// shadow. A product not buyable here is half transparent and takes no click. 180 high, 220 when
// its group has a footer. `card` is a map of PurchaseCenterCatalogArea's cards.
PlainRadioRow {
    id: root

    required property var card
    required property purchaseTabTheme theme
    readonly property bool selected: root.card.selected
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    signal tapped()

    objectName: "purchase.product." + root.card.id
    implicitWidth: 188
    implicitHeight: root.card.height
    enabled: root.card.buyable
    opacity: root.card.buyable ? 1 : 0.5
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    checked: root.selected
    Accessible.checked: root.selected
    Accessible.name: root.card.name + " ¥" + root.card.price + qsTr("元")
    onClicked: root.tapped()

    // The selected card's shadow: stacked translucent rounded rectangles, 2 down.
    // qmllint disable unqualified
    Repeater {
        model: root.selected ? 4 : 0
        Rectangle {
            required property int index
            x: -(index + 1) * 2
            y: 2 - (index + 1) * 2
            z: -2
            width: root.width + (index + 1) * 4
            height: root.height + (index + 1) * 4
            radius: 14 + (index + 1) * 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(root.theme.selectedShadow.r, root.theme.selectedShadow.g, root.theme.selectedShadow.b,
                                  root.theme.selectedShadow.a * (0.45 - index * 0.1))
        }
    }
    // qmllint enable unqualified

    Gradient {
        id: selectedGradient
        GradientStop { position: 0; color: root.theme.selectedCardBgTop }
        GradientStop { position: 1; color: root.theme.selectedCardBgBottom }
    }

    background: Rectangle {
        radius: 14
        color: root.selected ? "transparent" : root.colors.cardSurface
        gradient: root.selected ? selectedGradient : null
        border.width: root.selected ? 2 : 1
        border.color: root.selected ? root.theme.selectedBorder : root.theme.cardBorder
    }

    contentItem: Item {}

    FocusFrame {
        z: 2
        anchors.margins: -4
        radius: 17
        shown: root.visualFocus
    }

    // The content lies over the background, clipped to the card.
    Item {
        width: root.width
        height: root.height
        clip: true

        Column {
            id: head
            x: 12
            y: root.card.badge.length > 0 ? 30 : 22
            width: root.width - 24
            spacing: 10

            Text {
                objectName: "productName"
                width: parent.width
                height: Math.max(44, implicitHeight)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: root.card.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: root.selected ? root.theme.selectedTitle : root.colors.textPrimary
                opacity: root.selected ? 1 : 0.85
                font.weight: Font.Medium
                FontScaled.size: 18
            }

            Row {
                id: priceRow
                readonly property color tone: root.selected ? root.theme.selectedPrice
                                            : root.card.promo ? root.theme.priceColor : root.colors.ink
                // Shrinks down to 60 % before it would be cut.
                readonly property real fit: Math.max(0.6, Math.min(1, head.width / Math.max(1, implicitWidth)))
                anchors.horizontalCenter: parent.horizontalCenter
                scale: fit
                spacing: 2
                Text {
                    anchors.baseline: amount.baseline
                    text: "¥"
                    color: priceRow.tone
                    font.weight: Font.Medium
                    FontScaled.size: 16
                }
                Text {
                    id: amount
                    objectName: "productPrice"
                    text: root.card.price
                    color: priceRow.tone
                    font.weight: Font.Bold
                    FontScaled.size: 44
                    // The card keeps its height at every text size: the figure, already the
                    // largest text of the card, stays at its size so that the list price and the
                    // guide line below it stay inside the card.
                    FontScaled.scaled: false
                }
                Text {
                    anchors.baseline: amount.baseline
                    text: qsTr("元")
                    color: priceRow.tone
                    FontScaled.size: 16
                }
            }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root.card.originalPrice.length > 0
                    text: root.card.originalPrice
                    font.strikeout: true
                    color: root.selected ? root.theme.selectedOriginalPrice : root.theme.originalPriceColor
                    FontScaled.size: 12
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root.card.hasGuide
                    text: root.card.guide
                    textFormat: Text.PlainText
                    color: root.theme.keywordColor
                    font.weight: Font.DemiBold
                    FontScaled.size: 12
                }
                Item {
                    visible: !root.card.hasGuide && root.card.originalPrice.length === 0
                    width: 1
                    height: 14
                }
            }
        }

        Rectangle {
            objectName: "productFooter"
            visible: root.card.footer.length > 0
            y: root.height - 40
            width: root.width
            height: 40
            // The card's lower corners are round; the band's upper part is square.
            radius: 14
            gradient: footGradient
            Gradient {
                id: footGradient
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: root.selected ? root.theme.selectedFootEnd : root.theme.footBgStart }
                GradientStop { position: 1; color: root.selected ? root.theme.selectedFootStart : root.theme.footBgEnd }
            }
            Rectangle {
                width: parent.width
                height: 14
                gradient: footGradient
            }
            Text {
                objectName: "productFooterText"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 16)
                elide: Text.ElideRight
                text: root.card.footer
                textFormat: Text.PlainText
                color: root.selected ? root.colors.white : root.colors.textPrimary
                opacity: root.selected ? 1 : 0.85
                FontScaled.size: 12
            }
        }

        Rectangle {
            objectName: "productBadge"
            visible: root.card.badge.length > 0
            width: badgeText.implicitWidth + 20
            height: badgeText.implicitHeight + 8
            // Round at the card's corner and at the lower right, square at the other two.
            radius: 10
            gradient: Gradient {
                GradientStop { position: 0; color: root.theme.selectedFootEnd }
                GradientStop { position: 1; color: root.theme.selectedFootStart }
            }
            Rectangle {
                x: parent.width - 10
                width: 10
                height: 10
                color: root.theme.selectedFootEnd
            }
            Rectangle {
                y: parent.height - 10
                width: 10
                height: 10
                color: root.theme.selectedFootStart
            }
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: root.card.badge
                textFormat: Text.PlainText
                // Dark on the tab's light gradient, where white would not read at 4.5 : 1.
                color: Colors.black
                font.weight: Font.Medium
                FontScaled.size: 12
            }
        }
    }
}

import QtQuick
import Quorvel

// `ProductCardGrid`: the active tab's products as cards, the ordinary ones first and the
// limited-time offers under their heading, each group in a centred wrap of 188 to 260 wide
// cards 16 apart; "暂无可购买的产品" when the tab has none, nothing before the catalog.
Column {
    id: root

    required property PurchaseCenterPage page
    // The purchase window always draws light.
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)
    readonly property purchaseTabTheme theme: root.page.theme
    readonly property bool empty: root.page.catalog.regularCards.length === 0 && root.page.catalog.offerCards.length === 0

    spacing: 28

    CenteredWrapLayout {
        objectName: "purchaseRegularCards"
        visible: root.page.catalog.regularCards.length > 0
        width: root.width
        height: implicitHeight
        minItemWidth: 188
        maxItemWidth: 260
        spacing: 16

        Repeater {
            model: root.page.catalog.regularCards
            // qmllint disable unqualified
            delegate: ProductCard {
                required property var modelData
                card: modelData
                theme: root.theme
                onTapped: root.page.catalog.selectProduct(modelData.id)
            }
            // qmllint enable unqualified
        }
    }

    Row {
        objectName: "purchaseOffersHeading"
        visible: root.page.catalog.offerCards.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: 4
        spacing: 10

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 1
            color: root.theme.cardBorder
        }
        BundleImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "promo_bolt"
            size: 18
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("限时特惠")
            color: root.colors.textPrimary
            font.weight: Font.Bold
            FontScaled.size: 20
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        BundleImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "promo_bolt"
            size: 18
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 1
            color: root.theme.cardBorder
        }
    }

    CenteredWrapLayout {
        objectName: "purchaseOfferCards"
        visible: root.page.catalog.offerCards.length > 0
        width: root.width
        height: implicitHeight
        minItemWidth: 188
        maxItemWidth: 260
        spacing: 16

        Repeater {
            model: root.page.catalog.offerCards
            // qmllint disable unqualified
            delegate: ProductCard {
                required property var modelData
                card: modelData
                theme: root.theme
                onTapped: root.page.catalog.selectProduct(modelData.id)
            }
            // qmllint enable unqualified
        }
    }

    Item {
        visible: root.page.catalog.hasCatalog && root.empty
        width: root.width
        height: 120
        Text {
            objectName: "purchaseNoProducts"
            anchors.centerIn: parent
            text: qsTr("暂无可购买的产品")
            color: root.colors.textSecondary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

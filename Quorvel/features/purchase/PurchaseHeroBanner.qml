import QtQuick
import Quorvel

// `PurchaseHeroBanner`: the top of a tab's page, 132 high: the headline (the keyword in the
// tab's colour, then the rest of the line, at most two lines) over the second line, and the
// tab's art at the right end, shifted out so only its left part shows.
Item {
    id: root

    required property purchaseTabTheme theme
    // The purchase window always draws light.
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    implicitHeight: 132
    height: 132
    clip: true

    BundleImage {
        x: root.width - 560 + 120
        y: (root.height - 560) / 2
        name: root.theme.gemImage
        size: 560
    }

    Column {
        width: root.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Text {
            objectName: "purchaseBannerHeadline"
            width: parent.width - 280
            textFormat: Text.StyledText
            text: PurchaseStyle.headline(root.theme.keywordColor, qsTr(root.theme.keyword), qsTr(root.theme.line1Suffix))
            color: root.colors.textPrimary
            font.weight: Font.DemiBold
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            FontScaled.size: 32
            // The banner keeps its 132 points: two lines of the headline at a larger size and the
            // second line would not fit, so the headline, a display size already, keeps it.
            FontScaled.scaled: false
            Accessible.role: Accessible.Heading
            Accessible.name: qsTr(root.theme.keyword) + qsTr(root.theme.line1Suffix)
        }
        Text {
            objectName: "purchaseBannerLine2"
            text: qsTr(root.theme.line2)
            color: root.colors.textPrimary
            opacity: 0.75
            FontScaled.size: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

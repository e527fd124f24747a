import QtQuick
import Quorvel

// `VipMarketingSections`: the membership benefits under the VIP tab's checkout bar: the
// certifications, the core benefits, the headline cards with the further benefits, and the
// comparison of the membership levels.
Column {
    id: root

    objectName: "vipMarketingSections"
    topPadding: 8
    spacing: 40

    SecurityCertBlock {
        width: root.width
        items: VipMarketingContent.certifications
    }
    CoreBenefitsBlock {
        width: root.width
        items: VipMarketingContent.coreBenefits
    }
    DigitalLifeBlock {
        width: root.width
        cards: VipMarketingContent.headlineCards
        more: VipMarketingContent.moreBenefits
    }
    ComparisonTableBlock {
        width: root.width
        rowTitleWidth: 168
        colWidth: 108
    }
}

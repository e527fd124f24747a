#pragma once

#include "CoreZarnKit/purchase/PurchaseCatalog.h"
#include "Quorvel/foundation/ui/Palette.h"

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// The look of one purchase-centre tab: page colours and art, the banner's texts and art, and
// the colours of the cards, the checkout bar and the pay button. The texts are string-table
// keys. A value; `theme(tab)` hands out a copy.
struct PurchaseTabTheme {
    Q_GADGET
    QML_VALUE_TYPE(purchaseTabTheme)
    Q_PROPERTY(QColor pageTop MEMBER pageTop FINAL)
    Q_PROPERTY(QColor pageBody MEMBER pageBody FINAL)
    Q_PROPERTY(QString decoImage MEMBER decoImage FINAL)
    Q_PROPERTY(QString keyword MEMBER keyword FINAL)
    Q_PROPERTY(QColor keywordColor MEMBER keywordColor FINAL)
    Q_PROPERTY(QString line1Suffix MEMBER line1Suffix FINAL)
    Q_PROPERTY(QString line2 MEMBER line2 FINAL)
    Q_PROPERTY(QString gemImage MEMBER gemImage FINAL)
    Q_PROPERTY(QColor cardBorder MEMBER cardBorder FINAL)
    Q_PROPERTY(QColor footBgStart MEMBER footBgStart FINAL)
    Q_PROPERTY(QColor footBgEnd MEMBER footBgEnd FINAL)
    Q_PROPERTY(QColor priceColor MEMBER priceColor FINAL)
    Q_PROPERTY(QColor originalPriceColor MEMBER originalPriceColor FINAL)
    Q_PROPERTY(QColor selectedCardBgTop MEMBER selectedCardBgTop FINAL)
    Q_PROPERTY(QColor selectedCardBgBottom MEMBER selectedCardBgBottom FINAL)
    Q_PROPERTY(QColor selectedBorder MEMBER selectedBorder FINAL)
    Q_PROPERTY(QColor selectedFootStart MEMBER selectedFootStart FINAL)
    Q_PROPERTY(QColor selectedFootEnd MEMBER selectedFootEnd FINAL)
    Q_PROPERTY(QColor selectedTitle MEMBER selectedTitle FINAL)
    Q_PROPERTY(QColor selectedPrice MEMBER selectedPrice FINAL)
    Q_PROPERTY(QColor selectedOriginalPrice MEMBER selectedOriginalPrice FINAL)
    Q_PROPERTY(QColor selectedShadow MEMBER selectedShadow FINAL)
    Q_PROPERTY(QColor descBgStart MEMBER descBgStart FINAL)
    Q_PROPERTY(QColor descBgEnd MEMBER descBgEnd FINAL)
    Q_PROPERTY(QColor descBorder MEMBER descBorder FINAL)
    Q_PROPERTY(QColor checkBg MEMBER checkBg FINAL)
    Q_PROPERTY(QColor pillBg MEMBER pillBg FINAL)
    Q_PROPERTY(QColor pillText MEMBER pillText FINAL)
    Q_PROPERTY(QColor guideBorder MEMBER guideBorder FINAL)
    Q_PROPERTY(QColor guideCheck MEMBER guideCheck FINAL)
    Q_PROPERTY(QColor summaryPrice MEMBER summaryPrice FINAL)
    Q_PROPERTY(QColor summarySave MEMBER summarySave FINAL)
    Q_PROPERTY(QColor summaryOrig MEMBER summaryOrig FINAL)
    Q_PROPERTY(QColor payButtonBg MEMBER payButtonBg FINAL)
    Q_PROPERTY(QColor payButtonText MEMBER payButtonText FINAL)
public:
    QColor pageTop;
    QColor pageBody;
    QString decoImage;
    QString keyword;
    QColor keywordColor;
    QString line1Suffix;
    QString line2;
    QString gemImage;
    QColor cardBorder;
    QColor footBgStart;
    QColor footBgEnd;
    QColor priceColor;
    QColor originalPriceColor;
    QColor selectedCardBgTop;
    QColor selectedCardBgBottom;
    QColor selectedBorder;
    QColor selectedFootStart;
    QColor selectedFootEnd;
    QColor selectedTitle;
    QColor selectedPrice;
    QColor selectedOriginalPrice;
    QColor selectedShadow;
    QColor descBgStart;
    QColor descBgEnd;
    QColor descBorder;
    QColor checkBg;
    QColor pillBg;
    QColor pillText;
    QColor guideBorder;
    QColor guideCheck;
    QColor summaryPrice;
    QColor summarySave;
    QColor summaryOrig;
    QColor payButtonBg;
    QColor payButtonText;

    bool operator==(const PurchaseTabTheme &) const = default;

    static PurchaseTabTheme theme(czk::PurchaseTab tab);
};

// The shared colours of the purchase views, a light and a dark value each.
namespace PurchasePalette {
inline constexpr DynamicColor accent{0xFF6A00, 0xFF8A3D};
inline constexpr DynamicColor accentStrong{0xF24C00, 0xFF6A1F};
inline constexpr DynamicColor accentWarm{0xFF5A00, 0xFF8A3D};
inline constexpr DynamicColor textPrimary{0x1F2A37, 0xF2F2F7};
inline constexpr DynamicColor borderWarm{0xF3E3D3, 0x4A3A2C};
inline constexpr DynamicColor accentSoft{0xFF7A1A, 0xFF9A4D};
inline constexpr DynamicColor surface{0xFFFFFF, 0x2C2C2E};
inline constexpr DynamicColor cream{0xFFF7EE, 0x3A2E24};
inline constexpr DynamicColor creamLight{0xFFF9F3, 0x3A2E24};
inline constexpr DynamicColor apricot{0xFFE9D2, 0x4A3A2C};
inline constexpr DynamicColor couponStart{0xFF5A36, 0xFF7A5A};
inline constexpr DynamicColor couponEnd{0xFF3B1F, 0xFF5A3F};
inline constexpr DynamicColor coral{0xFF4D2D, 0xFF7A5A};
inline constexpr DynamicColor peach{0xFFF1E3, 0x4A3A2C};
inline constexpr DynamicColor noticeBackground{0xFFF8E1, 0x3A3320};
inline constexpr DynamicColor warning{0xE65100, 0xFFB27A};
inline constexpr DynamicColor success{0x1DBF73, 0x30D158};
inline constexpr DynamicColor danger{0xF44336, 0xFF6B6B};
inline constexpr DynamicColor accentVivid{0xFF5200, 0xFF7A3D};
} // namespace PurchasePalette

// The purchase colours resolved in one scheme, for the views (`PurchaseStyle.colors(scheme)`),
// with the fixed colours and the shared palette's colours the purchase views name. The purchase
// window always draws light: its views ask for the light scheme whatever their window says.
struct PurchaseColors {
    Q_GADGET
    QML_VALUE_TYPE(purchaseColors)
    Q_PROPERTY(QColor accent MEMBER accent FINAL)
    Q_PROPERTY(QColor ink MEMBER ink FINAL)
    Q_PROPERTY(QColor cardSurface MEMBER cardSurface FINAL)
    Q_PROPERTY(QColor error MEMBER error FINAL)
    Q_PROPERTY(QColor success MEMBER success FINAL)
    Q_PROPERTY(QColor warning MEMBER warning FINAL)
    Q_PROPERTY(QColor noticeBackground MEMBER noticeBackground FINAL)
    Q_PROPERTY(QColor coral MEMBER coral FINAL)
    Q_PROPERTY(QColor couponStart MEMBER couponStart FINAL)
    Q_PROPERTY(QColor couponEnd MEMBER couponEnd FINAL)
    Q_PROPERTY(QColor cream MEMBER cream FINAL)
    Q_PROPERTY(QColor creamLight MEMBER creamLight FINAL)
    Q_PROPERTY(QColor apricot MEMBER apricot FINAL)
    Q_PROPERTY(QColor borderWarm MEMBER borderWarm FINAL)
    Q_PROPERTY(QColor accentVivid MEMBER accentVivid FINAL)
    Q_PROPERTY(QColor accentStrong MEMBER accentStrong FINAL)
    Q_PROPERTY(QColor accentSoft MEMBER accentSoft FINAL)
    Q_PROPERTY(QColor accentWarm MEMBER accentWarm FINAL)
    Q_PROPERTY(QColor peach MEMBER peach FINAL)
    // The checkout sheet's boxes (#F2F5F8 / #2C2C2E).
    Q_PROPERTY(QColor panelFill MEMBER panelFill FINAL)
    // The bank tiles' fill (white / #1C1C1E), apart from the landed card background.
    Q_PROPERTY(QColor tileBackground MEMBER tileBackground FINAL)
    // The blocked pay button's capsule (0.8 grey in both schemes).
    Q_PROPERTY(QColor blocked MEMBER blocked FINAL)
    // The gift tags' fill, symbol and text.
    Q_PROPERTY(QColor giftFill MEMBER giftFill FINAL)
    Q_PROPERTY(QColor giftSymbol MEMBER giftSymbol FINAL)
    Q_PROPERTY(QColor giftText MEMBER giftText FINAL)
    // The floating bar's pay button and hairline.
    Q_PROPERTY(QColor floatingPay MEMBER floatingPay FINAL)
    Q_PROPERTY(QColor hairline MEMBER hairline FINAL)
    // The shared palette's colours the purchase views name.
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary FINAL)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary FINAL)
    Q_PROPERTY(QColor textTertiary MEMBER textTertiary FINAL)
    Q_PROPERTY(QColor link MEMBER link FINAL)
    Q_PROPERTY(QColor border MEMBER border FINAL)
    Q_PROPERTY(QColor divider MEMBER divider FINAL)
    Q_PROPERTY(QColor surface MEMBER surface FINAL)
    Q_PROPERTY(QColor white MEMBER white FINAL)
public:
    QColor textPrimary, textSecondary, textTertiary, link, border, divider, surface, white;
    QColor accent, ink, cardSurface, error, success, warning, noticeBackground, coral, couponStart, couponEnd, cream, creamLight, apricot, borderWarm,
        accentVivid, accentStrong, accentSoft, accentWarm, peach, panelFill, tileBackground, blocked, giftFill, giftSymbol, giftText, floatingPay, hairline;

    static PurchaseColors resolve(ColorScheme scheme);
};

// The logo picture of a bank's logo code (exact, case-sensitive); "pay_other_banks" for any
// other code.
QString bankLogoAsset(const QString &code);

} // namespace quorvel

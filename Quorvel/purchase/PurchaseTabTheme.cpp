/*
 * Builds the look of the purchase centre's tabs, resolves the colours that follow the colour
 * scheme and maps bank codes to logo names. PurchaseTabTheme::theme picks a builder for the tab,
 * and the builder fills a fresh theme with literal texts, image names and colours; it takes no
 * scheme, so a tab looks the same in each one. PurchaseColors::resolve does take the scheme, and
 * its result is a snapshot to be read again when the scheme changes. The builders share no
 * constants, so a colour used in two of them has to be changed in both.
 */
#include "Quorvel/purchase/PurchaseTabTheme.h"

#include <array>
#include <utility>

namespace quorvel {

namespace {

// Takes 0xRRGGBB. QColor::fromRgb ignores the top byte and gives an opaque colour, so the literals
// need no FF in front: 0xFB5F09 becomes red 251, green 95, blue 9 at full opacity.
QColor rgb(quint32 value)
{
    return QColor::fromRgb(value);
}

// The opacity is a separate fraction from 0 to 1, because fromRgb would drop one packed into
// `value`. An alpha of 0 is fully transparent, yet the colour keeps its red, green and blue parts.
QColor rgba(quint32 value, double alpha)
{
    QColor colour = QColor::fromRgb(value);
    colour.setAlphaF(float(alpha));
    return colour;
}

// The membership and the currency tabs share every colour; `korrin` picks the currency's
// headline, words and art.
PurchaseTabTheme membershipTheme(bool korrin)
{
    // Nothing checks that a builder sets every field, so a field added to PurchaseTabTheme needs a
    // line in each of the four builders, or it keeps its default there.
    PurchaseTabTheme t;
    t.decoImage = QStringLiteral("vip_bg_light_top");
    t.keyword = korrin ? QStringLiteral("Korrin充值") : QStringLiteral("开通VIP");
    t.keywordColor = rgb(0xFB5F09);
    t.line1Suffix = korrin ? QStringLiteral("摆脱复杂充值流程，增值服务都可用")
                           : QStringLiteral("立享加速通道、视频在线预览等20+专属特权");
    t.line2 = QStringLiteral("多种套餐灵活选择");
    t.gemImage = korrin ? QStringLiteral("vip_banner_gem_krcz") : QStringLiteral("vip_banner_gem");
    t.pageTop = rgb(0xFFE8D2);
    t.pageBody = rgb(0xFFFBF9);
    t.cardBorder = rgb(0xEFD2B8);
    t.footBgStart = rgb(0xFEF7F4);
    t.footBgEnd = rgb(0xFFEEE2);
    t.priceColor = rgb(0xFF8C2C);
    t.originalPriceColor = rgb(0xA89C8C);
    t.selectedCardBgTop = rgb(0xFFE0AA);
    // The same RGB as the top colour, so the two ends differ in opacity alone: full at the top, a
    // tenth at the bottom.
    t.selectedCardBgBottom = rgba(0xFFE0AA, 0.1);
    t.selectedBorder = rgb(0xF66C00);
    t.selectedFootStart = rgb(0xFF7533);
    t.selectedFootEnd = rgb(0xFFB87C);
    t.selectedTitle = rgb(0xFB5F09);
    t.selectedPrice = rgb(0xFB5F09);
    t.selectedOriginalPrice = rgba(0xE85A09, 0.45);
    t.selectedShadow = rgba(0xF88C37, 0.5);
    // The start is fully transparent and the end 70 percent opaque, so whatever is painted beneath
    // shows through at both ends.
    t.descBgStart = rgba(0xFFDCCB, 0);
    t.descBgEnd = rgba(0xFFE4D4, 0.7);
    t.descBorder = rgba(0xC98A5B, 0.3);
    t.checkBg = rgb(0xFB5F09);
    t.pillBg = rgb(0xFFF5EA);
    t.pillText = rgb(0xD47215);
    t.guideBorder = rgb(0xFDEBE1);
    t.guideCheck = rgb(0xB06B0B);
    t.summaryPrice = rgb(0xFB5F09);
    t.summarySave = rgb(0xD47215);
    t.summaryOrig = rgba(0x1A2734, 0.3);
    t.payButtonBg = rgb(0xFCD4AA);
    t.payButtonText = rgb(0x5A2202);
    return t;
}

// Two blues carry the accents: 0x2777F8 for the keyword and the check mark, 0x0465C7 for the
// selected title, the selected price and the summary price. Change the last three together to keep
// the selected card and the summary alike.
PurchaseTabTheme spaceTheme()
{
    PurchaseTabTheme t;
    t.decoImage = QStringLiteral("vip_bg_light_top_space");
    t.keyword = QStringLiteral("空间扩容");
    t.keywordColor = rgb(0x2777F8);
    t.line1Suffix = QStringLiteral("长期有效，VIP到期不回收，珍贵资料放心存");
    t.line2 = QStringLiteral("多种套餐灵活选择");
    t.gemImage = QStringLiteral("vip_banner_gem_space");
    t.pageTop = rgb(0xD4EDFF);
    t.pageBody = rgb(0xF7FEFF);
    t.cardBorder = rgb(0xB9D9E8);
    t.footBgStart = rgb(0xF1FBFF);
    t.footBgEnd = rgb(0xD6EFFF);
    t.priceColor = rgb(0x3979BD);
    t.originalPriceColor = rgb(0x9DB2C4);
    t.selectedCardBgTop = rgb(0x9DD6FF);
    // Not the top colour thinned out, as in the other builders: this is pageTop's 0xD4EDFF at a
    // tenth of full opacity.
    t.selectedCardBgBottom = rgba(0xD4EDFF, 0.1);
    t.selectedBorder = rgb(0x1273D4);
    t.selectedFootStart = rgb(0x238BDF);
    t.selectedFootEnd = rgb(0x7ACDEF);
    t.selectedTitle = rgb(0x0465C7);
    t.selectedPrice = rgb(0x0465C7);
    t.selectedOriginalPrice = rgba(0x093F79, 0.45);
    t.selectedShadow = rgba(0x57A4F2, 0.5);
    t.descBgStart = rgba(0xCBE3FF, 0);
    t.descBgEnd = rgba(0xD4EDFF, 0.7);
    t.descBorder = rgba(0x5B99C9, 0.3);
    t.checkBg = rgb(0x2777F8);
    t.pillBg = rgb(0xEAF8FF);
    t.pillText = rgb(0x2268A0);
    t.guideBorder = rgb(0xE1EEFD);
    t.guideCheck = rgb(0x2268A0);
    t.summaryPrice = rgb(0x0465C7);
    t.summarySave = rgb(0x2268A0);
    t.summaryOrig = rgba(0x1A2734, 0.3);
    t.payButtonBg = rgb(0xA9DBFD);
    t.payButtonText = rgb(0x022D5B);
    return t;
}

// 0x794FF4 ties the keyword, the selected title and price and the summary price together; the pill
// text and the saving share the slightly duller 0x7957DD.
PurchaseTabTheme odqTheme()
{
    PurchaseTabTheme t;
    t.decoImage = QStringLiteral("vip_bg_light_top_odq");
    t.keyword = QStringLiteral("云下载配额");
    t.keywordColor = rgb(0x794FF4);
    t.line1Suffix = QStringLiteral("告别挂机下载，云端取用省时省电");
    t.line2 = QStringLiteral("多种套餐灵活选择");
    t.gemImage = QStringLiteral("vip_banner_gem_odq");
    t.pageTop = rgb(0xDDE0FF);
    t.pageBody = rgb(0xFAFAFF);
    t.cardBorder = rgb(0xCFCAF0);
    t.footBgStart = rgb(0xF5F6FE);
    t.footBgEnd = rgb(0xE1E2FE);
    t.priceColor = rgb(0x7B5BDC);
    t.originalPriceColor = rgb(0xA99FC9);
    t.selectedCardBgTop = rgb(0xDBD3FF);
    t.selectedCardBgBottom = rgba(0xDBD3FF, 0.1);
    t.selectedBorder = rgb(0x683FDF);
    t.selectedFootStart = rgb(0x6A63F5);
    t.selectedFootEnd = rgb(0xBDAEF9);
    t.selectedTitle = rgb(0x794FF4);
    t.selectedPrice = rgb(0x794FF4);
    t.selectedOriginalPrice = rgba(0x5633BB, 0.45);
    t.selectedShadow = rgba(0xAC92F9, 0.5);
    t.descBgStart = rgba(0xD4CBFF, 0);
    t.descBgEnd = rgba(0xDFDCFF, 0.7);
    t.descBorder = rgba(0x996EDC, 0.3);
    t.checkBg = rgb(0x2777F8);
    t.pillBg = rgb(0xEAEAFF);
    t.pillText = rgb(0x7957DD);
    t.guideBorder = rgb(0xE4E1FD);
    t.guideCheck = rgb(0x5633BB);
    t.summaryPrice = rgb(0x794FF4);
    t.summarySave = rgb(0x7957DD);
    t.summaryOrig = rgba(0x1A2734, 0.3);
    t.payButtonBg = rgb(0xD1C8FF);
    t.payButtonText = rgb(0x270390);
    return t;
}

// The page, card border and description colours equal those of spaceTheme, but as separate
// literals, so an edit to one tab does not reach the other.
PurchaseTabTheme nldTheme()
{
    PurchaseTabTheme t;
    t.decoImage = QStringLiteral("vip_bg_light_top_nld");
    t.keyword = QStringLiteral("免登录下载");
    t.keywordColor = rgb(0x2777F8);
    t.line1Suffix = QStringLiteral("资料肆意分享，亲友无需注册");
    t.line2 = QStringLiteral("多种套餐灵活选择");
    t.gemImage = QStringLiteral("vip_banner_download_nld");
    t.pageTop = rgb(0xD4EDFF);
    t.pageBody = rgb(0xF7FEFF);
    t.cardBorder = rgb(0xB9D9E8);
    t.footBgStart = rgb(0xF1FAFF);
    t.footBgEnd = rgb(0xD1F1FF);
    t.priceColor = rgb(0x3699B2);
    t.originalPriceColor = rgb(0x9FBECB);
    t.selectedCardBgTop = rgb(0xB7E1FB);
    t.selectedCardBgBottom = rgba(0xB7E1FB, 0.1);
    t.selectedBorder = rgb(0x2777F8);
    t.selectedFootStart = rgb(0x3F88FD);
    t.selectedFootEnd = rgb(0x00A8FF);
    t.selectedTitle = rgb(0x2777F8);
    t.selectedPrice = rgb(0x2777F8);
    t.selectedOriginalPrice = rgba(0x0C5D7E, 0.45);
    t.selectedShadow = rgba(0x57A4F2, 0.5);
    t.descBgStart = rgba(0xCBE3FF, 0);
    t.descBgEnd = rgba(0xD4EDFF, 0.7);
    t.descBorder = rgba(0x5B99C9, 0.3);
    t.checkBg = rgb(0x2777F8);
    t.pillBg = rgb(0xEAF8FF);
    t.pillText = rgb(0x2777F8);
    t.guideBorder = rgb(0xE1EEFD);
    t.guideCheck = rgb(0x2777F8);
    t.summaryPrice = rgb(0x2777F8);
    t.summarySave = rgb(0x2281A0);
    // Opaque here, where the other builders use a dark tone at 30 percent.
    t.summaryOrig = rgb(0x2777F8);
    // The other builders give the button an opaque background; at 20 percent it takes on much of
    // the colour behind it.
    t.payButtonBg = rgba(0x2793F8, 0.2);
    t.payButtonText = rgb(0x2777F8);
    return t;
}

} // namespace

// Hands out a copy, so a caller can alter its theme without touching the stored ones. The switch
// has no default, which lets the compiler warn when a tab is added without a case.
PurchaseTabTheme PurchaseTabTheme::theme(czk::PurchaseTab tab)
{
    switch (tab) {
    case czk::PurchaseTab::space: {
        // Built on the first request for this tab and then kept; the language guarantees a single
        // initialisation even when threads race for it. The next two cases work the same way.
        static const PurchaseTabTheme theme = spaceTheme();
        return theme;
    }
    case czk::PurchaseTab::odq: {
        static const PurchaseTabTheme theme = odqTheme();
        return theme;
    }
    case czk::PurchaseTab::nld: {
        static const PurchaseTabTheme theme = nldTheme();
        return theme;
    }
    case czk::PurchaseTab::vip:
    case czk::PurchaseTab::korrin:
        break;
    }
    // The raw name picks the wording: "krcz" gives the Korrin texts, anything else the VIP ones.
    // The theme is built on each call because two variants leave through this line, and one static
    // would keep the wording of whichever tab asked first.
    return membershipTheme(czk::toRaw(tab) == QStringLiteral("krcz"));
}

// Mixes two palettes whose entries have similar names: `ink`, `cardSurface` and `accent` come from
// PurchasePalette, while `textPrimary`, `surface` and `link` come from Palette. Neither set can
// stand in for the other.
PurchaseColors PurchaseColors::resolve(ColorScheme scheme)
{
    PurchaseColors c;
    c.accent = PurchasePalette::accent.resolve(scheme);
    c.ink = PurchasePalette::textPrimary.resolve(scheme);
    c.cardSurface = PurchasePalette::surface.resolve(scheme);
    c.error = PurchasePalette::danger.resolve(scheme);
    c.success = PurchasePalette::success.resolve(scheme);
    c.warning = PurchasePalette::warning.resolve(scheme);
    c.noticeBackground = PurchasePalette::noticeBackground.resolve(scheme);
    c.coral = PurchasePalette::coral.resolve(scheme);
    c.couponStart = PurchasePalette::couponStart.resolve(scheme);
    c.couponEnd = PurchasePalette::couponEnd.resolve(scheme);
    c.cream = PurchasePalette::cream.resolve(scheme);
    c.accentVivid = PurchasePalette::accentVivid.resolve(scheme);
    // This colour's pair is written out here instead of in a palette; the scheme still picks one
    // of the two values.
    c.tileBackground = DynamicColor{0xFFFFFF, 0x1C1C1E}.resolve(scheme);
    // The literals from here to `hairline`, and `white` at the end, ignore the scheme and stay the
    // same in each one.
    c.blocked = rgb(0xCCCCCC);
    c.giftFill = rgb(0xFFFAF1);
    c.giftSymbol = rgb(0xFF8A00);
    c.giftText = rgb(0x814C1C);
    c.floatingPay = rgb(0xFF5200);
    c.hairline = rgba(0x000000, 0.05);
    c.textPrimary = Palette::textPrimary.resolve(scheme);
    c.textSecondary = Palette::textSecondary.resolve(scheme);
    c.textTertiary = Palette::textTertiary.resolve(scheme);
    c.link = Palette::accent.resolve(scheme);
    c.border = Palette::outline.resolve(scheme);
    c.divider = Palette::divider.resolve(scheme);
    c.surface = Palette::surface.resolve(scheme);
    c.white = rgb(0xFFFFFF);
    return c;
}

// Codes are compared whole and with case, so "cmb" and "cmbc" stay apart and "ICBC" is not found.
// An unknown or empty code gets the general bank image, so the result always names an asset.
QString bankLogoAsset(const QString &code)
{
    // The row count is part of the type. A row added without raising 16 does not compile, while a
    // count larger than the rows leaves pairs of null pointers at the end for the loop to read.
    static const std::array<std::pair<const char *, const char *>, 16> kLogos = {{
        {"icbc", "pay_industrial_and_commercial_bank"},
        {"cmb", "pay_china_merchants_bank"},
        {"ccb", "pay_china_construction_bank"},
        {"spdb", "pay_shanghai_pudong_development_bank"},
        {"pab", "pay_ping_an_bank"},
        {"abc", "pay_agricultural_bank_of_china"},
        {"boc", "pay_bank_of_china"},
        {"comm", "pay_bank_of_communications"},
        {"psbc", "pay_postal_savings_bank_of_china"},
        {"hx", "pay_huaxia_bank"},
        {"ceb", "pay_china_everbright_bank"},
        {"cmbc", "pay_china_minsheng_bank"},
        {"citic", "pay_citic_bank"},
        {"cib", "pay_industrial_bank_co_ltd"},
        {"shb", "pay_bank_of_shanghai"},
        {"gdb", "pay_china_guangfa_bank"},
    }};
    // `logo` is the code column and `asset` the image name. The codes are all different, so the
    // order of the rows does not affect the result.
    for (const auto &[logo, asset] : kLogos) {
        if (code == QLatin1String(logo))
            return QString::fromLatin1(asset);
    }
    return QStringLiteral("pay_other_banks");
}

} // namespace quorvel

/*
 * Holds the purchase views' colours, words and art, and hands them out as filled value objects. A
 * tab's theme is assembled from two tables: one lists a theme field with its shade for each tab,
 * the other gives the words and image names, and both are indexed by the tab's enum value. The
 * general purchase colours depend on the light or dark scheme instead and are resolved field by
 * field, with a last pass that darkens some for light. Bank codes map to logo names through a
 * small table with a fallback.
 */
#include "Quorvel/features/purchase/PurchaseTabTheme.h"

#include <array>
#include <utility>

namespace quorvel {

namespace {

// Takes 0xRRGGBB; fromRgb ignores the top byte and gives an opaque colour.
QColor rgb(quint32 value)
{
    return QColor::fromRgb(value);
}

QColor rgba(quint32 value, double alpha)
{
    // The alpha has to be set after the colour is made, since fromRgb starts it as opaque. Alpha
    // runs from 0 to 1, so 0.05 is a faint tint.
    QColor colour = QColor::fromRgb(value);
    colour.setAlphaF(float(alpha));
    return colour;
}

// Colour and opacity are kept apart, so a table entry reads as a plain hex colour and its alpha.
struct Shade {
    quint32 rgb;
    double alpha;
};

// The colours of the membership (and currency), space, cloud-download and download-without-login
// tabs, one row per field. The texts' colours are darker shades of the tabs' hues, so that small
// text reads at 4.5 : 1 on the tabs' tinted cards, pills and buttons.
struct ColourRow {
    // A pointer to the theme member that the row fills; it lets one loop write all the fields, and
    // ties each row to its field by name, so rows may be reordered freely.
    QColor PurchaseTabTheme::*field;
    // Indexed by tab: 0 membership, 1 space, 2 cloud download, 3 download without login. There is
    // no fifth entry for the currency tab.
    std::array<Shade, 4> byTab;
};
// The size must equal the number of rows. If it were larger, the spare rows would hold null member
// pointers, which the loop in buildTheme() would write through. A theme field without a row here
// keeps the default of its own type.
const std::array<ColourRow, 30> kColours = {{
    {&PurchaseTabTheme::keywordColor, {{{0xA63D03, 1}, {0x064EC2, 1}, {0x541FF1, 1}, {0x0754D1, 1}}}},
    {&PurchaseTabTheme::pageTop, {{{0xFFE8D2, 1}, {0xD4EDFF, 1}, {0xDDE0FF, 1}, {0xD4EDFF, 1}}}},
    {&PurchaseTabTheme::pageBody, {{{0xFFFBF9, 1}, {0xF7FEFF, 1}, {0xFAFAFF, 1}, {0xF7FEFF, 1}}}},
    {&PurchaseTabTheme::cardBorder, {{{0xEFD2B8, 1}, {0xB9D9E8, 1}, {0xCFCAF0, 1}, {0xB9D9E8, 1}}}},
    {&PurchaseTabTheme::footBgStart, {{{0xFEF7F4, 1}, {0xF1FBFF, 1}, {0xF5F6FE, 1}, {0xF1FAFF, 1}}}},
    {&PurchaseTabTheme::footBgEnd, {{{0xFFEEE2, 1}, {0xD6EFFF, 1}, {0xE1E2FE, 1}, {0xD1F1FF, 1}}}},
    {&PurchaseTabTheme::priceColor, {{{0x974500, 1}, {0x2A588A, 1}, {0x5931D3, 1}, {0x246777, 1}}}},
    {&PurchaseTabTheme::originalPriceColor, {{{0x675C4E, 1}, {0x42596D, 1}, {0x5A4C88, 1}, {0x3F6474, 1}}}},
    {&PurchaseTabTheme::selectedCardBgTop, {{{0xFFE0AA, 1}, {0x9DD6FF, 1}, {0xDBD3FF, 1}, {0xB7E1FB, 1}}}},
    {&PurchaseTabTheme::selectedCardBgBottom, {{{0xFFE0AA, 0.1}, {0xD4EDFF, 0.1}, {0xDBD3FF, 0.1}, {0xB7E1FB, 0.1}}}},
    {&PurchaseTabTheme::selectedBorder, {{{0xF66C00, 1}, {0x1273D4, 1}, {0x683FDF, 1}, {0x2777F8, 1}}}},
    {&PurchaseTabTheme::selectedFootStart, {{{0xFF7533, 1}, {0x238BDF, 1}, {0x6A63F5, 1}, {0x3F88FD, 1}}}},
    {&PurchaseTabTheme::selectedFootEnd, {{{0xFFB87C, 1}, {0x7ACDEF, 1}, {0xBDAEF9, 1}, {0x00A8FF, 1}}}},
    {&PurchaseTabTheme::selectedTitle, {{{0xA63D03, 1}, {0x0356A9, 1}, {0x541FF1, 1}, {0x0754D1, 1}}}},
    {&PurchaseTabTheme::selectedPrice, {{{0xA63D03, 1}, {0x0356A9, 1}, {0x541FF1, 1}, {0x0754D1, 1}}}},
    {&PurchaseTabTheme::selectedOriginalPrice, {{{0x675C4E, 1}, {0x42596D, 1}, {0x5A4C88, 1}, {0x3F6474, 1}}}},
    {&PurchaseTabTheme::selectedShadow, {{{0xF88C37, 0.5}, {0x57A4F2, 0.5}, {0xAC92F9, 0.5}, {0x57A4F2, 0.5}}}},
    {&PurchaseTabTheme::descBgStart, {{{0xFFDCCB, 0}, {0xCBE3FF, 0}, {0xD4CBFF, 0}, {0xCBE3FF, 0}}}},
    {&PurchaseTabTheme::descBgEnd, {{{0xFFE4D4, 0.7}, {0xD4EDFF, 0.7}, {0xDFDCFF, 0.7}, {0xD4EDFF, 0.7}}}},
    {&PurchaseTabTheme::descBorder, {{{0xC98A5B, 0.3}, {0x5B99C9, 0.3}, {0x996EDC, 0.3}, {0x5B99C9, 0.3}}}},
    {&PurchaseTabTheme::checkBg, {{{0xFB5F09, 1}, {0x2777F8, 1}, {0x2777F8, 1}, {0x2777F8, 1}}}},
    {&PurchaseTabTheme::pillBg, {{{0xFFF5EA, 1}, {0xEAF8FF, 1}, {0xEAEAFF, 1}, {0xEAF8FF, 1}}}},
    {&PurchaseTabTheme::pillText, {{{0x8E4D0E, 1}, {0x1E5A8B, 1}, {0x5B31D5, 1}, {0x0754D1, 1}}}},
    {&PurchaseTabTheme::guideBorder, {{{0xFDEBE1, 1}, {0xE1EEFD, 1}, {0xE4E1FD, 1}, {0xE1EEFD, 1}}}},
    {&PurchaseTabTheme::guideCheck, {{{0xB06B0B, 1}, {0x2268A0, 1}, {0x5633BB, 1}, {0x2777F8, 1}}}},
    {&PurchaseTabTheme::summaryPrice, {{{0xA63D03, 1}, {0x0356A9, 1}, {0x541FF1, 1}, {0x0754D1, 1}}}},
    {&PurchaseTabTheme::summarySave, {{{0x8E4D0E, 1}, {0x1E5A8B, 1}, {0x5B31D5, 1}, {0x1B667E, 1}}}},
    {&PurchaseTabTheme::summaryOrig, {{{0x1A2734, 0.72}, {0x1A2734, 0.72}, {0x1A2734, 0.72}, {0x0754D1, 1}}}},
    {&PurchaseTabTheme::payButtonBg, {{{0xFCD4AA, 1}, {0xA9DBFD, 1}, {0xD1C8FF, 1}, {0x2793F8, 0.2}}}},
    {&PurchaseTabTheme::payButtonText, {{{0x5A2202, 1}, {0x022D5B, 1}, {0x270390, 1}, {0x0754D1, 1}}}},
}};

// The texts and art of the five tabs, in the order of PurchaseTab.
struct Words {
    const char *decoImage;
    const char *keyword;
    const char *line1Suffix;
    const char *gemImage;
};
// The order matters, as rows are picked by enum value: a tab inserted in the middle of PurchaseTab
// needs its row at the same place here and in each colour row.
const std::array<Words, 5> kWords = {{
    {"vip_bg_light_top", "开通VIP", "立享加速通道、视频在线预览等20+专属特权", "vip_banner_gem"},
    {"vip_bg_light_top_space", "空间扩容", "长期有效，VIP到期不回收，珍贵资料放心存", "vip_banner_gem_space"},
    {"vip_bg_light_top_odq", "云下载配额", "告别挂机下载，云端取用省时省电", "vip_banner_gem_odq"},
    {"vip_bg_light_top_nld", "免登录下载", "资料肆意分享，亲友无需注册", "vip_banner_download_nld"},
    {"vip_bg_light_top", "Korrin充值", "摆脱复杂充值流程，增值服务都可用", "vip_banner_gem_krcz"},
}};

// The currency tab takes the membership tab's colours with its own words and art.
PurchaseTabTheme buildTheme(czk::PurchaseTab tab)
{
    const auto words = size_t(tab);
    // The currency tab stands last, at index 4, past the end of the four colour entries; mapping
    // it to 0 is what keeps the lookup below in range.
    const size_t colours = tab == czk::PurchaseTab::korrin ? 0 : words;
    PurchaseTabTheme t;
    // For the space tab (index 1) the first row sets keywordColor to 0x064EC2 at alpha 1, and the
    // selectedCardBgBottom row gives 0xD4EDFF at alpha 0.1.
    for (const ColourRow &row : kColours)
        t.*row.field = rgba(row.byTab[colours].rgb, row.byTab[colours].alpha);
    t.decoImage = QString::fromUtf8(kWords[words].decoImage);
    t.keyword = QString::fromUtf8(kWords[words].keyword);
    t.line1Suffix = QString::fromUtf8(kWords[words].line1Suffix);
    // The second line is the same on all tabs, so it has no column in the table.
    t.line2 = QStringLiteral("多种套餐灵活选择");
    t.gemImage = QString::fromUtf8(kWords[words].gemImage);
    return t;
}

} // namespace

PurchaseTabTheme PurchaseTabTheme::theme(czk::PurchaseTab tab)
{
    switch (tab) {
    case czk::PurchaseTab::space: {
        // Each of these three cases has its own static, built on first use and copied out
        // afterwards. One static shared by the cases would keep the theme of whichever tab came
        // first.
        static const PurchaseTabTheme theme = buildTheme(tab);
        return theme;
    }
    case czk::PurchaseTab::odq: {
        static const PurchaseTabTheme theme = buildTheme(tab);
        return theme;
    }
    case czk::PurchaseTab::nld: {
        static const PurchaseTabTheme theme = buildTheme(tab);
        return theme;
    }
    case czk::PurchaseTab::vip:
    case czk::PurchaseTab::korrin:
        break;
    }
    // Built anew on each call.
    return buildTheme(tab);
}

PurchaseColors PurchaseColors::resolve(ColorScheme scheme)
{
    PurchaseColors c;
    c.accent = PurchasePalette::accent.resolve(scheme);
    c.ink = PurchasePalette::textPrimary.resolve(scheme);
    c.cardSurface = PurchasePalette::surface.resolve(scheme);
    // Errors are drawn as text, so this comes from the readable shades and not from the purchase
    // palette like its neighbours.
    c.error = ReadableColors::dangerText.resolve(scheme);
    c.success = PurchasePalette::success.resolve(scheme);
    c.warning = PurchasePalette::warning.resolve(scheme);
    c.noticeBackground = PurchasePalette::noticeBackground.resolve(scheme);
    c.coral = PurchasePalette::coral.resolve(scheme);
    c.couponStart = PurchasePalette::couponStart.resolve(scheme);
    c.couponEnd = PurchasePalette::couponEnd.resolve(scheme);
    c.cream = PurchasePalette::cream.resolve(scheme);
    c.creamLight = PurchasePalette::creamLight.resolve(scheme);
    c.apricot = PurchasePalette::apricot.resolve(scheme);
    c.borderWarm = PurchasePalette::borderWarm.resolve(scheme);
    c.accentVivid = PurchasePalette::accentVivid.resolve(scheme);
    c.accentStrong = PurchasePalette::accentStrong.resolve(scheme);
    c.accentSoft = PurchasePalette::accentSoft.resolve(scheme);
    c.accentWarm = PurchasePalette::accentWarm.resolve(scheme);
    c.peach = PurchasePalette::peach.resolve(scheme);
    c.panelFill = DynamicColor{0xF2F5F8, 0x2C2C2E}.resolve(scheme);
    c.tileBackground = DynamicColor{0xFFFFFF, 0x1C1C1E}.resolve(scheme);
    // From here to floatingPay the values are fixed and ignore the scheme; of these, only
    // floatingPay is replaced for light further down.
    c.blocked = rgb(0xCCCCCC);
    c.giftFill = rgb(0xFFFAF1);
    c.giftSymbol = rgb(0xFF8A00);
    c.giftText = rgb(0x814C1C);
    c.floatingPay = rgb(0xFF5200);
    c.hairline = rgba(0x000000, 0.05);
    c.textPrimary = Palette::textPrimary.resolve(scheme);
    c.textSecondary = Palette::textSecondary.resolve(scheme);
    // The purchase views draw these in small text: the shades that read at 4.5 : 1.
    c.textTertiary = ReadableColors::textTertiary.resolve(scheme);
    c.link = ReadableColors::accentText.resolve(scheme);
    c.border = Palette::outline.resolve(scheme);
    c.divider = Palette::divider.resolve(scheme);
    c.surface = Palette::surface.resolve(scheme);
    c.white = rgb(0xFFFFFF);
    // The colours the purchase views draw small text in (and the fills under small white text),
    // darkened in light to where they read at 4.5 : 1 on white and on the warm tints.
    if (scheme == ColorScheme::light) {
        // Must stay after the assignments above, since it overwrites them: floatingPay ends as
        // 0xD14300 in light and keeps 0xFF5200 in dark. A field set again below this block would
        // lose its darker shade.
        c.coral = rgb(0xD52100);
        c.warning = rgb(0xC24400);
        c.accentStrong = rgb(0xC43E00);
        c.accentVivid = rgb(0xD14300);
        c.success = rgb(0x148550);
        c.floatingPay = rgb(0xD14300);
        c.couponStart = rgb(0xDE2800);
        c.couponEnd = rgb(0xE61D00);
    }
    return c;
}

// Maps a bank's code to the name of its logo image. The comparison is exact and case-sensitive:
// "icbc" finds its logo, "ICBC" does not.
QString bankLogoAsset(const QString &code)
{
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
    // A linear scan is enough for sixteen entries, and their order does not matter as no code
    // appears twice.
    for (const auto &[logo, asset] : kLogos) {
        if (code == QLatin1String(logo))
            return QString::fromLatin1(asset);
    }
    // Unknown and empty codes end here, so a caller gets an image name for any input.
    return QStringLiteral("pay_other_banks");
}

} // namespace quorvel

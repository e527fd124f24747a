#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace quorvel {

// The light or dark colour scheme a window is drawn in. The main window's appearance rule
// chooses it; everything else only reads it.
enum class ColorScheme { light, dark };

// A colour that follows the scheme it is drawn in: two opaque 24-bit sRGB values (0xRRGGBB).
struct DynamicColor {
    quint32 light = 0;
    quint32 dark = 0;

    // `Color.dynamic(dark:light:)`: the dark value in a dark scheme, the light one otherwise.
    static constexpr DynamicColor dynamic(quint32 dark, quint32 light) { return {light, dark}; }
    constexpr quint32 value(ColorScheme scheme) const { return scheme == ColorScheme::dark ? dark : light; }
    QColor resolve(ColorScheme scheme) const;

    bool operator==(const DynamicColor &) const = default;
};

// The client's 25 named colours. Screens take every colour from here (QML through the
// attached `Colors`, which resolves them in the item's window scheme), never from literals.
namespace Palette {

inline constexpr DynamicColor accent = DynamicColor::dynamic(0x3B82F6, 0x2777F8);
inline constexpr DynamicColor accentHover = DynamicColor::dynamic(0x5B9BFF, 0x266EE3);
inline constexpr DynamicColor accentMuted = DynamicColor::dynamic(0x2C4A73, 0x98BFFF);
inline constexpr DynamicColor success = DynamicColor::dynamic(0x30D158, 0x00C853);
inline constexpr DynamicColor textPrimary = DynamicColor::dynamic(0xF5F5F7, 0x1A2734);
inline constexpr DynamicColor textSecondary = DynamicColor::dynamic(0xA1A1A6, 0x64707A);
inline constexpr DynamicColor textTertiary = DynamicColor::dynamic(0x8E8E93, 0x9AA5B1);
inline constexpr DynamicColor textQuaternary = DynamicColor::dynamic(0x636366, 0xB6C1CD);
inline constexpr DynamicColor border = DynamicColor::dynamic(0x3A3A3C, 0xE8ECF0);
inline constexpr DynamicColor borderSubtle = DynamicColor::dynamic(0x38383A, 0xE7ECF1);
inline constexpr DynamicColor divider = DynamicColor::dynamic(0x38383A, 0xEFF3F7);
inline constexpr DynamicColor borderStrong = DynamicColor::dynamic(0x545458, 0xC3CCD6);
inline constexpr DynamicColor cardBackground = DynamicColor::dynamic(0x2C2C2E, 0xF2F5F8);
inline constexpr DynamicColor hoverFill = DynamicColor::dynamic(0x3A3A3C, 0xF0F3F7);
inline constexpr DynamicColor iconSecondary = DynamicColor::dynamic(0x98989D, 0x64707A);
inline constexpr DynamicColor accentTint = DynamicColor::dynamic(0x1E3A5F, 0xEAF2FF);
inline constexpr DynamicColor accentTintSubtle = DynamicColor::dynamic(0x2C2C2E, 0xF7FAFF);
inline constexpr DynamicColor subtleFill = DynamicColor::dynamic(0x2C2C2E, 0xF6F8FA);
inline constexpr DynamicColor accentTintStrong = DynamicColor::dynamic(0x243B57, 0xE3EDFF);
inline constexpr DynamicColor iconTertiary = DynamicColor::dynamic(0x8E8E93, 0x9AA5B1);
inline constexpr DynamicColor warning = DynamicColor::dynamic(0xFFB340, 0xFFA000);
inline constexpr DynamicColor outlineStrong = DynamicColor::dynamic(0x545458, 0xC3CCD6);
inline constexpr DynamicColor windowBackground = DynamicColor::dynamic(0x1C1C1E, 0xFFFFFF);
inline constexpr DynamicColor surface = DynamicColor::dynamic(0x2C2C2E, 0xFFFFFF);
inline constexpr DynamicColor outline = DynamicColor::dynamic(0x3A3A3C, 0xE7ECF1);

struct Entry {
    std::string_view name;
    DynamicColor color;
};

// Every colour with its name, in the order above.
inline constexpr std::array<Entry, 25> all = {{
    {"accent", accent},
    {"accentHover", accentHover},
    {"accentMuted", accentMuted},
    {"success", success},
    {"textPrimary", textPrimary},
    {"textSecondary", textSecondary},
    {"textTertiary", textTertiary},
    {"textQuaternary", textQuaternary},
    {"border", border},
    {"borderSubtle", borderSubtle},
    {"divider", divider},
    {"borderStrong", borderStrong},
    {"cardBackground", cardBackground},
    {"hoverFill", hoverFill},
    {"iconSecondary", iconSecondary},
    {"accentTint", accentTint},
    {"accentTintSubtle", accentTintSubtle},
    {"subtleFill", subtleFill},
    {"accentTintStrong", accentTintStrong},
    {"iconTertiary", iconTertiary},
    {"warning", warning},
    {"outlineStrong", outlineStrong},
    {"windowBackground", windowBackground},
    {"surface", surface},
    {"outline", outline},
}};

} // namespace Palette

// Shades of palette colours for small text (under 24 pixels, or 18.66 bold), which reads at 4.5 : 1
// or better against the surfaces it is drawn on (window, surface, card, hover fill, accent tints)
// where the palette's own value does not. The palette's value stays for fills, borders, icons and
// large text.
namespace ReadableColors {
// Accent-coloured small text: a darker blue of the accent's hue in light (5.75 : 1 on white,
// 4.88 on accentTintStrong), a lighter one in dark (6.20 on the dark surface, 5.05 on the dark
// hover fill).
inline constexpr DynamicColor accentText = DynamicColor::dynamic(0x80AEF9, 0x075CE3);
// An accent fill under small white text: white reads at 5.07 : 1 on it in either scheme.
inline constexpr DynamicColor accentFill = DynamicColor::dynamic(0x0B64F4, 0x0863F7);
// Its hover: darker again (white 6.16 : 1 in light, 6.19 in dark).
inline constexpr DynamicColor accentFillHover = DynamicColor::dynamic(0x0A58D7, 0x0758D9);
// Red small text (errors, destroying actions): 5.81 : 1 on white, 4.81 on the red hover tint; on
// the dark surface 5.60, on the dark accent tint 4.62. Its fill under small white text: 4.83.
inline constexpr DynamicColor dangerText = DynamicColor::dynamic(0xFF7D75, 0xCC0B00);
inline constexpr DynamicColor dangerFill = DynamicColor::dynamic(0xD92D20, 0xD92D20);
// Green and amber small text (a success, a state in progress): 5.07 and 5.13 : 1 on white; the
// palette's own dark values already read on the dark surfaces.
inline constexpr DynamicColor successText = DynamicColor::dynamic(0x30D158, 0x008035);
inline constexpr DynamicColor warningText = DynamicColor::dynamic(0xFFB340, 0x9E5F00);
// Secondary grey small text: 4.91 : 1 on accentTintStrong, 4.72 on a light grey fill; 4.96 on the
// dark hover fill, 5.03 on the dark accent tint.
inline constexpr DynamicColor textSecondary = DynamicColor::dynamic(0xABABB0, 0x5C6770);
// Tertiary and quaternary grey small text (hints, captions, placeholders), of textTertiary's hue:
// 5.46 : 1 on white, 4.99 on the light card, 4.85 on accentTint; 4.68 on the dark hover fill.
inline constexpr DynamicColor textTertiary = DynamicColor::dynamic(0xA6A6AA, 0x5D6B79);
} // namespace ReadableColors

// WCAG's contrast ratio of two opaque colours (1 to 21), and whether small text in `text` reads
// on `fill` (4.5 : 1 or better).
double contrastRatio(const QColor &a, const QColor &b);
bool readsOn(const QColor &text, const QColor &fill);

// Colours the screens name outside the palette; they do not follow the scheme.
namespace FixedColors {
inline constexpr quint32 white = 0xFFFFFF;
inline constexpr quint32 black = 0x000000;
// The tint of the switches of the sort and filter panel, sRGB (52, 199, 89).
inline constexpr quint32 switchTint = 0x34C759;
// The system red of badges, alarming space bars and destructive menu rows.
inline constexpr quint32 red = 0xFF3B30;
// The "购买 VIP" row, sRGB (224, 161, 0).
inline constexpr quint32 gold = 0xE0A100;
// The membership label's capsule (drawn at 20 % opacity).
inline constexpr quint32 yellow = 0xFFCC00;
// The dark frame of the main window while the full audio player covers it, sRGB (15, 22, 40).
inline constexpr quint32 playerChrome = 0x0F1628;
// The system orange of the environment panel's rows away from production, sRGB (255, 149, 0).
inline constexpr quint32 orange = 0xFF9500;
// The audio player's card, its cover disc's gradient and its progress gradient.
inline constexpr quint32 audioCard = 0x1A1A2E;
inline constexpr quint32 audioCoverStart = 0x2A2060;
inline constexpr quint32 audioCoverEnd = 0x4A2878;
inline constexpr quint32 audioProgressStart = 0x7C5CFC;
inline constexpr quint32 audioProgressEnd = 0xF472B6;
// The floating upload ball's pill: its transfer lines and bars, its fill while files hover over
// it, and its shadow (the pill stays white in both schemes).
inline constexpr quint32 ballLine = 0x176CE5;
inline constexpr quint32 ballDropTargetFill = 0xF2F7FF;
inline constexpr quint32 ballShadow = 0x1769D2;
// The video player's popovers (#1E1E1E) and the delete cell of its more panel, sRGB (255, 75, 48).
inline constexpr quint32 playerPopover = 0x1E1E1E;
inline constexpr quint32 playerDeleteRed = 0xFF4B30;
} // namespace FixedColors

// The forced-logout card's warning symbol, outside the palette.
inline constexpr DynamicColor kForceLogoutIconColor = DynamicColor::dynamic(0x8E8E93, 0xAEB4BC);

// The file list's row and selection-bar buttons, outside the palette: the danger colour (the
// same in both schemes), its hover fill, and the selection bar's hover fill.
inline constexpr quint32 kDangerColor = 0xFF3D00;
inline constexpr DynamicColor kDangerHoverFill = DynamicColor::dynamic(0x4A2A22, 0xFFE4DB);
inline constexpr DynamicColor kSelectionBarHoverFill = DynamicColor::dynamic(0x243B57, 0xDCE9FF);

// The shared folders' own: leaving a share (sRGB 255, 138, 0), the joined-share tag's text
// (0, 168, 68), and the fills of the own and the joined tags.
inline constexpr quint32 kShareLeaveColor = 0xFF8A00;
inline constexpr quint32 kShareJoinedTagText = 0x00A844;
inline constexpr DynamicColor kShareMineTagFill = DynamicColor::dynamic(0x1E3A5F, 0xE6F0FF);
inline constexpr DynamicColor kShareJoinedTagFill = DynamicColor::dynamic(0x1B3A26, 0xEAF7EE);

// The audio library's own: the playlist badge of a cover (sRGB 139, 92, 246, drawn at 90 %), the
// system blue, purple and green of the shelves' icons (the orange is FixedColors::orange), the
// "全部" letter of the people index (245, 71, 91) and the grey of the card rows' arrows (white
// 0.55).
inline constexpr quint32 kListenPlaylistBadge = 0x8B5CF6;
inline constexpr quint32 kSystemBlue = 0x007AFF;
inline constexpr quint32 kSystemPurple = 0xAF52DE;
inline constexpr quint32 kSystemGreen = 0x34C759;
// The system grey, sRGB (142, 142, 147): the hover fill of the cloud tasks' row actions.
inline constexpr quint32 kSystemGray = 0x8E8E93;
inline constexpr quint32 kListenAllLetter = 0xF5475B;
inline constexpr quint32 kListenRowArrow = 0x8C8C8C;
// The video library's card rows draw their arrows in this grey.
inline constexpr DynamicColor kWatchRowArrow = DynamicColor::dynamic(0x98989D, 0x64707A);
// The letter-section bands of the country and language pickers, one shade per library.
inline constexpr DynamicColor kListenSectionBand = DynamicColor::dynamic(0x262628, 0xFAFBFC);
inline constexpr DynamicColor kWatchSectionBand = DynamicColor::dynamic(0x242426, 0xFAFBFC);

// Whether the system is macOS 26 or later: never here. Content areas therefore always paint
// `Palette.windowBackground` behind them (ContentSurfaceBackground).
inline constexpr bool runningOnMacOS26OrLater = false;

// `Color.init(hex:)`: six hexadecimal digits in either case, after one optional "#", with
// blanks around them (spaces, tabs and the other Unicode space separators); as with the standard unsigned conversion, a leading "+" may
// stand as the first of the six characters ("+12345" is #012345). Nothing for any other text:
// three or eight digits, two "#", "0x1234", a line break. The colour does not follow the scheme.
std::optional<QColor> colorFromHex(QStringView text);

} // namespace quorvel

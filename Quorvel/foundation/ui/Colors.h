#pragma once

#include "Quorvel/foundation/ui/Palette.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class QQuickItem;
class QQuickWindow;

namespace quorvel {

// The palette in QML, as the attached `Colors`: `color: Colors.textPrimary`.
//
// A window carries the scheme (`Colors.scheme: Colors.Dark` on the window, or
// Colors::setScheme from C++); every item reads the colours in the scheme of the window it is
// shown in, so flipping a window's scheme recolours its items without rebuilding them. An
// item outside any window, and a window whose scheme was never set, is light.
//
// (Qt Quick already exports a type named Palette; an unqualified `Palette.accent` in QML would
// resolve to it, so the QML name is Colors.)
class Colors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Colors is an attached property: Colors.accent")
    QML_ATTACHED(quorvel::Colors)
    // Writable on a window; on an item it is the scheme of the item's window.
    Q_PROPERTY(Scheme scheme READ scheme WRITE setScheme NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor accent READ accent NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor accentHover READ accentHover NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor accentMuted READ accentMuted NOTIFY schemeChanged FINAL)
    // Small text at 4.5 : 1 or better: a link on a selected row's fill, white on a count badge.
    Q_PROPERTY(QColor linkOnSelection READ linkOnSelection NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor badgeFill READ badgeFill CONSTANT FINAL)
    // The palette's colours at 4.5 : 1 for small text (ReadableColors): accent-coloured text, the
    // accent and red fills under small white text, red, green and amber text, and grey hints,
    // captions and placeholders.
    Q_PROPERTY(QColor accentText READ accentText NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor accentFill READ accentFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor accentFillHover READ accentFillHover NOTIFY schemeChanged FINAL)
    // Accent-coloured small text on the players' dark panels, whichever the scheme.
    Q_PROPERTY(QColor accentTextOnDark READ accentTextOnDark CONSTANT FINAL)
    Q_PROPERTY(QColor dangerText READ dangerText NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor dangerFill READ dangerFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor successText READ successText NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor warningText READ warningText NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor textSecondaryReadable READ textSecondaryReadable NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor textTertiaryReadable READ textTertiaryReadable NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor success READ success NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor textQuaternary READ textQuaternary NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor border READ border NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor borderSubtle READ borderSubtle NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor divider READ divider NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor borderStrong READ borderStrong NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor cardBackground READ cardBackground NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor hoverFill READ hoverFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor iconSecondary READ iconSecondary NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor accentTint READ accentTint NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor accentTintSubtle READ accentTintSubtle NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor subtleFill READ subtleFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor accentTintStrong READ accentTintStrong NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor iconTertiary READ iconTertiary NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor warning READ warning NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor outlineStrong READ outlineStrong NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor surface READ surface NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor outline READ outline NOTIFY schemeChanged FINAL)
    // Fixed colours the screens name outside the palette.
    Q_PROPERTY(QColor white READ white CONSTANT FINAL)
    Q_PROPERTY(QColor black READ black CONSTANT FINAL)
    Q_PROPERTY(QColor switchTint READ switchTint CONSTANT FINAL)
    Q_PROPERTY(QColor red READ red CONSTANT FINAL)
    Q_PROPERTY(QColor orange READ orange CONSTANT FINAL)
    Q_PROPERTY(QColor listenPlaylistBadge READ listenPlaylistBadge CONSTANT FINAL)
    Q_PROPERTY(QColor systemBlue READ systemBlue CONSTANT FINAL)
    Q_PROPERTY(QColor systemPurple READ systemPurple CONSTANT FINAL)
    Q_PROPERTY(QColor systemGreen READ systemGreen CONSTANT FINAL)
    Q_PROPERTY(QColor systemGray READ systemGray CONSTANT FINAL)
    Q_PROPERTY(QColor listenAllLetter READ listenAllLetter CONSTANT FINAL)
    Q_PROPERTY(QColor listenRowArrow READ listenRowArrow CONSTANT FINAL)
    Q_PROPERTY(QColor watchRowArrow READ watchRowArrow NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor listenSectionBand READ listenSectionBand NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor watchSectionBand READ watchSectionBand NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor gold READ gold CONSTANT FINAL)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT FINAL)
    Q_PROPERTY(QColor playerChrome READ playerChrome CONSTANT FINAL)
    Q_PROPERTY(QColor audioCard READ audioCard CONSTANT FINAL)
    Q_PROPERTY(QColor audioCoverStart READ audioCoverStart CONSTANT FINAL)
    Q_PROPERTY(QColor audioCoverEnd READ audioCoverEnd CONSTANT FINAL)
    Q_PROPERTY(QColor audioProgressStart READ audioProgressStart CONSTANT FINAL)
    Q_PROPERTY(QColor audioProgressEnd READ audioProgressEnd CONSTANT FINAL)
    Q_PROPERTY(QColor ballLine READ ballLine CONSTANT FINAL)
    Q_PROPERTY(QColor ballDropTargetFill READ ballDropTargetFill CONSTANT FINAL)
    Q_PROPERTY(QColor ballShadow READ ballShadow CONSTANT FINAL)
    Q_PROPERTY(QColor playerPopover READ playerPopover CONSTANT FINAL)
    Q_PROPERTY(QColor playerDeleteRed READ playerDeleteRed CONSTANT FINAL)
    Q_PROPERTY(QColor forceLogoutIcon READ forceLogoutIcon NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor danger READ danger CONSTANT FINAL)
    Q_PROPERTY(QColor dangerHoverFill READ dangerHoverFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor selectionBarHoverFill READ selectionBarHoverFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor shareLeave READ shareLeave CONSTANT FINAL)
    Q_PROPERTY(QColor shareJoinedTagText READ shareJoinedTagText CONSTANT FINAL)
    Q_PROPERTY(QColor shareMineTagFill READ shareMineTagFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor shareJoinedTagFill READ shareJoinedTagFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor noticeText READ noticeText NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor noticeBackground READ noticeBackground NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor hintBandText READ hintBandText NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor hintBandIcon READ hintBandIcon NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor hintBandBackground READ hintBandBackground NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor capsuleOutline READ capsuleOutline NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor shareBannerText READ shareBannerText NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor shareBannerBackground READ shareBannerBackground NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor shareSafetyBackground READ shareSafetyBackground NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor shareSafetyIcon READ shareSafetyIcon CONSTANT FINAL)
    Q_PROPERTY(QColor shareWarning READ shareWarning CONSTANT FINAL)
    Q_PROPERTY(QColor flowLimitWarning READ flowLimitWarning CONSTANT FINAL)
    Q_PROPERTY(QColor shareBadgeAmber READ shareBadgeAmber CONSTANT FINAL)
    Q_PROPERTY(QColor shareBadgeAmberFill READ shareBadgeAmberFill CONSTANT FINAL)
    // The badges' labels at 4.5 : 1 on their fills: 4.78, 4.62 and 5.26.
    Q_PROPERTY(QColor shareBadgeAmberText READ shareBadgeAmberText CONSTANT FINAL)
    Q_PROPERTY(QColor shareBadgeGreenText READ shareBadgeGreenText CONSTANT FINAL)
    Q_PROPERTY(QColor shareBadgeRedText READ shareBadgeRedText CONSTANT FINAL)
    Q_PROPERTY(QColor shareBadgeGreen READ shareBadgeGreen CONSTANT FINAL)
    Q_PROPERTY(QColor shareBadgeGreenFill READ shareBadgeGreenFill CONSTANT FINAL)
    Q_PROPERTY(QColor shareBadgeRedFill READ shareBadgeRedFill CONSTANT FINAL)
    Q_PROPERTY(QColor shareDangerHoverFill READ shareDangerHoverFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor sharePillCountFill READ sharePillCountFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor sharePillSelectedFill READ sharePillSelectedFill NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor shareBarSeparator READ shareBarSeparator NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor shareBarButtonHover READ shareBarButtonHover NOTIFY schemeChanged FINAL)
    // The batch bar's titles over that hover fill: in dark, lighter shades of the accent and the
    // red (4.86 and 4.99 : 1 on it, where the reading shades give 3.28 and 2.96); in light the
    // reading shades, which read on it.
    Q_PROPERTY(QColor shareBarHoverAccentText READ shareBarHoverAccentText NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor shareBarHoverDangerText READ shareBarHoverDangerText NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor shareSheetWarning READ shareSheetWarning CONSTANT FINAL)
    Q_PROPERTY(QColor listenCoverTileTop READ listenCoverTileTop NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor listenCoverTileBottom READ listenCoverTileBottom NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor watchCoverTileTop READ watchCoverTileTop NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor watchCoverTileBottom READ watchCoverTileBottom NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor watchCoverTileDisc READ watchCoverTileDisc NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor watchEditCoverBottom READ watchEditCoverBottom NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor listenEditCoverTop READ listenEditCoverTop NOTIFY schemeChanged FINAL)
    Q_PROPERTY(QColor listenEditCoverBottom READ listenEditCoverBottom NOTIFY schemeChanged FINAL)
    Q_PROPERTY(bool paintsContentBackground READ paintsContentBackground CONSTANT FINAL)

public:
    enum Scheme { Light, Dark };
    Q_ENUM(Scheme)

    explicit Colors(QObject *attachee);
    static Colors *qmlAttachedProperties(QObject *object);

    static void setScheme(QQuickWindow *window, ColorScheme scheme);
    static ColorScheme scheme(QQuickWindow *window);
    // The attached object of a window or item, made when `create` is set.
    static Colors *of(QObject *object, bool create);

    // The shade small text takes in `scheme` of a colour of the palette (accentText for the
    // accent, dangerText for the red, the readable greys for the grey texts…); any other colour
    // as it is. For a text whose colour a control shares with its icon
    // (`color: Colors.readableText(root.tint, Colors.scheme)`: the scheme is passed so that the
    // binding follows it, the fixed colours among them notifying no change).
    Q_INVOKABLE QColor readableText(const QColor &color, quorvel::Colors::Scheme scheme) const;
    // The shade a fill under small white text takes in `scheme` of the accent or the red
    // (accentFill, dangerFill); any other colour as it is.
    Q_INVOKABLE QColor readableFill(const QColor &color, quorvel::Colors::Scheme scheme) const;
    // Small text on a fill that comes as data (a resolution badge's, an avatar's): white where it
    // reads at 4.5 : 1 on it, black elsewhere (one of the two always does).
    Q_INVOKABLE QColor textOn(const QColor &fill) const;

    Scheme scheme() const;
    void setScheme(Scheme scheme);
    ColorScheme colorScheme() const { return scheme() == Dark ? ColorScheme::dark : ColorScheme::light; }

    QColor accent() const { return resolve(Palette::accent); }
    QColor accentHover() const { return resolve(Palette::accentHover); }
    QColor accentMuted() const { return resolve(Palette::accentMuted); }
    QColor linkOnSelection() const { return resolve(DynamicColor::dynamic(0x8AB8FF, 0x1A5FD0)); }
    QColor badgeFill() const { return QColor::fromRgb(0xD92D20); }
    QColor accentText() const { return resolve(ReadableColors::accentText); }
    QColor accentFill() const { return resolve(ReadableColors::accentFill); }
    QColor accentFillHover() const { return resolve(ReadableColors::accentFillHover); }
    QColor accentTextOnDark() const { return ReadableColors::accentText.resolve(ColorScheme::dark); }
    QColor dangerText() const { return resolve(ReadableColors::dangerText); }
    QColor dangerFill() const { return resolve(ReadableColors::dangerFill); }
    QColor successText() const { return resolve(ReadableColors::successText); }
    QColor warningText() const { return resolve(ReadableColors::warningText); }
    QColor textSecondaryReadable() const { return resolve(ReadableColors::textSecondary); }
    QColor textTertiaryReadable() const { return resolve(ReadableColors::textTertiary); }
    QColor success() const { return resolve(Palette::success); }
    QColor textPrimary() const { return resolve(Palette::textPrimary); }
    QColor textSecondary() const { return resolve(Palette::textSecondary); }
    QColor textTertiary() const { return resolve(Palette::textTertiary); }
    QColor textQuaternary() const { return resolve(Palette::textQuaternary); }
    QColor border() const { return resolve(Palette::border); }
    QColor borderSubtle() const { return resolve(Palette::borderSubtle); }
    QColor divider() const { return resolve(Palette::divider); }
    QColor borderStrong() const { return resolve(Palette::borderStrong); }
    QColor cardBackground() const { return resolve(Palette::cardBackground); }
    QColor hoverFill() const { return resolve(Palette::hoverFill); }
    QColor iconSecondary() const { return resolve(Palette::iconSecondary); }
    QColor accentTint() const { return resolve(Palette::accentTint); }
    QColor accentTintSubtle() const { return resolve(Palette::accentTintSubtle); }
    QColor subtleFill() const { return resolve(Palette::subtleFill); }
    QColor accentTintStrong() const { return resolve(Palette::accentTintStrong); }
    QColor iconTertiary() const { return resolve(Palette::iconTertiary); }
    QColor warning() const { return resolve(Palette::warning); }
    QColor outlineStrong() const { return resolve(Palette::outlineStrong); }
    QColor windowBackground() const { return resolve(Palette::windowBackground); }
    QColor surface() const { return resolve(Palette::surface); }
    QColor outline() const { return resolve(Palette::outline); }
    QColor white() const { return QColor::fromRgb(FixedColors::white); }
    QColor black() const { return QColor::fromRgb(FixedColors::black); }
    QColor switchTint() const { return QColor::fromRgb(FixedColors::switchTint); }
    QColor red() const { return QColor::fromRgb(FixedColors::red); }
    QColor orange() const { return QColor::fromRgb(FixedColors::orange); }
    QColor listenPlaylistBadge() const { return QColor::fromRgb(kListenPlaylistBadge); }
    QColor systemBlue() const { return QColor::fromRgb(kSystemBlue); }
    QColor systemPurple() const { return QColor::fromRgb(kSystemPurple); }
    QColor systemGreen() const { return QColor::fromRgb(kSystemGreen); }
    QColor systemGray() const { return QColor::fromRgb(kSystemGray); }
    QColor listenAllLetter() const { return QColor::fromRgb(kListenAllLetter); }
    QColor listenRowArrow() const { return QColor::fromRgb(kListenRowArrow); }
    QColor watchRowArrow() const { return resolve(kWatchRowArrow); }
    QColor listenSectionBand() const { return resolve(kListenSectionBand); }
    QColor watchSectionBand() const { return resolve(kWatchSectionBand); }
    QColor gold() const { return QColor::fromRgb(FixedColors::gold); }
    QColor yellow() const { return QColor::fromRgb(FixedColors::yellow); }
    QColor playerChrome() const { return QColor::fromRgb(FixedColors::playerChrome); }
    QColor audioCard() const { return QColor::fromRgb(FixedColors::audioCard); }
    QColor audioCoverStart() const { return QColor::fromRgb(FixedColors::audioCoverStart); }
    QColor audioCoverEnd() const { return QColor::fromRgb(FixedColors::audioCoverEnd); }
    QColor audioProgressStart() const { return QColor::fromRgb(FixedColors::audioProgressStart); }
    QColor audioProgressEnd() const { return QColor::fromRgb(FixedColors::audioProgressEnd); }
    QColor ballLine() const { return QColor::fromRgb(FixedColors::ballLine); }
    QColor ballDropTargetFill() const { return QColor::fromRgb(FixedColors::ballDropTargetFill); }
    QColor ballShadow() const { return QColor::fromRgb(FixedColors::ballShadow); }
    QColor playerPopover() const { return QColor::fromRgb(FixedColors::playerPopover); }
    QColor playerDeleteRed() const { return QColor::fromRgb(FixedColors::playerDeleteRed); }
    QColor forceLogoutIcon() const { return resolve(kForceLogoutIconColor); }
    QColor danger() const { return QColor::fromRgb(kDangerColor); }
    QColor dangerHoverFill() const { return resolve(kDangerHoverFill); }
    QColor selectionBarHoverFill() const { return resolve(kSelectionBarHoverFill); }
    QColor shareLeave() const { return QColor::fromRgb(kShareLeaveColor); }
    QColor shareJoinedTagText() const { return QColor::fromRgb(kShareJoinedTagText); }
    QColor shareMineTagFill() const { return resolve(kShareMineTagFill); }
    QColor shareJoinedTagFill() const { return resolve(kShareJoinedTagFill); }
    // The cloud download add sheet's agreement notice: fixed colours of its own.
    QColor noticeText() const { return resolve(DynamicColor::dynamic(0xE0B84D, 0x806010)); }
    QColor noticeBackground() const { return resolve(DynamicColor::dynamic(0x33290F, 0xFFF8E0)); }
    // The tree export options' hint band.
    QColor hintBandText() const { return resolve(DynamicColor::dynamic(0xFFD39A, 0x8A4315)); }
    QColor hintBandIcon() const { return resolve(DynamicColor::dynamic(0xFFB766, 0xB75A13)); }
    QColor hintBandBackground() const { return resolve(DynamicColor::dynamic(0x493519, 0xFFF3CF)); }
    // The outline of the settings pages' capsule buttons.
    QColor capsuleOutline() const { return resolve(DynamicColor::dynamic(0x35507A, 0xBBD4FF)); }
    // The share dialog's rules banner, the contact picker's safety notice and its amber
    // symbol, the banner's warning orange sRGB (255, 140, 0), the traffic-limit overlay's
    // #FF8A00.
    // The share rules' amber: in light a shade darker than the banner's own #9A6A00 (4.44 : 1 on
    // its background), 4.98 : 1.
    QColor shareBannerText() const { return resolve(DynamicColor::dynamic(0xE0B84D, 0x8F6300)); }
    QColor shareBannerBackground() const { return resolve(DynamicColor::dynamic(0x33290F, 0xFFF7E6)); }
    QColor shareSafetyBackground() const { return resolve(DynamicColor::dynamic(0x33290F, 0xFFF8E8)); }
    QColor shareSafetyIcon() const { return QColor::fromRgb(0xF5A623); }
    QColor shareWarning() const { return QColor::fromRgb(0xFF8C00); }
    QColor flowLimitWarning() const { return QColor::fromRgb(0xFF8A00); }
    // The share-link page: its badges' amber, green and red (danger) on their fills, the fill
    // of a destructive hover button, the filter pills' count badge and selected fill, the batch
    // bar's separator and button hover (drawn at 55 %), the sheets' warning orange.
    QColor shareBadgeAmber() const { return QColor::fromRgb(0xE08600); }
    QColor shareBadgeAmberFill() const { return QColor::fromRgb(0xFFF6E5); }
    QColor shareBadgeAmberText() const { return QColor::fromRgb(ReadableColors::warningText.light); }
    QColor shareBadgeGreenText() const { return QColor::fromRgb(ReadableColors::successText.light); }
    QColor shareBadgeRedText() const { return QColor::fromRgb(ReadableColors::dangerText.light); }
    QColor shareBadgeGreen() const { return QColor::fromRgb(0x00A844); }
    QColor shareBadgeGreenFill() const { return QColor::fromRgb(0xE6F9EE); }
    QColor shareBadgeRedFill() const { return QColor::fromRgb(0xFFF1EC); }
    QColor shareDangerHoverFill() const { return resolve(DynamicColor::dynamic(0x3A2A2A, 0xFFF1EC)); }
    QColor sharePillCountFill() const { return resolve(DynamicColor::dynamic(0x48484A, 0xE3E9F0)); }
    QColor sharePillSelectedFill() const { return resolve(DynamicColor::dynamic(0x3A3A3C, 0xFFFFFF)); }
    QColor shareBarSeparator() const { return resolve(DynamicColor::dynamic(0x35507A, 0xC8DBFA)); }
    QColor shareBarButtonHover() const { return resolve(DynamicColor::dynamic(0x4A6EA0, 0xFFFFFF)); }
    QColor shareBarHoverAccentText() const
    {
        return resolve(DynamicColor::dynamic(0xBBD3FC, ReadableColors::accentText.light));
    }
    QColor shareBarHoverDangerText() const
    {
        return resolve(DynamicColor::dynamic(0xFFC7C3, ReadableColors::dangerText.light));
    }
    QColor shareSheetWarning() const { return QColor::fromRgb(0xFF6A00); }
    // The gradient of the playlist creator's empty cover tile, top to bottom.
    QColor listenCoverTileTop() const { return resolve(DynamicColor::dynamic(0x2A2C33, 0xEEF2FE)); }
    QColor listenCoverTileBottom() const { return resolve(DynamicColor::dynamic(0x24262C, 0xDCE6FB)); }
    // The collection creator's: its gradient top to bottom and the disc of its arrow.
    QColor watchCoverTileTop() const { return resolve(DynamicColor::dynamic(0x243347, 0xEEF2FE)); }
    QColor watchCoverTileBottom() const { return resolve(DynamicColor::dynamic(0x1E2C3E, 0xDCE6FB)); }
    QColor watchCoverTileDisc() const { return resolve(DynamicColor::dynamic(0x3A3A3C, 0xFFFFFF)); }
    // The audio library's edit sheet's empty cover, top to bottom.
    QColor listenEditCoverTop() const { return resolve(DynamicColor::dynamic(0x2A2E3A, 0xEEF2FE)); }
    QColor listenEditCoverBottom() const { return resolve(DynamicColor::dynamic(0x232833, 0xE1E9FB)); }
    // The bottom of the edit sheet's empty cover (its top is watchCoverTileTop).
    QColor watchEditCoverBottom() const { return resolve(DynamicColor::dynamic(0x1E2C3E, 0xE1E9FB)); }
    // Content areas paint `windowBackground` behind them before macOS 26, so always here.
    bool paintsContentBackground() const { return !runningOnMacOS26OrLater; }

signals:
    void schemeChanged();

private:
    QColor resolve(const DynamicColor &color) const { return color.resolve(colorScheme()); }
    void followWindow(QQuickWindow *window);

    // Set when attached to a window: the scheme it carries.
    bool m_isWindow = false;
    Scheme m_scheme = Light;
    // Otherwise the window whose scheme is followed.
    QPointer<Colors> m_windowColors;
    QMetaObject::Connection m_windowConnection;
};

} // namespace quorvel

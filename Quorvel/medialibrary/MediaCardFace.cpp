#include "Quorvel/medialibrary/MediaCardFace.h"

#include "Quorvel/chrome/AppFontScale.h"
#include "Quorvel/chrome/FontScaled.h"
#include "Quorvel/components/CachedPicture.h"
#include "Quorvel/components/Colors.h"
#include "Quorvel/components/Palette.h"
#include "Quorvel/components/RowText.h"
#include "Quorvel/components/WrappedLines.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QtMath>

#include <utility>

namespace quorvel {

namespace {

constexpr qreal kCoverRadius = 8;
constexpr qreal kFocusRingWidth = 2;

// A font as FontScaled makes it: the base size at the current level and the language's family.
QFont scaledFont(double base, QFont::Weight weight)
{
    QFont font;
    font.setPointSizeF(AppFontScale::shared().size(base) * 72.0 / FontScaled::textDpi());
    font.setFamily(UiLanguage::shared().fontFamily());
    font.setWeight(weight);
    return font;
}

qreal lineHeight(const QTextLayout &layout, const QFont &font)
{
    return layout.lineCount() > 0 ? layout.lineAt(0).height() : QFontMetricsF(font).height();
}

// The width of an ellipsis drawn in `font`, measured once per font.
qreal ellipsisWidth(const QFont &font)
{
    static QHash<QString, qreal> widths;
    const QString key = font.key();
    if (const auto found = widths.constFind(key); found != widths.constEnd())
        return *found;
    QTextLayout mark(QString(QChar(0x2026)), font);
    const qreal width = layOutLine(mark);
    widths.insert(key, width);
    return width;
}

// The text of `line` (all the rest of `text`, on one line) cut to `available` with an ellipsis at
// its end, whole characters (grapheme clusters) at a time, measured on the line as laid out.
QString elidedTail(const QString &text, const QTextLine &line, const QFont &font, qreal available)
{
    const QString ellipsis(QChar(0x2026));
    const qreal room = available - ellipsisWidth(font);
    if (room <= 0)
        return ellipsis;
    const int start = line.textStart();
    const QString rest = text.mid(start);
    const qreal origin = line.cursorToX(start);
    int keep = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest);
    while (finder.toNextBoundary() > 0) {
        if (line.cursorToX(start + int(finder.position())) - origin > room)
            break;
        keep = int(finder.position());
    }
    return rest.left(keep) + ellipsis;
}

} // namespace

MediaCardFace::MediaCardFace(QQuickItem *parent) : CachedThumbImage(parent)
{
    setCornerRadius(kCoverRadius);
    setAcceptedMouseButtons(Qt::RightButton);
    m_backdrop.radius = kCoverRadius;
    m_badge.horizontalPadding = 6;
    m_badge.verticalPadding = 2;
    m_badge.radius = 4;
    m_duration.horizontalPadding = 5;
    m_duration.verticalPadding = 2;
    m_duration.radius = 4;
    m_duration.fill = QColor::fromRgbF(0, 0, 0, 0.6f);
    applyScheme();
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &MediaCardFace::restyle);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &MediaCardFace::restyle);
}

void MediaCardFace::componentComplete()
{
    CachedThumbImage::componentComplete();
    restyle();
}

void MediaCardFace::restyle()
{
    // The fonts are the same for every card until the text size or the language changes; a grid
    // makes a row of cards at every step it scrolls.
    struct Fonts {
        int level = -1;
        QString family;
        double dpi = 0;
        QFont title;
        QFont caption;
        QFont badge;
    };
    static Fonts fonts;
    const int level = AppFontScale::shared().level();
    const QString family = UiLanguage::shared().fontFamily();
    const double dpi = FontScaled::textDpi();
    if (fonts.level != level || fonts.family != family || fonts.dpi != dpi) {
        // Medium, as the Text it stands for asks; Text draws it at the regular face.
        fonts = {level, family, dpi, RowText::drawnFont(scaledFont(13, QFont::Normal)),
                 RowText::drawnFont(scaledFont(12, QFont::Normal)), scaledFont(10, QFont::Medium)};
    }
    m_titleFont = fonts.title;
    m_captionFont = fonts.caption;
    m_badge.font = fonts.badge;
    m_duration.font = fonts.badge;
    m_backdrop.symbolSize = AppFontScale::scaledSize(34, AppFontScale::shared().level());
    m_badgeParts.reset();
    m_laidOutWidth = -1;
    relayout();
}

// Once the face is complete and has its width: a card is made at no width, then sized by the
// button around it, and a grid makes a row of cards at every step it scrolls.
void MediaCardFace::relayout()
{
    const qreal available = width();
    if (!isComponentComplete() || available <= 0)
        return;
    m_titleLines.reset();
    m_titleTail.reset();
    m_captionLine.reset();

    // Two lines at most, wrapped as Text wraps; when some is left over, the second line takes
    // all the rest, elided at its end. The title is shaped once: its first line wraps at the
    // width, the second holds all the rest unwrapped and is only drawn when it fits.
    QTextOption wrapping = RowText::lineOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_titleLines.emplace(m_title, m_titleFont);
    m_titleLines->setTextOption(wrapping);
    m_titleLines->setCacheEnabled(true);
    m_titleLines->beginLayout();
    qreal height = 0;
    bool cut = false;
    if (QTextLine first = m_titleLines->createLine(); first.isValid()) {
        first.setLineWidth(available);
        height = first.height();
        if (QTextLine second = m_titleLines->createLine(); second.isValid()) {
            second.setLineWidth(qreal(INT_MAX / 256));
            second.setPosition(QPointF(0, height));
            m_tailTop = height;
            height += second.height();
            const int end = second.textStart() + second.textLength();
            cut = end < m_title.size() || second.naturalTextWidth() > available;
        }
    }
    m_titleLines->endLayout();
    if (cut) {
        m_titleTail.emplace(elidedTail(m_title, m_titleLines->lineAt(1), m_titleFont, available), m_titleFont);
        layOutLine(*m_titleTail);
        height = m_tailTop + lineHeight(*m_titleTail, m_titleFont);
    }
    m_titleHeight = qCeil(height);

    m_captionHeight = 0;
    if (!m_caption.isEmpty()) {
        m_captionLine.emplace(m_caption, m_captionFont);
        if (layOutLine(*m_captionLine) > available) {
            m_captionLine.emplace(RowText::elided(m_caption, m_captionFont, Qt::ElideRight, available), m_captionFont);
            layOutLine(*m_captionLine);
        }
        m_captionHeight = qCeil(lineHeight(*m_captionLine, m_captionFont));
    }
    m_laidOutWidth = available;

    qreal total = titleTop() + titleHeight();
    if (m_captionHeight > 0)
        total += kCaptionGap + m_captionHeight;
    setImplicitHeight(total);
    update();
    emit layoutChanged();
}

void MediaCardFace::changeLook()
{
    m_badgeParts.reset();
    update();
    emit lookChanged();
}

void MediaCardFace::setArtwork(const QString &artwork)
{
    if (artwork != m_artwork) {
        m_artwork = artwork;
        changeLook();
    }
}

void MediaCardFace::setBadgeText(const QString &text)
{
    if (text != m_badge.text) {
        m_badge.text = text;
        changeLook();
    }
}

void MediaCardFace::setDurationText(const QString &text)
{
    if (text != m_duration.text) {
        m_duration.text = text;
        changeLook();
    }
}

void MediaCardFace::setTitle(const QString &title)
{
    if (title != m_title) {
        m_title = title;
        relayout();
        emit lookChanged();
    }
}

void MediaCardFace::setTitleRoom(qreal room)
{
    if (!qFuzzyCompare(room + 2, m_titleRoom + 2)) {
        m_titleRoom = room;
        relayout();
        emit lookChanged();
    }
}

void MediaCardFace::setCaption(const QString &caption)
{
    if (caption != m_caption) {
        m_caption = caption;
        relayout();
        emit lookChanged();
    }
}

void MediaCardFace::setFocusRing(bool shown)
{
    if (shown != m_focusRing) {
        m_focusRing = shown;
        changeLook();
    }
}

void MediaCardFace::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    CachedThumbImage::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != m_laidOutWidth)
        relayout();
}

void MediaCardFace::itemChange(ItemChange change, const ItemChangeData &value)
{
    CachedThumbImage::itemChange(change, value);
    if (change == ItemSceneChange)
        followScheme(value.window);
}

// By the window's own scheme rather than an attached Colors of every face: a grid makes a row of
// cards at every step it scrolls.
void MediaCardFace::followScheme(QQuickWindow *window)
{
    disconnect(m_schemeConnection);
    Colors *colors = window ? Colors::of(window, true) : nullptr;
    m_windowColors = colors;
    if (colors)
        m_schemeConnection = connect(colors, &Colors::schemeChanged, this, &MediaCardFace::applyScheme);
    applyScheme();
}

void MediaCardFace::applyScheme()
{
    auto *colors = qobject_cast<Colors *>(m_windowColors.data());
    const ColorScheme scheme = colors ? colors->colorScheme() : ColorScheme::light;
    const auto translucent = [](QColor color, float alpha) {
        color.setAlphaF(alpha);
        return color;
    };
    m_backdrop.fill = translucent(Palette::textTertiary.resolve(scheme), 0.12f);
    m_backdrop.symbolColor = Palette::textSecondary.resolve(scheme);
    m_badge.fill = translucent(QColor::fromRgb(kListenPlaylistBadge), 0.9f);
    m_titleColor = Palette::textPrimary.resolve(scheme);
    m_captionColor = Palette::textSecondary.resolve(scheme);
    m_focusRingColor = Palette::accentMuted.resolve(scheme);
    changeLook();
}

void MediaCardFace::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(event->button() == Qt::RightButton);
}

void MediaCardFace::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && contains(event->position()))
        emit menuClicked();
}

void MediaCardFace::paint(QPainter *painter)
{
    const qreal cardWidth = width();
    if (cardWidth <= 0)
        return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSizeF cover(cardWidth, coverHeight());
    const auto shared = [&](const QString &key, const QSizeF &size, const auto &draw) {
        return CachedPicture::picture(key, size, ratio, [&](QPainter &into, const QSizeF &at) { draw.draw(into, at); });
    };

    // The focus ring under everything, showing around the cover's corners and the texts.
    if (m_focusRing) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(m_focusRingColor, kFocusRingWidth));
        painter->setBrush(Qt::NoBrush);
        const qreal inset = kFocusRingWidth / 2;
        painter->drawRoundedRect(QRectF(inset, inset, cardWidth - 2 * inset, height() - 2 * inset),
                                 kCoverRadius - inset, kCoverRadius - inset);
        painter->restore();
    }

    // The backdrop, its placeholder until the picture is there, the picture, then the badges.
    CoverBackdrop::Look backdrop = m_backdrop;
    if (!hasImage()) {
        backdrop.artwork = m_artwork;
        backdrop.symbol = QStringLiteral("music.note");
    }
    if (const QString key = backdrop.key(); !key.isEmpty())
        painter->drawImage(QPointF(0, 0), shared(key, cover, backdrop));
    drawPicture(painter, QRectF(QPointF(0, 0), cover));
    if (!m_badgeParts) {
        m_badgeParts.emplace();
        if (!m_badge.text.isEmpty())
            m_badgeParts->badge = {m_badge.size(), m_badge.key()};
        if (!m_duration.text.isEmpty())
            m_badgeParts->duration = {m_duration.size(), m_duration.key()};
    }
    if (const auto &[size, key] = m_badgeParts->badge; !key.isEmpty())
        painter->drawImage(QPointF(cardWidth - 8 - size.width(), 8), shared(key, size, m_badge));
    if (const auto &[size, key] = m_badgeParts->duration; !key.isEmpty())
        painter->drawImage(QPointF(cardWidth - 6 - size.width(), cover.height() - 6 - size.height()),
                           shared(key, size, m_duration));

    if (m_titleRoom < 0 && m_titleLines) {
        painter->setPen(m_titleColor);
        // A cut title shows its first line and the elided rest in place of the second.
        if (m_titleTail) {
            m_titleLines->lineAt(0).draw(painter, QPointF(0, titleTop()));
            m_titleTail->draw(painter, QPointF(0, titleTop() + m_tailTop));
        } else {
            m_titleLines->draw(painter, QPointF(0, titleTop()));
        }
    }
    if (m_captionLine) {
        painter->setPen(m_captionColor);
        m_captionLine->draw(painter, QPointF(0, titleTop() + titleHeight() + kCaptionGap));
    }
}

} // namespace quorvel

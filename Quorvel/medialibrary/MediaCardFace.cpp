#include "Quorvel/medialibrary/MediaCardFace.h"

#include "Quorvel/chrome/AppFontScale.h"
#include "Quorvel/chrome/FontScaled.h"
#include "Quorvel/components/CachedPicture.h"
#include "Quorvel/components/RowText.h"
#include "Quorvel/components/WrappedLines.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <utility>

namespace quorvel {

namespace {

constexpr qreal kCoverRadius = 8;

// A font as FontScaled makes it: the base size at the current level and the language's family.
QFont scaledFont(double base, QFont::Weight weight)
{
    QFont font;
    font.setPointSizeF(AppFontScale::shared().size(base) * 72.0 / FontScaled::textDpi());
    font.setFamily(UiLanguage::shared().fontFamily());
    font.setWeight(weight);
    return font;
}

// `text` as one line without a width; its natural width.
qreal layOutLine(QTextLayout &layout)
{
    layout.setTextOption(RowText::lineOption());
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(qreal(INT_MAX / 256));
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

qreal lineHeight(const QTextLayout &layout, const QFont &font)
{
    return layout.lineCount() > 0 ? layout.lineAt(0).height() : QFontMetricsF(font).height();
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
    // Medium, as the Text it stands for asks; Text draws it at the regular face.
    m_titleFont = RowText::drawnFont(scaledFont(13, QFont::Normal));
    m_captionFont = RowText::drawnFont(scaledFont(12, QFont::Normal));
    m_badge.font = scaledFont(10, QFont::Medium);
    m_duration.font = m_badge.font;
    m_backdrop.symbolSize = AppFontScale::scaledSize(34, AppFontScale::shared().level());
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
    // all the rest, elided at its end.
    QTextOption wrapping = RowText::lineOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const auto layOut = [&](int lines) {
        m_titleLines.emplace(m_title, m_titleFont);
        m_titleLines->setTextOption(wrapping);
        m_titleLines->setCacheEnabled(true);
        return layOutWrapped(*m_titleLines, available, lines);
    };
    auto [height, end] = layOut(2);
    if (end < m_title.size()) {
        const auto [tailTop, restStart] = layOut(1);
        m_tailTop = tailTop;
        const QString rest = m_title.mid(restStart);
        QTextLayout whole(rest, m_titleFont);
        const bool cut = layOutLine(whole) > available;
        m_titleTail.emplace(cut ? RowText::elided(rest, m_titleFont, Qt::ElideRight, available) : rest, m_titleFont);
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
    update();
    emit lookChanged();
}

void MediaCardFace::setBackdropFill(const QColor &fill)
{
    if (fill != m_backdrop.fill) {
        m_backdrop.fill = fill;
        changeLook();
    }
}

void MediaCardFace::setArtwork(const QString &artwork)
{
    if (artwork != m_artwork) {
        m_artwork = artwork;
        changeLook();
    }
}

void MediaCardFace::setSymbolColor(const QColor &color)
{
    if (color != m_backdrop.symbolColor) {
        m_backdrop.symbolColor = color;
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

void MediaCardFace::setBadgeFill(const QColor &fill)
{
    if (fill != m_badge.fill) {
        m_badge.fill = fill;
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

void MediaCardFace::setTitleColor(const QColor &color)
{
    if (color != m_titleColor) {
        m_titleColor = color;
        changeLook();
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

void MediaCardFace::setCaptionColor(const QColor &color)
{
    if (color != m_captionColor) {
        m_captionColor = color;
        changeLook();
    }
}

void MediaCardFace::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    CachedThumbImage::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != m_laidOutWidth)
        relayout();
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

    // The backdrop, its placeholder until the picture is there, the picture, then the badges.
    CoverBackdrop::Look backdrop = m_backdrop;
    if (!hasImage()) {
        backdrop.artwork = m_artwork;
        backdrop.symbol = QStringLiteral("music.note");
    }
    if (const QString key = backdrop.key(); !key.isEmpty())
        painter->drawImage(QPointF(0, 0), shared(key, cover, backdrop));
    drawPicture(painter, QRectF(QPointF(0, 0), cover));
    if (!m_badge.text.isEmpty()) {
        const QSizeF size = m_badge.size();
        painter->drawImage(QPointF(cardWidth - 8 - size.width(), 8), shared(m_badge.key(), size, m_badge));
    }
    if (!m_duration.text.isEmpty()) {
        const QSizeF size = m_duration.size();
        painter->drawImage(QPointF(cardWidth - 6 - size.width(), cover.height() - 6 - size.height()),
                           shared(m_duration.key(), size, m_duration));
    }

    if (m_titleRoom < 0 && m_titleLines) {
        painter->setPen(m_titleColor);
        m_titleLines->draw(painter, QPointF(0, titleTop()));
        if (m_titleTail)
            m_titleTail->draw(painter, QPointF(0, titleTop() + m_tailTop));
    }
    if (m_captionLine) {
        painter->setPen(m_captionColor);
        m_captionLine->draw(painter, QPointF(0, titleTop() + titleHeight() + kCaptionGap));
    }
}

} // namespace quorvel

#include "Quorvel/features/medialibrary/MediaCardFace.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/chrome/FontScaled.h"
#include "Quorvel/foundation/components/CachedPicture.h"
#include "Quorvel/foundation/components/PaintedText.h"
#include "Quorvel/foundation/components/RowText.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/Palette.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QCache>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTextBoundaryFinder>
#include <QtMath>

#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

namespace quorvel {

namespace {

constexpr qreal kCoverRadius = 8;
constexpr qreal kFocusRingWidth = 2;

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


// A badge's size and picture key, measured once per text while the fonts stay: a grid makes a
// row of cards at every step it scrolls, and the durations repeat.
struct BadgePart {
    QSizeF size;
    QString key;
};

// The fonts are the same for every card until the text size or the language changes.
struct Fonts {
    int level = -1;
    QString family;
    double dpi = 0;
    QFont title;
    QFont caption;
    QFont badge;
    // The texts' fonts' keys, for the keys of the texts' pictures.
    QString textKey;
    QHash<QString, BadgePart> badges;
    QHash<QString, BadgePart> durations;
};

Fonts &fonts()
{
    static Fonts shared;
    return shared;
}

BadgePart badgePart(QHash<QString, BadgePart> &known, const CoverBadge::Look &look)
{
    if (look.text.isEmpty())
        return {};
    if (const auto found = known.constFind(look.text); found != known.constEnd())
        return *found;
    const BadgePart part{look.size(), look.key()};
    known.insert(look.text, part);
    return part;
}

// The texts of the cards shown lately, by texts, look, width and pixel ratio, so that a card
// showing the same entry again draws nothing; 8 MB of pixels at most.
QCache<QString, QImage> &textPictures()
{
    static QCache<QString, QImage> cache(2 * 1024 * 1024);
    return cache;
}

// Room above the texts for the glyphs that reach over their first line (accents).
constexpr qreal kTextMargin = 2;

// The textures of the shared pictures, one per picture and window, held by the nodes that show
// them and deleted with the last of those (on the thread that renders the window). Locked: the
// windows of a threaded render loop render on threads of their own.
std::shared_ptr<QSGTexture> sharedTexture(QQuickWindow *window, const QImage &image)
{
    static std::mutex lock;
    static QHash<QPair<QQuickWindow *, qint64>, std::weak_ptr<QSGTexture>> made;
    static int sweepAt = 256;
    const std::lock_guard<std::mutex> guard(lock);
    std::weak_ptr<QSGTexture> &slot = made[qMakePair(window, image.cacheKey())];
    if (std::shared_ptr<QSGTexture> known = slot.lock())
        return known;
    std::shared_ptr<QSGTexture> texture(window->createTextureFromImage(
        image, image.hasAlphaChannel() ? QQuickWindow::CreateTextureOptions() : QQuickWindow::TextureIsOpaque));
    slot = texture;
    if (made.size() >= sweepAt) {
        made.removeIf([](const auto &entry) { return entry.value().expired(); });
        sweepAt = std::max<int>(256, int(made.size()) * 2);
    }
    return texture;
}

// Rows of device pixels an image node shows at most. The raster engine hands a blend of more rows
// to its thread pool, and waiting for the pool's threads costs more than blending a cover in place
// (more still on a busy machine); a taller picture is shown as bands of one texture.
constexpr int kBandRows = 90;

// The face's nodes: the image nodes of each part shown (one, or a band each for a tall picture),
// in the order of the parts, each showing its picture's texture at the picture's own size. A
// transform node (never moved): the software renderer places the parts that join a node later by
// the state it keeps for transform nodes.
class FaceNode : public QSGTransformNode {
public:
    static constexpr int kParts = 5;
    QList<QSGImageNode *> parts[kParts];
    std::shared_ptr<QSGTexture> textures[kParts];
    qint64 keys[kParts] = {};

    ~FaceNode() override
    {
        // The image nodes go before the textures they show.
        for (QList<QSGImageNode *> &part : parts) {
            qDeleteAll(part);
            part.clear();
        }
    }
    void reorder()
    {
        while (QSGNode *child = firstChild())
            removeChildNode(child);
        for (const QList<QSGImageNode *> &part : parts)
            for (QSGImageNode *band : part)
                appendChildNode(band);
    }
};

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
    connect(this, &CachedThumbImage::imageChanged, this, &MediaCardFace::redraw);
    connect(this, &CachedThumbImage::cornerRadiusChanged, this, &MediaCardFace::redraw);
}

void MediaCardFace::componentComplete()
{
    CachedThumbImage::componentComplete();
    restyle();
}

void MediaCardFace::restyle()
{
    // The same for every card until the text size or the language changes: a grid makes a row of
    // cards at every step it scrolls.
    Fonts &shared = fonts();
    const int level = AppFontScale::shared().level();
    const QString family = UiLanguage::shared().fontFamily();
    const double dpi = FontScaled::textDpi();
    if (shared.level != level || shared.family != family || shared.dpi != dpi) {
        // Medium, as the Text it stands for asks; Text draws it at the regular face.
        shared = {level, family, dpi, RowText::drawnFont(scaledFont(13, QFont::Normal)),
                  RowText::drawnFont(scaledFont(12, QFont::Normal)), scaledFont(10, QFont::Medium), {}, {}, {}};
        shared.textKey = shared.title.key() + QChar(0x1f) + shared.caption.key();
    }
    m_titleFont = shared.title;
    m_captionFont = shared.caption;
    m_badge.font = shared.badge;
    m_duration.font = shared.badge;
    m_backdrop.symbolSize = AppFontScale::scaledSize(34, AppFontScale::shared().level());
    m_laidOutWidth = -1;
    relayout();
}

// Two lines at most, wrapped as Text wraps; when some is left over, the second line takes all the
// rest, elided at its end. The title is shaped once: its first line wraps at the width, the second
// holds all the rest unwrapped and is only drawn when it fits.
void MediaCardFace::layOutTitle(qreal available)
{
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
        height = m_tailTop + lineHeight(*m_titleTail);
    }
    m_titleHeight = qCeil(height);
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

    // A title that the view draws itself (a marked keyword) is laid out by the view alone.
    m_titleHeight = 0;
    if (m_titleRoom < 0)
        layOutTitle(available);

    m_captionHeight = 0;
    if (!m_caption.isEmpty()) {
        m_captionLine.emplace(m_caption, m_captionFont);
        if (layOutLine(*m_captionLine) > available) {
            m_captionLine.emplace(RowText::elided(m_caption, m_captionFont, Qt::ElideRight, available), m_captionFont);
            layOutLine(*m_captionLine);
        }
        m_captionHeight = implicitLineHeight(*m_captionLine);
    }
    m_laidOutWidth = available;

    qreal total = titleTop() + titleHeight();
    if (m_captionHeight > 0)
        total += kCaptionGap + m_captionHeight;
    setImplicitHeight(total);
    redraw();
    emit layoutChanged();
}

void MediaCardFace::changeLook()
{
    redraw();
    emit lookChanged();
}

void MediaCardFace::redraw()
{
    polish();
    update();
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
    else if (newGeometry.size() != oldGeometry.size())
        redraw();
}

void MediaCardFace::itemChange(ItemChange change, const ItemChangeData &value)
{
    CachedThumbImage::itemChange(change, value);
    if (change == ItemSceneChange)
        followScheme(value.window);
    if (change == ItemDevicePixelRatioHasChanged)
        redraw();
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

void MediaCardFace::drawTexts(qreal ratio, const Shown &duration, const QString &durationKey)
{
    Shown &shown = m_parts[texts];
    shown = {};
    const bool titleShown = m_titleRoom < 0 && m_titleLines && !m_title.isEmpty();
    if (!titleShown && !m_captionLine && duration.image.isNull())
        return;
    const qreal cardWidth = width();
    // What the picture depends on: the texts as shown, their look, the duration badge, the card's
    // size, where the texts start within a pixel, and the pixel ratio.
    const QString key = (titleShown ? m_title : QString()) + QChar(0x1f) + (m_captionLine ? m_caption : QString())
                        + QChar(0x1f) + fonts().textKey + QChar(0x1f) + durationKey
                        + QStringLiteral("|%1/%2/%3x%4/%5@%6")
                              .arg(m_titleColor.rgba())
                              .arg(m_captionColor.rgba())
                              .arg(cardWidth)
                              .arg(height())
                              .arg(titleHeight())
                              .arg(ratio);
    // The picture covers the duration badge, the texts and the margin over them, inside the face,
    // on whole device pixels, so that the glyphs fall on the pixels they would fall on drawn into
    // the whole face. One picture for the badge and the texts: the software renderer's work for
    // every frame grows with the nodes shown.
    qreal top = std::max<qreal>(0, titleTop() - kTextMargin);
    if (!duration.image.isNull())
        top = std::min(top, duration.at.y());
    const int firstRow = int(std::floor(top * ratio));
    const QSize pixels(int(std::ceil(cardWidth * ratio)), int(std::ceil(height() * ratio)) - firstRow);
    if (pixels.isEmpty())
        return;
    shown.at = QPointF(0, firstRow / ratio);
    if (const QImage *known = textPictures().object(key)) {
        shown.image = *known;
        return;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The hints Qt Quick paints an antialiased painted item with.
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(-shown.at);
        if (!duration.image.isNull())
            painter.drawImage(duration.at, duration.image);
        if (titleShown) {
            painter.setPen(m_titleColor);
            // A cut title shows its first line and the elided rest in place of the second.
            if (m_titleTail) {
                m_titleLines->lineAt(0).draw(&painter, QPointF(0, titleTop()));
                m_titleTail->draw(&painter, QPointF(0, titleTop() + m_tailTop));
            } else {
                m_titleLines->draw(&painter, QPointF(0, titleTop()));
            }
        }
        if (m_captionLine) {
            painter.setPen(m_captionColor);
            m_captionLine->draw(&painter, QPointF(0, titleTop() + titleHeight() + kCaptionGap));
        }
    }
    shown.image = image;
    textPictures().insert(key, new QImage(image), int(std::min<qint64>(qint64(pixels.width()) * pixels.height(), INT_MAX)));
}

void MediaCardFace::updatePolish()
{
    CachedThumbImage::updatePolish();
    for (Shown &shown : m_parts)
        shown = {};
    const qreal cardWidth = width();
    if (cardWidth <= 0 || height() <= 0 || !window())
        return;
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSizeF cover(cardWidth, coverHeight());
    const auto shared = [&](const QString &key, const QSizeF &size, const auto &draw) {
        return CachedPicture::picture(key, size, ratio, [&](QPainter &into, const QSizeF &at) { draw.draw(into, at); });
    };

    // The focus ring over everything, around the cover (on its edge) and the texts.
    if (m_focusRing) {
        const QSizeF size = this->size();
        const QColor color = m_focusRingColor;
        const QString key = QStringLiteral("cardRing|%1").arg(color.rgba(), 0, 16);
        m_parts[ring].image = CachedPicture::picture(key, size, ratio, [&](QPainter &painter, const QSizeF &at) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(color, kFocusRingWidth));
            painter.setBrush(Qt::NoBrush);
            const qreal inset = kFocusRingWidth / 2;
            painter.drawRoundedRect(QRectF(inset, inset, at.width() - 2 * inset, at.height() - 2 * inset),
                                    kCoverRadius - inset, kCoverRadius - inset);
        });
    }

    // The backdrop, its placeholder until the picture is there, the picture, then the badges.
    CoverBackdrop::Look backdrop = m_backdrop;
    if (!hasImage()) {
        backdrop.artwork = m_artwork;
        backdrop.symbol = QStringLiteral("music.note");
    }
    if (const QString key = backdrop.key(); !key.isEmpty())
        m_parts[MediaCardFace::backdrop].image = shared(key, cover, backdrop);
    if (hasImage() && cornerRadius() > 0)
        m_parts[MediaCardFace::cover].image = roundedPicture(cover, ratio);
    else if (hasImage())
        m_parts[MediaCardFace::cover].image = picture();
    Fonts &known = fonts();
    if (const BadgePart part = badgePart(known.badges, m_badge); !part.key.isEmpty())
        m_parts[badge] = {shared(part.key, part.size, m_badge), QPointF(cardWidth - 8 - part.size.width(), 8)};
    Shown durationBadge;
    const BadgePart durationPart = badgePart(known.durations, m_duration);
    if (!durationPart.key.isEmpty())
        durationBadge = {shared(durationPart.key, durationPart.size, m_duration),
                         QPointF(cardWidth - 6 - durationPart.size.width(), cover.height() - 6 - durationPart.size.height())};
    drawTexts(ratio, durationBadge, durationPart.key);
}

QSGNode *MediaCardFace::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    static_assert(FaceNode::kParts == partCount);
    auto *node = static_cast<FaceNode *>(oldNode);
    QQuickWindow *shown = window();
    if (width() <= 0 || height() <= 0 || !shown) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new FaceNode;
    const qreal ratio = shown->effectiveDevicePixelRatio();
    bool changed = false;
    for (int n = 0; n < partCount; ++n) {
        const Shown &part = m_parts[n];
        QList<QSGImageNode *> &bands = node->parts[n];
        // Where the picture shows, and which of its pixels.
        QRectF target(part.at, part.image.deviceIndependentSize());
        QRectF source(QPointF(0, 0), part.image.size());
        if (n == MediaCardFace::cover && cornerRadius() <= 0 && !part.image.isNull()) {
            // Aspect fill of the cover: the middle of the picture at the cover's scale.
            target = QRectF(0, 0, width(), coverHeight());
            const double scale = std::max(target.width() / source.width(), target.height() / source.height());
            const QSizeF seen = target.size() / scale;
            source = QRectF(QPointF((source.width() - seen.width()) / 2, (source.height() - seen.height()) / 2), seen);
        }
        const int rows = int(std::ceil(target.height() * ratio));
        const int wanted = part.image.isNull() ? 0 : std::max(1, (rows + kBandRows - 1) / kBandRows);
        if (bands.size() != wanted) {
            while (bands.size() > wanted)
                delete bands.takeLast();
            while (bands.size() < wanted) {
                QSGImageNode *band = shown->createImageNode();
                band->setOwnsTexture(false);
                band->setFiltering(QSGTexture::Linear);
                bands.append(band);
                node->keys[n] = 0;
            }
            changed = true;
        }
        if (wanted == 0) {
            node->textures[n].reset();
            node->keys[n] = 0;
            continue;
        }
        if (node->keys[n] != part.image.cacheKey() || !node->textures[n]) {
            // The old texture lives until every band shows the new one: each band's change
            // makes the renderer compare its material with those of the band's batch, which
            // holds the other bands of this part, still on the old texture.
            std::shared_ptr<QSGTexture> previous = std::exchange(node->textures[n], sharedTexture(shown, part.image));
            for (QSGImageNode *band : bands)
                band->setTexture(node->textures[n].get());
            node->keys[n] = part.image.cacheKey();
        }
        // The bands split the target on whole device rows, and the source alike.
        const qreal sourcePerRow = source.height() / (target.height() * ratio);
        for (int b = 0; b < wanted; ++b) {
            const int first = b * kBandRows;
            const int last = std::min(rows, first + kBandRows);
            const qreal top = first / ratio;
            const qreal bottom = b == wanted - 1 ? target.height() : last / ratio;
            bands[b]->setRect(QRectF(target.left(), target.top() + top, target.width(), bottom - top));
            const qreal sourceTop = first * sourcePerRow;
            const qreal sourceBottom = b == wanted - 1 ? source.height() : last * sourcePerRow;
            bands[b]->setSourceRect(QRectF(source.left(), source.top() + sourceTop, source.width(), sourceBottom - sourceTop));
        }
    }
    // New parts join the tree only once they have their textures (the renderer reads them).
    if (changed)
        node->reorder();
    return node;
}

} // namespace quorvel

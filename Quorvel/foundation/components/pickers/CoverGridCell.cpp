#include "Quorvel/foundation/components/pickers/CoverGridCell.h"

#include "Quorvel/foundation/components/RowText.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"

#include <QCache>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace quorvel {

namespace {

// A name as drawn, and where its picture lies in the cell.
struct NamePicture {
    QImage image;
    QPointF at;
};

// The names shown lately, by text, look, width and pixel ratio, so that a cell scrolling in
// again shapes nothing; 16 MB of pixels at most.
QCache<QString, NamePicture> &namePictures()
{
    static QCache<QString, NamePicture> cache(4 * 1024 * 1024);
    return cache;
}

// Room around the name's line for the glyphs that reach past it (accents, slanted strokes).
constexpr qreal kNameMargin = 2;

// The name laid out as a Text of one line cut in the middle at the cell's width, centred by the
// line itself, as Text centres it, and drawn `top` below the cell's top over `fill`.
NamePicture drawName(const QString &text, const QFont &font, const QColor &color, const QColor &fill, qreal width,
                     qreal height, qreal top, qreal ratio)
{
    const QFont drawn = RowText::drawnFont(font);
    QTextOption centred = RowText::lineOption();
    centred.setAlignment(Qt::AlignHCenter);
    QTextLayout layout;
    const auto layOut = [&](const QString &shown) {
        layout.setText(shown);
        layout.setFont(drawn);
        layout.setTextOption(centred);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(width);
        layout.endLayout();
        return line.isValid() ? line.naturalTextWidth() : 0;
    };
    if (layOut(text) > width)
        layOut(RowText::elided(text, drawn, Qt::ElideMiddle, width));
    const QTextLine line = layout.lineAt(0);
    if (!line.isValid() || line.naturalTextWidth() <= 0)
        return {};
    // The picture covers the line and its margin, inside the cell, on whole device pixels so that
    // the glyphs fall on the pixels they would fall on when drawn into the whole cell.
    const QRectF area = line.naturalTextRect()
                            .translated(0, top)
                            .adjusted(-kNameMargin, -kNameMargin, kNameMargin, kNameMargin)
                            .intersected(QRectF(0, 0, width, height));
    if (area.isEmpty())
        return {};
    const QPoint first(int(std::floor(area.left() * ratio)), int(std::floor(area.top() * ratio)));
    const QPoint last(int(std::ceil(area.right() * ratio)), int(std::ceil(area.bottom() * ratio)));
    NamePicture picture;
    picture.at = QPointF(first) / ratio;
    picture.image = QImage(QSize(last.x() - first.x(), last.y() - first.y()), QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(ratio);
    picture.image.fill(fill.alpha() == 255 ? fill : QColor(Qt::transparent));
    QPainter painter(&picture.image);
    // The hints Qt Quick paints an antialiased painted item with.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(-picture.at);
    painter.setPen(color);
    layout.draw(&painter, QPointF(0, top));
    return picture;
}

// The cell's nodes: the fill, the cover and the name, in that order, each there only when it
// draws something. The parts are children, deleted with the node; each owns its texture. A
// transform node (never moved): the software renderer places the parts that join a node later by
// the state it keeps for transform nodes, not for plain ones.
class CellNode : public QSGTransformNode {
public:
    QSGRectangleNode *fill = nullptr;
    QSGImageNode *cover = nullptr;
    QSGImageNode *name = nullptr;
    qint64 coverKey = 0;
    qint64 nameKey = 0;

    // Makes or drops the node of one part; true when the set of parts changed.
    template <typename Node, typename Make>
    static bool keep(Node *&node, bool wanted, Make make)
    {
        if (wanted == (node != nullptr))
            return false;
        if (node)
            delete node;
        node = wanted ? make() : nullptr;
        return true;
    }
    void reorder()
    {
        while (QSGNode *child = firstChild())
            removeChildNode(child);
        for (QSGNode *part : {static_cast<QSGNode *>(fill), static_cast<QSGNode *>(cover), static_cast<QSGNode *>(name)})
            if (part)
                appendChildNode(part);
    }
};

QSGImageNode *makeImageNode(QQuickWindow *window)
{
    QSGImageNode *node = window->createImageNode();
    node->setOwnsTexture(true);
    return node;
}

void setPicture(QQuickWindow *window, QSGImageNode *node, const QImage &image)
{
    node->setTexture(window->createTextureFromImage(
        image, image.hasAlphaChannel() ? QQuickWindow::CreateTextureOptions() : QQuickWindow::TextureIsOpaque));
}

} // namespace

void CoverGridLook::setFont(const QFont &font)
{
    if (m_font == font && m_font.resolveMask() == font.resolveMask())
        return;
    m_font = font;
    emit changed();
}

void CoverGridLook::setColor(const QColor &color)
{
    if (setIfChanged(m_color, color))
        emit changed();
}

void CoverGridLook::setNameTop(qreal top)
{
    if (qFuzzyCompare(m_nameTop + 1, top + 1))
        return;
    m_nameTop = top;
    emit changed();
}

void CoverGridLook::setFill(const QColor &fill)
{
    if (setIfChanged(m_fill, fill))
        emit changed();
}

void CoverGridLook::setOverlay(QQmlComponent *overlay)
{
    if (setIfChanged(m_overlay, overlay))
        emit changed();
}

CoverGridCell::CoverGridCell(QQuickItem *parent) : CachedThumbImage(parent)
{
}

void CoverGridCell::setLook(CoverGridLook *look)
{
    if (m_look == look)
        return;
    disconnect(m_lookWatch);
    m_look = look;
    if (look)
        m_lookWatch = connect(look, &CoverGridLook::changed, this, &CoverGridCell::takeLook);
    takeLook();
    emit lookChanged();
}

void CoverGridCell::takeLook()
{
    if (!m_look)
        return;
    setFont(m_look->font());
    setColor(m_look->color());
    setNameTop(m_look->nameTop());
    setFill(m_look->fill());
    setOverlay(m_look->overlay());
}

void CoverGridCell::setThumb(const FileThumb &thumb)
{
    if (!setIfChanged(m_thumb, thumb))
        return;
    setUrl(plainCover() ? thumb.coverUrl : QUrl());
    update();
    emit thumbChanged();
}

bool CoverGridCell::plainCover() const
{
    return m_thumb.isFileCover() && !m_thumb.pinned && m_thumb.resolutionLabel.isEmpty() && m_thumb.durationText.isEmpty();
}

void CoverGridCell::setText(const QString &text)
{
    if (!setIfChanged(m_text, text))
        return;
    dropLine();
    emit textChanged();
}

void CoverGridCell::setFont(const QFont &font)
{
    if (m_font == font && m_font.resolveMask() == font.resolveMask())
        return;
    m_font = font;
    dropLine();
    emit fontChanged();
}

void CoverGridCell::setColor(const QColor &color)
{
    if (!setIfChanged(m_color, color))
        return;
    dropLine();
    emit colorChanged();
}

void CoverGridCell::setNameTop(qreal top)
{
    if (qFuzzyCompare(m_nameTop + 1, top + 1))
        return;
    m_nameTop = top;
    dropLine();
    emit nameTopChanged();
}

void CoverGridCell::setFill(const QColor &fill)
{
    if (!setIfChanged(m_fill, fill))
        return;
    // The name is drawn over the fill.
    dropLine();
    emit fillChanged();
}

void CoverGridCell::setSelected(bool selected)
{
    if (setIfChanged(m_selected, selected))
        emit selectedChanged();
}

void CoverGridCell::setOverlay(QQmlComponent *overlay)
{
    if (!setIfChanged(m_overlay, overlay))
        return;
    // An item made from the previous component goes.
    if (m_overlayItem) {
        m_overlayItem->setParentItem(nullptr);
        m_overlayItem->deleteLater();
        m_overlayItem = nullptr;
        emit overlayItemChanged();
    }
    syncOverlay();
    emit overlayChanged();
}

void CoverGridCell::setOverlayShown(bool shown)
{
    if (!setIfChanged(m_overlayShown, shown))
        return;
    syncOverlay();
    emit overlayShownChanged();
}

void CoverGridCell::componentComplete()
{
    CachedThumbImage::componentComplete();
    syncOverlay();
}

void CoverGridCell::syncOverlay()
{
    if (!isComponentComplete())
        return;
    const bool wanted = m_overlayShown && m_overlay && m_overlay->isReady();
    if (!wanted && m_overlayItem) {
        m_overlayItem->setParentItem(nullptr);
        m_overlayItem->deleteLater();
        m_overlayItem = nullptr;
        emit overlayItemChanged();
        return;
    }
    if (!wanted || m_overlayItem)
        return;
    QQmlContext *context = m_overlay->creationContext();
    if (!context)
        context = qmlContext(this);
    QQuickItem *item = makeView<QQuickItem>(*m_overlay, AppLog::quick(), QStringLiteral("封面格的叠加层"),
                                            {.properties = {{QStringLiteral("cell"), QVariant::fromValue<QObject *>(this)}},
                                             .context = context,
                                             .beforeCompletion =
                                                 [this](QQuickItem &made) {
                                                     made.setParentItem(this);
                                                     made.setParent(this);
                                                 }})
                           .release();
    if (!item)
        return;
    m_overlayItem = item;
    emit overlayItemChanged();
}

void CoverGridCell::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    CachedThumbImage::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        dropLine();
}

void CoverGridCell::itemChange(ItemChange change, const ItemChangeData &value)
{
    CachedThumbImage::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        dropLine();
}

void CoverGridCell::dropLine()
{
    polish();
    update();
}

void CoverGridCell::updatePolish()
{
    CachedThumbImage::updatePolish();
    m_name = QImage();
    if (m_text.isEmpty() || width() <= 0 || !window())
        return;
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QFont drawn = RowText::drawnFont(m_font);
    // What the picture depends on: the text, its look, the cell's width and height, where the
    // line starts within a pixel, and the pixel ratio.
    const QString key = m_text + QChar(0x1f) + drawn.key() + QChar(0x1f)
                        + QStringLiteral("%1/%2/%3x%4/%5@%6")
                              .arg(m_color.rgba())
                              .arg(m_fill.rgba())
                              .arg(width())
                              .arg(height())
                              .arg(m_nameTop)
                              .arg(ratio);
    if (const NamePicture *known = namePictures().object(key)) {
        m_name = known->image;
        m_nameAt = known->at;
        return;
    }
    const NamePicture made = drawName(m_text, m_font, m_color, m_fill, width(), height(), m_nameTop, ratio);
    m_name = made.image;
    m_nameAt = made.at;
    if (!made.image.isNull())
        namePictures().insert(key, new NamePicture(made), int(std::min<qint64>(qint64(made.image.width()) * made.image.height(), INT_MAX)));
}

QSGNode *CoverGridCell::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<CellNode *>(oldNode);
    QQuickWindow *shown = window();
    if (width() <= 0 || height() <= 0 || !shown) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new CellNode;
    const QRectF bounds(0, 0, width(), height());
    const qreal side = m_thumb.side;
    const QImage &image = picture();
    const bool coverShown = plainCover() && side > 0 && !image.isNull();
    bool changed = CellNode::keep(node->fill, m_fill.alpha() > 0, [&] { return shown->createRectangleNode(); });
    changed |= CellNode::keep(node->cover, coverShown, [&] {
        node->coverKey = 0;
        return makeImageNode(shown);
    });
    changed |= CellNode::keep(node->name, !m_name.isNull(), [&] {
        node->nameKey = 0;
        return makeImageNode(shown);
    });
    if (node->fill) {
        node->fill->setRect(bounds);
        node->fill->setColor(m_fill);
    }
    if (node->cover) {
        // Aspect fill of the square under the name: the middle of the picture at the square's
        // scale, the rest cut off.
        const QRectF area(qRound((width() - side) / 2), 0, side, side);
        if (cornerRadius() > 0) {
            const QImage rounded = roundedPicture(area.size(), shown->effectiveDevicePixelRatio());
            if (node->coverKey != rounded.cacheKey()) {
                setPicture(shown, node->cover, rounded);
                node->coverKey = rounded.cacheKey();
            }
            node->cover->setSourceRect(QRectF(QPointF(0, 0), rounded.size()));
        } else {
            if (node->coverKey != image.cacheKey()) {
                setPicture(shown, node->cover, image);
                node->coverKey = image.cacheKey();
            }
            const QSizeF size = image.size();
            const double scale = std::max(area.width() / size.width(), area.height() / size.height());
            const QSizeF seen = area.size() / scale;
            node->cover->setSourceRect(QRectF(QPointF((size.width() - seen.width()) / 2, (size.height() - seen.height()) / 2), seen));
            node->cover->setFiltering(qFuzzyCompare(scale, 1.0) ? QSGTexture::Nearest : QSGTexture::Linear);
        }
        node->cover->setRect(area);
    }
    if (node->name) {
        if (node->nameKey != m_name.cacheKey()) {
            setPicture(shown, node->name, m_name);
            node->nameKey = m_name.cacheKey();
        }
        node->name->setSourceRect(QRectF(QPointF(0, 0), m_name.size()));
        node->name->setRect(QRectF(m_nameAt, m_name.deviceIndependentSize()));
    }
    // New parts join the tree only once they have their textures (the renderer reads them).
    if (changed)
        node->reorder();
    return node;
}

} // namespace quorvel

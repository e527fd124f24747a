#include "Quorvel/features/clouddownload/BtFaceDrawing.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/chrome/FontScaled.h"
#include "Quorvel/foundation/components/PaintedText.h"
#include "Quorvel/foundation/components/RowText.h"
#include "Quorvel/foundation/ui/IconRenderer.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QtMath>

namespace quorvel::btface {

namespace {

// The software renderer's node: the drawing made with the renderer's own painter, where the
// renderer places it and inside what it redraws.
class DrawnNode : public QSGRenderNode {
public:
    explicit DrawnNode(QQuickWindow *window) : m_window(window) {}

    QSizeF size;
    bool opaque = false;
    std::function<void(QPainter *)> draw;

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter || !draw)
            return;
        // What the renderer redraws of the item, inside the clips above it: nothing when the
        // item lies outside them (a row the list keeps made beyond its edge).
        const QRegion *clip = state->clipRegion();
        if (clip && clip->isEmpty())
            return;
        if (clip)
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        // Placed on whole pixels, as the renderer places a picture: an item at a fractional place
        // draws its texts and edges where a picture of it would show them.
        QTransform place = matrix()->toTransform();
        if (place.type() <= QTransform::TxTranslate) {
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            place = QTransform::fromTranslate(qRound(place.dx() * ratio) / ratio, qRound(place.dy() * ratio) / ratio);
        }
        painter->setTransform(place);
        painter->setOpacity(inheritedOpacity());
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // As a fresh painter draws: text smoothed, edges and pictures not.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
        draw(painter);
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override
    {
        return opaque && inheritedOpacity() >= 1.0 ? BoundedRectRendering | OpaqueRendering : BoundedRectRendering;
    }
    QRectF rect() const override { return QRectF(QPointF(0, 0), size); }

private:
    QQuickWindow *m_window;
};

} // namespace

QImage checkMark(bool on, const QColor &tint, int pixels)
{
    const QString name = on ? QStringLiteral("symbol.checkmark.square.fill") : QStringLiteral("symbol.square");
    return IconRenderer::shared().render(IconRenderer::iconPath(name), QSize(pixels, pixels), tint).value_or(QImage());
}

std::shared_ptr<const QTextLayout> layOutLine(const QString &text, const QFont &font, int elide, qreal available)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    if (quorvel::layOutLine(*layout) > available && available >= 0) {
        layout = std::make_shared<QTextLayout>(RowText::elided(text, font, elide, available), font);
        quorvel::layOutLine(*layout);
    }
    return layout;
}

QFont drawnSheetFont()
{
    return RowText::drawnFont(scaledFont(12));
}

QColor blended(const QColor &under, const QColor &over, qreal share)
{
    const qreal a = over.alphaF() * share;
    return QColor::fromRgbF(float(under.redF() * (1 - a) + over.redF() * a), float(under.greenF() * (1 - a) + over.greenF() * a),
                            float(under.blueF() * (1 - a) + over.blueF() * a));
}

QSGNode *drawingNode(QQuickItem *item, QSGNode *oldNode, QSizeF size, bool opaque, std::function<void(QPainter *)> draw)
{
    QQuickWindow *shown = item->window();
    if (!shown || size.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    if (shown->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto *node = static_cast<DrawnNode *>(oldNode);
        if (!node)
            node = new DrawnNode(shown);
        node->size = size;
        node->opaque = opaque;
        node->draw = std::move(draw);
        node->markDirty(QSGNode::DirtyMaterial);
        return node;
    }
    const qreal ratio = shown->effectiveDevicePixelRatio();
    QImage picture(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        draw(&painter);
    }
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (!node) {
        node = shown->createImageNode();
        node->setOwnsTexture(true);
    }
    node->setTexture(shown->createTextureFromImage(picture));
    node->setRect(QRectF(QPointF(0, 0), size));
    return node;
}

} // namespace quorvel::btface

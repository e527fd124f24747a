#include "Quorvel/clouddownload/BtFileRowFace.h"

#include "Quorvel/chrome/AppFontScale.h"
#include "Quorvel/chrome/FontScaled.h"
#include "Quorvel/components/Colors.h"
#include "Quorvel/components/IconRenderer.h"
#include "Quorvel/components/RowText.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QtMath>

#include <optional>

namespace quorvel {

namespace {

// The check box symbol in `tint` at `pixels` (the icon renderer keeps what it drew: every row
// shows one of two).
QImage checkMark(bool on, const QColor &tint, int pixels)
{
    const QString name = on ? QStringLiteral("symbol.checkmark.square.fill") : QStringLiteral("symbol.square");
    return IconRenderer::shared().render(IconRenderer::iconPath(name), QSize(pixels, pixels), tint).value_or(QImage());
}

// `text` on one line in `font`, cut where `elide` says when it is wider than `available`.
std::shared_ptr<const QTextLayout> layOutLine(const QString &text, const QFont &font, int elide, qreal available)
{
    const auto make = [&](const QString &line) {
        auto layout = std::make_shared<QTextLayout>(line, font);
        layout->setTextOption(RowText::lineOption());
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine first = layout->createLine();
        if (first.isValid())
            first.setLineWidth(qreal(INT_MAX / 256));
        layout->endLayout();
        return layout;
    };
    std::shared_ptr<QTextLayout> layout = make(text);
    if (layout->lineCount() > 0 && layout->lineAt(0).naturalTextWidth() > available)
        layout = make(RowText::elided(text, font, elide, available));
    return layout;
}

qreal naturalWidth(const std::shared_ptr<const QTextLayout> &layout)
{
    return layout && layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : 0;
}

// `over` at `share` of its own opacity laid over the opaque `under`.
QColor blended(const QColor &under, const QColor &over, qreal share)
{
    const qreal a = over.alphaF() * share;
    return QColor::fromRgbF(float(under.redF() * (1 - a) + over.redF() * a), float(under.greenF() * (1 - a) + over.greenF() * a),
                            float(under.blueF() * (1 - a) + over.blueF() * a));
}

// What a row draws, taken from the row while the scene is synchronised (the renderer may draw
// it after the row changed again).
struct RowLook {
    QSizeF size;
    QColor fill;
    QColor divider;
    QImage mark;
    QRectF markBox;
    std::shared_ptr<const QTextLayout> path;
    QPointF pathAt;
    QColor pathColor;
    std::shared_ptr<const QTextLayout> sizeText;
    QPointF sizeAt;
    QColor sizeColor;
    std::optional<QColor> ring;
};

void drawRow(QPainter *painter, const RowLook &look)
{
    const qreal w = look.size.width();
    const qreal h = look.size.height();
    painter->fillRect(QRectF(0, 0, w, h - 1), look.fill);
    painter->fillRect(QRectF(0, h - 1, w, 1), look.divider);
    painter->drawImage(look.markBox, look.mark);
    painter->setPen(look.pathColor);
    look.path->draw(painter, look.pathAt);
    painter->setPen(look.sizeColor);
    look.sizeText->draw(painter, look.sizeAt);
    if (look.ring) {
        painter->setPen(QPen(*look.ring, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(1, 1, w - 2, h - 2));
    }
}

// The software renderer's node: the row drawn with the renderer's own painter, where the
// renderer places it and inside what it redraws.
class DrawnRowNode : public QSGRenderNode {
public:
    explicit DrawnRowNode(QQuickWindow *window) : m_window(window) {}

    RowLook look;

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        // What the renderer redraws of the row, inside the clips above it: nothing when the
        // row lies outside them (a row the list keeps made beyond its edge).
        const QRegion *clip = state->clipRegion();
        if (clip && clip->isEmpty())
            return;
        if (clip)
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        // Placed on whole pixels, as the renderer places a picture: a row at a fractional place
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
        drawRow(painter, look);
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return QRectF(QPointF(0, 0), look.size); }

private:
    QQuickWindow *m_window;
};

} // namespace

BtFileRowFace::BtFileRowFace(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &BtFileRowFace::restyle);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &BtFileRowFace::restyle);
    connect(this, &QQuickItem::activeFocusChanged, this, [this] { update(); });
}

void BtFileRowFace::componentComplete()
{
    QQuickItem::componentComplete();
    m_colors = Colors::of(this, true);
    if (m_colors)
        connect(m_colors, &Colors::schemeChanged, this, [this] { update(); });
    restyle();
}

void BtFileRowFace::restyle()
{
    QFont font;
    font.setPointSizeF(AppFontScale::shared().size(12) * 72.0 / FontScaled::textDpi());
    font.setFamily(UiLanguage::shared().fontFamily());
    m_font = RowText::drawnFont(font);
    m_laidOutWidth = -1;
    update();
}

void BtFileRowFace::setPath(const QString &path)
{
    if (m_path == path)
        return;
    m_path = path;
    m_laidOutWidth = -1;
    update();
    emit pathChanged();
}

void BtFileRowFace::setSizeText(const QString &text)
{
    if (m_sizeText == text)
        return;
    m_sizeText = text;
    m_laidOutWidth = -1;
    update();
    emit sizeTextChanged();
}

void BtFileRowFace::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    emit selectedChanged();
}

void BtFileRowFace::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void BtFileRowFace::layOut()
{
    const qreal available = std::max<qreal>(0, pathWidth());
    if (m_laidOutWidth == available && m_pathLine && m_sizeLine)
        return;
    m_pathLine = layOutLine(m_path, m_font, Qt::ElideMiddle, available);
    m_sizeLine = layOutLine(m_sizeText, m_font, Qt::ElideRight, kSizeColumn);
    m_drawnPath = m_pathLine->text();
    m_laidOutWidth = available;
}

QString BtFileRowFace::drawnPath()
{
    layOut();
    return m_drawnPath;
}

QSGNode *BtFileRowFace::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QQuickWindow *shown = window();
    const qreal w = width();
    const qreal h = height();
    if (!m_colors || !shown || w <= 0 || h <= 0) {
        delete oldNode;
        return nullptr;
    }
    const qreal ratio = shown->effectiveDevicePixelRatio();
    RowLook look;
    look.size = QSizeF(w, h);
    look.fill = m_selected ? blended(m_colors->surface(), m_colors->accent(), 0.07) : m_colors->surface();
    look.divider = blended(look.fill, m_colors->divider(), 0.5);
    look.mark = checkMark(m_selected, m_selected ? m_colors->accent() : m_colors->textSecondary(), qCeil(kMark * ratio));
    look.markBox = QRectF(kInset + (kCheckColumn - kMark) / 2, qRound((h - kMark) / 2), kMark, kMark);
    // One line each, centred as anchored texts are: the line's height rounded up.
    layOut();
    const qreal lineHeight = m_pathLine->lineCount() > 0 ? qCeil(m_pathLine->lineAt(0).height()) : 0;
    const qreal lineTop = qRound((h - lineHeight) / 2);
    look.path = m_pathLine;
    look.pathAt = QPointF(kInset + kCheckColumn, lineTop);
    look.pathColor = m_colors->textPrimary();
    look.sizeText = m_sizeLine;
    look.sizeAt = QPointF(w - kInset - naturalWidth(m_sizeLine), lineTop);
    look.sizeColor = m_colors->textSecondary();
    if (hasActiveFocus())
        look.ring = m_colors->accentMuted();

    if (shown->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto *node = static_cast<DrawnRowNode *>(oldNode);
        if (!node)
            node = new DrawnRowNode(shown);
        node->look = std::move(look);
        node->markDirty(QSGNode::DirtyMaterial);
        return node;
    }
    QImage picture(QSize(qCeil(w * ratio), qCeil(h * ratio)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        drawRow(&painter, look);
    }
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (!node) {
        node = shown->createImageNode();
        node->setOwnsTexture(true);
    }
    node->setTexture(shown->createTextureFromImage(picture));
    node->setRect(QRectF(0, 0, w, h));
    return node;
}

} // namespace quorvel

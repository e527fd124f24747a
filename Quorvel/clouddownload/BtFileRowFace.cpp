#include "Quorvel/clouddownload/BtFileRowFace.h"

#include "Quorvel/chrome/AppFontScale.h"
#include "Quorvel/chrome/FontScaled.h"
#include "Quorvel/components/Colors.h"
#include "Quorvel/components/IconRenderer.h"
#include "Quorvel/components/RowText.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QHash>
#include <QPainter>
#include <QtMath>

namespace quorvel {

namespace {

// The check box symbol in `tint` at `pixels`, drawn once for each and kept: every row shows one
// of two.
const QImage &checkMark(bool on, const QColor &tint, int pixels)
{
    static QHash<QString, QImage> drawn;
    const QString name = on ? QStringLiteral("symbol.checkmark.square.fill") : QStringLiteral("symbol.square");
    const QString key = name + QLatin1Char('/') + tint.name(QColor::HexArgb) + QLatin1Char('/') + QString::number(pixels);
    auto found = drawn.find(key);
    if (found == drawn.end())
        found = drawn.insert(key, IconRenderer::shared()
                                      .render(IconRenderer::iconPath(name), QSize(pixels, pixels), tint)
                                      .value_or(QImage())
                                      .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return *found;
}

// `text` on one line in `font`, cut where `elide` says when it is wider than `available`.
void layOutLine(std::optional<QTextLayout> &layout, const QString &text, const QFont &font, int elide, qreal available)
{
    const auto make = [&](const QString &line) {
        layout.emplace(line, font);
        layout->setTextOption(RowText::lineOption());
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine first = layout->createLine();
        if (first.isValid())
            first.setLineWidth(qreal(INT_MAX / 256));
        layout->endLayout();
        return first.isValid() ? first.naturalTextWidth() : 0;
    };
    if (make(text) > available)
        make(RowText::elided(text, font, elide, available));
}

qreal naturalWidth(const std::optional<QTextLayout> &layout)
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

} // namespace

BtFileRowFace::BtFileRowFace(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    // The row lies on the sheet's surface: painted opaque in it, it is copied, not blended.
    setOpaquePainting(true);
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &BtFileRowFace::restyle);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &BtFileRowFace::restyle);
    connect(this, &QQuickItem::activeFocusChanged, this, [this] { update(); });
}

void BtFileRowFace::componentComplete()
{
    QQuickPaintedItem::componentComplete();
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
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void BtFileRowFace::layOut()
{
    const qreal available = std::max<qreal>(0, pathWidth());
    if (m_laidOutWidth == available && m_pathLine && m_sizeLine)
        return;
    layOutLine(m_pathLine, m_path, m_font, Qt::ElideMiddle, available);
    layOutLine(m_sizeLine, m_sizeText, m_font, Qt::ElideRight, kSizeColumn);
    m_laidOutWidth = available;
}

QString BtFileRowFace::drawnPath()
{
    layOut();
    return m_pathLine->text();
}

void BtFileRowFace::paint(QPainter *painter)
{
    if (!m_colors)
        return;
    const qreal w = width();
    const qreal h = height();
    const QColor fill = m_selected ? blended(m_colors->surface(), m_colors->accent(), 0.07) : m_colors->surface();
    painter->fillRect(QRectF(0, 0, w, h - 1), fill);
    painter->fillRect(QRectF(0, h - 1, w, 1), blended(fill, m_colors->divider(), 0.5));

    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QImage &mark = checkMark(m_selected, m_selected ? m_colors->accent() : m_colors->textSecondary(),
                                   qCeil(kMark * ratio));
    const QRectF markBox(kInset + (kCheckColumn - kMark) / 2, qRound((h - kMark) / 2), kMark, kMark);
    painter->drawImage(markBox, mark);

    // One line each, centred as anchored texts are: the line's height rounded up.
    layOut();
    const qreal lineHeight = m_pathLine->lineCount() > 0 ? qCeil(m_pathLine->lineAt(0).height()) : 0;
    const qreal lineTop = qRound((h - lineHeight) / 2);
    painter->setPen(m_colors->textPrimary());
    m_pathLine->draw(painter, QPointF(kInset + kCheckColumn, lineTop));
    painter->setPen(m_colors->textSecondary());
    m_sizeLine->draw(painter, QPointF(w - kInset - naturalWidth(m_sizeLine), lineTop));

    if (hasActiveFocus()) {
        painter->setPen(QPen(m_colors->accentMuted(), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(1, 1, w - 2, h - 2));
    }
}

} // namespace quorvel

/*
 * Paints a list row from text layouts prepared ahead of the paint. A setter here stores its value,
 * redoes only what depends on it and emits lookChanged; paint() wraps and elides nothing itself.
 * No text is laid out before componentComplete(), whose restyle() makes the fonts and lays
 * everything out; a change of font scale or language runs it again. The name and the line under it
 * are centred as one block, so a new height of either moves m_nameTop. One-line texts come from a
 * cache the rows share.
 */
#include "Quorvel/features/player/panels/PlaylistRowFace.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/components/CachedPicture.h"
#include "Quorvel/foundation/components/PaintedFill.h"
#include "Quorvel/foundation/components/PaintedText.h"
#include "Quorvel/foundation/components/RowText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QCache>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace quorvel {

namespace {

constexpr qreal kCoverRadius = 6;
constexpr qreal kNameGap = 5;
constexpr qreal kDetailGap = 6;
constexpr int kNameLines = 2;

// A font as FontScaled makes it, at Text's resolution of half a point.
QFont drawnFont(double base, QFont::Weight weight)
{
    return RowText::drawnFont(scaledFont(base, weight));
}

// Where a centred item's centre lies, as anchors put it: odd whole widths a half point on.
qreal anchoredCentre(qreal size)
{
    // Example: a badge 15 high centres at 8 and a text 12 high at 6, so the text starts 2 below
    // the badge's top, where plain halves would give 1.5.
    const int whole = int(size);
    return whole % 2 ? (size + 1) / 2 : size / 2;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

void fillRounded(QPainter *painter, const QRectF &box, qreal radius, const QColor &color)
{
    // Pen, brush and smoothing are put back by restore(), so the texts and square fills drawn
    // afterwards don't inherit them.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    // Corners are held to half the shorter side: a box 4 high asked for a radius of 3 gets 2.
    const qreal corner = std::min({radius, box.width() / 2, box.height() / 2});
    painter->drawRoundedRect(box, corner, corner);
    painter->restore();
}

} // namespace

PlaylistRowFace::PlaylistRowFace(QQuickItem *parent) : CachedThumbImage(parent)
{
    // The fill and the lines are drawn as the list's other rows draw theirs, without smoothing;
    // the rounded parts smooth their own edges.
    setAntialiasing(false);
    setCornerRadius(kCoverRadius);
    setImplicitHeight(kRowHeight);
    m_badge.fill = QColor::fromRgbF(0, 0, 0, 0.65f);
    m_badge.color = Qt::white;
    m_badge.radius = 3;
    m_badge.horizontalPadding = 4;
    m_badge.verticalPadding = 1.5;
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &PlaylistRowFace::restyle);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &PlaylistRowFace::restyle);
    connect(this, &CachedThumbImage::imageChanged, this, [this] { update(); });
}

void PlaylistRowFace::componentComplete()
{
    // The base call comes first, as restyle() does nothing while isComponentComplete() is still
    // false.
    CachedThumbImage::componentComplete();
    restyle();
}

void PlaylistRowFace::restyle()
{
    if (!isComponentComplete())
        return;
    m_nameFont = drawnFont(12, m_current ? QFont::DemiBold : QFont::Normal);
    m_detailFont = drawnFont(10, QFont::Normal);
    // Digits of one width, so the times of the list line up.
    m_badge.font = drawnFont(9, QFont::Medium);
    m_badge.font.setFamily(QStringLiteral("monospace"));
    m_laidOutWidth = -1;
    layOutBadge();
    // Goes before the name, since layOutName() places the whole block with the m_detailHeight
    // found here.
    layOutDetails();
    layOutName();
    update();
}

// Wrapped anywhere at the column's width into two lines at most; when some is left over, the
// last line takes all the rest, elided at its end. Then centred with the line under it.
void PlaylistRowFace::layOutName()
{
    const qreal available = nameWidth();
    if (!isComponentComplete())
        return;
    m_nameLines.reset();
    m_nameTail.reset();
    m_laidOutWidth = width();
    // No room for the column: no lines (rather than those of an earlier name or width).
    if (available <= 0) {
        m_nameHeight = 0;
        return;
    }
    QTextOption wrapping = RowText::lineOption();
    wrapping.setWrapMode(QTextOption::WrapAnywhere);
    // Each call begins with a new layout, so a second try keeps no lines of the first. It returns
    // the height of the lines made and the position in the name where they stop.
    const auto layOut = [&](int lines) {
        m_nameLines.emplace(m_name, m_nameFont);
        m_nameLines->setTextOption(wrapping);
        m_nameLines->setCacheEnabled(true);
        return layOutWrapped(*m_nameLines, available, lines);
    };
    auto [height, end] = layOut(kNameLines);
    // Example: a name of 60 characters fits 25 to a line. Two lines stop at 50, short of 60, so it
    // is laid out again with one line, which stops at 25; everything from 25 on becomes the tail,
    // elided to the column's width.
    if (end < m_name.size()) {
        const auto [tailTop, restStart] = layOut(kNameLines - 1);
        m_tailTop = tailTop;
        const QString rest = m_name.mid(restStart);
        QTextLayout whole(rest, m_nameFont);
        const bool cut = layOutLine(whole) > available;
        m_nameTail.emplace(cut ? RowText::elided(rest, m_nameFont, Qt::ElideRight, available) : rest, m_nameFont);
        layOutLine(*m_nameTail);
        height = m_tailTop + lineHeight(*m_nameTail);
    }
    m_nameHeight = qCeil(height);
    // Example: a name 30 high over details 13 high gives (72 - 30 - 5 - 13) / 2 = 12, and paint()
    // then puts the details at 12 + 30 + 5 = 47. It counts with kRowHeight, not height(), so the
    // divider's extra point doesn't shift the texts.
    m_nameTop = (kRowHeight - m_nameHeight - kNameGap - m_detailHeight) / 2;
    m_laidOutWidth = width();
}

// Looks a line up by font and text and lays it out only on a miss. The cache holds 512 lines and
// drops the least recently used; a row still showing a dropped line keeps it alive through its own
// shared_ptr. The layouts are const because several rows may draw the same one.
PlaylistRowFace::Line PlaylistRowFace::sharedLine(const QString &text, const QFont &font)
{
    static QCache<QString, Line> lines(512);
    const QString key = font.key() + QLatin1Char('\n') + text;
    if (const Line *line = lines.object(key))
        return *line;
    auto layout = std::make_shared<QTextLayout>(text, font);
    layOutLine(*layout);
    Line line = std::move(layout);
    // The cache owns this heap copy of the pointer and may delete it on a later insert, so the
    // caller gets a copy of its own.
    lines.insert(key, new Line(line));
    return line;
}

void PlaylistRowFace::layOutDetails()
{
    if (!isComponentComplete())
        return;
    // The size's line gives the height of the row under the name, even when it is empty.
    m_sizeLine = sharedLine(m_sizeText, m_detailFont);
    m_detailHeight = implicitLineHeight(*m_sizeLine);
    m_separator.reset();
    m_watchedLine.reset();
    if (!m_watchedText.isEmpty()) {
        m_separator = sharedLine(QStringLiteral("|"), m_detailFont);
        m_watchedLine = sharedLine(m_watchedText, m_detailFont);
    }
    // A change of the details alone doesn't run layOutName(), so the block is centred again here
    // with the name height already known.
    m_nameTop = (kRowHeight - m_nameHeight - kNameGap - m_detailHeight) / 2;
}

void PlaylistRowFace::layOutBadge()
{
    m_badgeLine.reset();
    if (!isComponentComplete() || m_badge.text.isEmpty())
        return;
    m_badgeLine = sharedLine(m_badge.text, m_badge.font);
}

int PlaylistRowFace::nameLineCount() const
{
    if (!m_nameLines)
        return 0;
    return m_nameTail ? m_nameLines->lineCount() + 1 : m_nameLines->lineCount();
}

void PlaylistRowFace::changeFill()
{
    // The current row is tested first, so it keeps the accent tint even while hovered.
    const QColor fill = m_current   ? withAlpha(m_accent, 0.08)
                        : m_hovered ? QColor::fromRgbF(1, 1, 1, 0.05f)
                                    : QColor(Qt::transparent);
    setPaintedFill(*this, fill);
}

void PlaylistRowFace::changeLook()
{
    update();
    emit lookChanged();
}

void PlaylistRowFace::setName(const QString &name)
{
    if (!setIfChanged(m_name, name))
        return;
    layOutName();
    changeLook();
}

void PlaylistRowFace::setSizeText(const QString &text)
{
    if (!setIfChanged(m_sizeText, text))
        return;
    layOutDetails();
    changeLook();
}

void PlaylistRowFace::setWatchedText(const QString &text)
{
    if (!setIfChanged(m_watchedText, text))
        return;
    layOutDetails();
    changeLook();
}

void PlaylistRowFace::setWatchedShare(qreal share)
{
    // qFuzzyCompare is relative and doesn't work against 0; adding 2 moves shares of -1...1 to
    // 1...3. Going from -1 to 0 compares 1 with 2 and counts as a change.
    if (qFuzzyCompare(share + 2, m_watchedShare + 2))
        return;
    m_watchedShare = share;
    changeLook();
}

void PlaylistRowFace::setDurationText(const QString &text)
{
    if (!setIfChanged(m_badge.text, text))
        return;
    layOutBadge();
    changeLook();
}

void PlaylistRowFace::setCurrent(bool current)
{
    if (!setIfChanged(m_current, current))
        return;
    // The current row's name is semibold.
    if (isComponentComplete()) {
        // The weight changes the glyphs' widths, so the name has to be wrapped again. Before
        // completion this is left to restyle(), which picks the weight from m_current.
        m_nameFont = drawnFont(12, m_current ? QFont::DemiBold : QFont::Normal);
        layOutName();
    }
    changeFill();
    changeLook();
}

void PlaylistRowFace::setHovered(bool hovered)
{
    if (!setIfChanged(m_hovered, hovered))
        return;
    // Only the fill shows the hover; paint() doesn't read it, and no text is laid out again.
    changeFill();
    emit lookChanged();
}

void PlaylistRowFace::setDivider(bool divider)
{
    if (!setIfChanged(m_divider, divider))
        return;
    // The divider gets a point of its own below the row, 73 in all, so what lies above stays put.
    setImplicitHeight(kRowHeight + (divider ? 1 : 0));
    changeLook();
}

void PlaylistRowFace::setAccent(const QColor &accent)
{
    if (!setIfChanged(m_accent, accent))
        return;
    changeFill();
    changeLook();
}

void PlaylistRowFace::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    CachedThumbImage::geometryChange(newGeometry, oldGeometry);
    // A change of height alone, such as the divider's, leaves the line breaks as they are.
    if (newGeometry.width() != m_laidOutWidth)
        layOutName();
}

void PlaylistRowFace::paint(QPainter *painter)
{
    if (width() <= 0)
        return;
    // The marker along the current row's leading edge.
    if (m_current)
        painter->fillRect(QRectF(0, 0, 3, kRowHeight), m_accent);

    // The cover over its backdrop, then the running time and the watched bar over the cover.
    const QRectF cover(kCoverX, kCoverY, kCoverWidth, kCoverHeight);
    // The backdrop is one picture for every row: filling its rounded shape in each row's paint
    // costs more than copying it.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QColor backdrop = QColor::fromRgbF(1, 1, 1, 0.08f);
    painter->drawImage(cover.topLeft(),
                       CachedPicture::picture(QStringLiteral("playlistBackdrop|%1").arg(backdrop.rgba(), 0, 16), cover.size(), ratio,
                                              [&](QPainter &into, const QSizeF &size) {
                                                  fillRounded(&into, QRectF(QPointF(0, 0), size), kCoverRadius, backdrop);
                                              }));
    drawPicture(painter, cover);
    if (m_badgeLine) {
        const qreal textWidth = naturalWidth(*m_badgeLine);
        const qreal textHeight = implicitLineHeight(*m_badgeLine);
        const QSizeF badge(textWidth + 2 * m_badge.horizontalPadding, textHeight + 2 * m_badge.verticalPadding);
        // The badge sits 4 in from the cover's right and bottom edges. With the cover ending at
        // 103 and 64, a badge of 30 x 15 starts at 69, 45.
        const QRectF box(QPointF(cover.right() - 4 - badge.width(), cover.bottom() - 4 - badge.height()), badge);
        fillRounded(painter, box, m_badge.radius, m_badge.fill);
        painter->setPen(m_badge.color);
        m_badgeLine->draw(painter, box.topLeft() + QPointF(anchoredCentre(badge.width()) - anchoredCentre(textWidth),
                                                   anchoredCentre(badge.height()) - anchoredCentre(textHeight)));
    }
    // A share of -1 or 0 draws no bar; 0.5 fills 45 of the cover's 90, and a share above 1 stops
    // at the full width.
    if (m_watchedShare > 0) {
        painter->fillRect(QRectF(cover.x(), cover.bottom() - 2.5, cover.width() * std::min<qreal>(1, m_watchedShare), 2.5),
                          m_accent);
    }

    // The name, then the size, "|" and the watched text on the line under it.
    if (m_nameLines) {
        painter->setPen(m_current ? m_accent : QColor::fromRgbF(1, 1, 1, 0.9f));
        m_nameLines->draw(painter, QPointF(kTextX, m_nameTop));
        if (m_nameTail)
            m_nameTail->draw(painter, QPointF(kTextX, m_nameTop + m_tailTop));
    }
    const qreal detailTop = m_nameTop + m_nameHeight + kNameGap;
    const qreal sizeWidth = m_sizeText.isEmpty() ? 0 : naturalWidth(*m_sizeLine);
    if (sizeWidth > 0) {
        painter->setPen(QColor::fromRgbF(1, 1, 1, 0.4f));
        m_sizeLine->draw(painter, QPointF(kTextX, detailTop));
    }
    if (m_separator && m_watchedLine) {
        // Example: a size 40 wide puts the separator at 113 + 40 + 6 = 159, and if that is 3 wide
        // the watched text starts at 168. Without a size the separator starts at 113, with no gap
        // before it.
        const qreal separatorX = kTextX + sizeWidth + (sizeWidth > 0 ? kDetailGap : 0);
        painter->setPen(QColor::fromRgbF(1, 1, 1, 0.2f));
        m_separator->draw(painter, QPointF(separatorX, detailTop));
        painter->setPen(m_current ? withAlpha(m_accent, 0.9) : QColor::fromRgbF(1, 1, 1, 0.4f));
        m_watchedLine->draw(painter, QPointF(separatorX + naturalWidth(*m_separator) + kDetailGap, detailTop));
    }

    if (m_divider)
        painter->fillRect(QRectF(kTextX, kRowHeight, width() - kTextX, 1), QColor::fromRgbF(1, 1, 1, 0.06f));
}

} // namespace quorvel

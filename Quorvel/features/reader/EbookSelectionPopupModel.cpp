/*
 * Turns the controller's selection and last chosen style and colour into the values the pop-up is
 * drawn from, and passes its clicks back to the controller. The only state kept here is the
 * container size; the getters compute their answers afresh on each read. The controller's two
 * signals are relayed as one changed signal, which every property shares, so bindings read the new
 * position, marks and title together. The controller is held weakly, so its presence is checked
 * before each use.
 */
#include "Quorvel/features/reader/EbookSelectionPopupModel.h"

#include "Quorvel/features/reader/EbookHighlightColors.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QVariantMap>

#include <algorithm>

namespace quorvel {

namespace {

QString styleTitle(czk::HighlightStyle style)
{
    // There is no default case, so the compiler can warn when a new style lacks a title; only a
    // value outside the enum reaches the empty string below.
    switch (style) {
    case czk::HighlightStyle::background: return QStringLiteral("高亮");
    case czk::HighlightStyle::underline: return QStringLiteral("下划线");
    case czk::HighlightStyle::wavy: return QStringLiteral("波浪线");
    }
    return {};
}

QString colorTitle(czk::HighlightColor color)
{
    switch (color) {
    case czk::HighlightColor::red: return QStringLiteral("红色");
    case czk::HighlightColor::orange: return QStringLiteral("橙色");
    case czk::HighlightColor::yellow: return QStringLiteral("黄色");
    case czk::HighlightColor::green: return QStringLiteral("绿色");
    case czk::HighlightColor::blue: return QStringLiteral("蓝色");
    case czk::HighlightColor::purple: return QStringLiteral("紫色");
    }
    return {};
}

} // namespace

// Works with the pop-up's centre, which x() and y() turn back into its top left. The rectangle and
// the container must share one origin, or the limits below mean nothing.
EbookSelectionPopupModel::Placement EbookSelectionPopupModel::place(QRectF rect, QSizeF container)
{
    const double halfWidth = kWidth / 2;
    const double halfHeight = kHeight / 2;
    Placement placed;
    // Standing above takes the height of 107, a gap of 8 and the margin of 8, so the selection
    // must start at 123 or further down. At 123 the wanted centre is 123 - 6 - 53.5 = 63.5; at 122
    // the pop-up goes below.
    placed.above = rect.top() - kHeight - kAboveGap >= kMargin;
    const double wantedX = rect.center().x();
    const double wantedY = placed.above ? rect.top() - kGap - halfHeight : rect.bottom() + kGap + halfHeight;
    const double minX = halfWidth + kMargin;
    const double minY = halfHeight + kMargin;
    // The minimum wins when the container is too small for both margins, where std::clamp would be
    // undefined because its bounds cross. At a width of 200 the upper limit is max(200 - 145, 145)
    // = 145, so the left margin holds and the pop-up overflows on the right.
    placed.centre = QPointF(std::min(std::max(container.width() - minX, minX), std::max(minX, wantedX)),
                            std::min(std::max(container.height() - minY, minY), std::max(minY, wantedY)));
    // The pointer makes up for what the horizontal limit moved. In a container 800 wide, a
    // selection centred at 40 puts the pop-up at 145 and the pointer at -105; one centred at 10
    // would need -135 and stops at -119.
    placed.pointerShift = std::clamp(wantedX - placed.centre.x(), -kPointerReach, kPointerReach);
    return placed;
}

EbookSelectionPopupModel::EbookSelectionPopupModel(EbookSelectionController *controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{
    if (!m_controller)
        return;
    connect(m_controller, &EbookSelectionController::selectionChanged, this, &EbookSelectionPopupModel::changed);
    connect(m_controller, &EbookSelectionController::styleChanged, this, &EbookSelectionPopupModel::changed);
}

EbookSelectionPopupModel::Placement EbookSelectionPopupModel::placement() const
{
    // The default placement has its centre at (0, 0), so x() is -137 and y() is -53.5; shown() is
    // false in the same cases.
    if (!m_controller || !m_controller->selection())
        return {};
    return place(m_controller->selection()->rect, m_container);
}

bool EbookSelectionPopupModel::shown() const
{
    return m_controller && m_controller->hasSelection();
}

QColor EbookSelectionPopupModel::currentColor() const
{
    return highlightColor(m_controller ? m_controller->color() : czk::HighlightColor::red);
}

QVariantList EbookSelectionPopupModel::styles() const
{
    QVariantList list;
    // The order here is the order of the list. The raw value is what chooseStyle() takes back.
    for (czk::HighlightStyle style : {czk::HighlightStyle::background, czk::HighlightStyle::underline, czk::HighlightStyle::wavy})
        list.append(QVariantMap{{QStringLiteral("raw"), czk::wireValue(style)},
                                {QStringLiteral("title"), styleTitle(style)},
                                {QStringLiteral("selected"), m_controller && m_controller->style() == style}});
    return list;
}

QVariantList EbookSelectionPopupModel::colors() const
{
    QVariantList list;
    for (czk::HighlightColor color : kHighlightPaletteCases)
        list.append(QVariantMap{{QStringLiteral("raw"), czk::wireValue(color)},
                                {QStringLiteral("title"), colorTitle(color)},
                                {QStringLiteral("color"), highlightColor(color)},
                                {QStringLiteral("selected"), m_controller && m_controller->color() == color}});
    return list;
}

QString EbookSelectionPopupModel::highlightTitle() const
{
    const bool over = m_controller && m_controller->selection() && m_controller->selection()->existingHighlight;
    return over ? QStringLiteral("取消划线") : QStringLiteral("划线");
}

void EbookSelectionPopupModel::setContainerSize(double width, double height)
{
    // Until this is first called the size is Qt's invalid -1 by -1, and place() pins the centre to
    // its minimum of (145, 61.5).
    const QSizeF size(width, height);
    if (setIfChanged(m_container, size))
        emit changed();
}

void EbookSelectionPopupModel::chooseStyle(const QString &raw)
{
    // A choice goes straight to applyHighlight() with the current colour, not just into the
    // remembered style; chooseColor() does the reverse.
    if (m_controller)
        m_controller->applyHighlight(raw, m_controller->colorRaw());
}

void EbookSelectionPopupModel::chooseColor(const QString &raw)
{
    if (m_controller)
        m_controller->applyHighlight(m_controller->styleRaw(), raw);
}

void EbookSelectionPopupModel::highlightAction()
{
    if (!m_controller || !m_controller->selection())
        return;
    if (m_controller->selection()->existingHighlight)
        m_controller->removeExistingHighlight();
    else
        m_controller->applyHighlight(m_controller->style(), m_controller->color());
}

void EbookSelectionPopupModel::noteAction()
{
    if (m_controller)
        m_controller->beginNewNote();
}

void EbookSelectionPopupModel::copyAction()
{
    if (m_controller)
        m_controller->copySelection();
}

void EbookSelectionPopupModel::searchAction()
{
    if (m_controller)
        m_controller->searchSelectionOnWeb();
}

void EbookSelectionPopupModel::readAloudAction()
{
    if (m_controller)
        m_controller->readAloudFromSelection();
}

} // namespace quorvel

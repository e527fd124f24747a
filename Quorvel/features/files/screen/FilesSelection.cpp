// FilesSelection: clicks and the checkbox's toggle, clicks on the empty area, the marquee drag
// and its auto-scroller.
#include "Quorvel/features/files/screen/FilesSelection.h"

#include "Quorvel/features/files/model/FilesViewModel.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>

namespace quorvel {

FilesSelection::FilesSelection(const FilesGridFrames &grid, QObject *parent)
    : FilesScreenPart(parent), m_grid(grid), m_marqueeScroller(std::make_unique<MarqueeAutoScroller>())
{
    modifierState = [] { return QGuiApplication::keyboardModifiers(); };
    connect(&m_marquee, &czk::MarqueeSelectionSession::visualChanged, this, &FilesSelection::marqueeVisualChanged);
}

FilesSelection::~FilesSelection()
{
    m_marqueeScroller->stop();
}

// ---- a folder's name and its row under one press

void FilesSelection::nameTookPress()
{
    if (m_nameTookPress)
        return;
    m_nameTookPress = true;
    // The flag lasts until the event loop's next turn, so handlers run for the same press can see
    // it while later presses don't. Naming `this` as context cancels the reset if the part is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { m_nameTookPress = false; });
}

void FilesSelection::nameOpenedFolder()
{
    m_nameOpenedAt.start();
}

bool FilesSelection::followsNameOpening() const
{
    // With a double-click interval of 400 ms, a click 250 ms after the name opened a folder still
    // belongs to that opening, one after 500 ms does not. The timer is invalid until a name first
    // opened a folder.
    return m_nameOpenedAt.isValid()
           && m_nameOpenedAt.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

bool FilesSelection::rowClickIsTheNames() const
{
    return m_nameTookPress || followsNameOpening();
}

// ---- clicks

void FilesSelection::handleRowClick(const czk::FileItem &item)
{
    FilesViewModel &pane = *m_pane;
    const Qt::KeyboardModifiers keys = heldKeys();
    // Shift replaces the selection with the rows from the anchor to the click, both included:
    // anchor at 5 and click at 2 select 2 to 5. The anchor stays, so a further Shift click spans
    // from the same row. If either item is no longer listed, the click is handled as one without
    // Shift.
    if (keys.testFlag(Qt::ShiftModifier) && pane.selectionAnchorId()) {
        const QList<czk::FileItem> &items = pane.items();
        const auto indexOf = [&](const QString &id) {
            const auto found = std::find_if(items.cbegin(), items.cend(), [&](const auto &i) { return i.id == id; });
            return found == items.cend() ? qsizetype(-1) : qsizetype(found - items.cbegin());
        };
        const qsizetype anchor = indexOf(*pane.selectionAnchorId());
        const qsizetype clicked = indexOf(item.id);
        if (anchor >= 0 && clicked >= 0) {
            QSet<QString> range;
            for (qsizetype i = std::min(anchor, clicked); i <= std::max(anchor, clicked); ++i)
                range.insert(items[i].id);
            pane.setSelection(range);
            return;
        }
    }
    if (keys.testFlag(Qt::ControlModifier)) {
        toggleRowSelection(item);
        return;
    }
    pane.setSelection({item.id});
    pane.setSelectionAnchorId(item.id);
}

void FilesSelection::toggleRowSelection(const czk::FileItem &item)
{
    FilesViewModel &pane = *m_pane;
    QSet<QString> selection = pane.selection();
    // remove() answers whether the item was selected, which decides the direction of the toggle.
    // Deselecting drops the anchor only if it was this very item; selecting always makes the item
    // the new anchor.
    if (selection.remove(item.id)) {
        if (pane.selectionAnchorId() == item.id)
            pane.setSelectionAnchorId(std::nullopt);
    } else {
        selection.insert(item.id);
        pane.setSelectionAnchorId(item.id);
    }
    pane.setSelection(selection);
}

bool FilesSelection::clickEmptyArea(QPointF point, bool grid)
{
    if (!isEmptyArea(point, grid))
        return false;
    clearSelection();
    return true;
}

void FilesSelection::clearSelection()
{
    if (!m_pane->selection().isEmpty())
        m_pane->setSelection({});
}


bool FilesSelection::isEmptyArea(QPointF point, bool grid) const
{
    // In the grid the gaps between cells are empty area too. In the list only the height counts:
    // with 10 items everything from 10 * kRowHeight down is empty, and with no items every point
    // is.
    if (grid)
        return std::none_of(m_grid.gridCellFrames().cbegin(), m_grid.gridCellFrames().cend(),
                            [&](const QRectF &frame) { return frame.contains(point); });
    return point.y() < 0 || point.y() >= double(m_pane->items().size()) * kRowHeight;
}

// ---- marquee

void FilesSelection::cancelMarquee()
{
    m_marqueeScroller->stop();
    m_marquee.cancel();
}

// Runs for every move of the drag; the first one opens the session. `apply` updates the session
// only, and the pane gets the result in marqueeEnded.
void FilesSelection::marqueeChanged(QPointF start, QPointF current, const MarqueeApply &apply)
{
    FilesViewModel &pane = *m_pane;
    // A denied session stays denied until the drag ends.
    if (!m_marquee.isActive() && !m_marquee.isDenied()) {
        // Control is read only as the session opens, so pressing or releasing it later in the drag
        // changes nothing. With it, the present selection is the base the marquee works on;
        // without it, the base is empty and the pane's selection is cleared at once.
        const bool adding = heldKeys().testFlag(Qt::ControlModifier);
        m_marquee.begin(adding ? pane.selection() : QSet<QString>());
        if (!adding && !pane.selection().isEmpty())
            pane.setSelection({});
    }
    if (m_marquee.isActive() || m_marquee.isDenied())
        apply(m_marquee.baseSelection(), czk::MarqueeSelection::rect(start, current));
    QPointer<FilesSelection> self(this);
    // Handed over at each move, so the scroller's ticks use the latest start and callback. The
    // callers' `apply` holds a plain `this`, which is why `self` is tested before it is called.
    m_marqueeScroller->begin(start, [self, apply](const QRectF &rect) {
        if (self)
            apply(self->m_marquee.baseSelection(), rect);
    });
}

void FilesSelection::marqueeEnded()
{
    m_marqueeScroller->stop();
    // No result means there is nothing to commit, and the pane's selection stays. An equal result
    // is not set again.
    const std::optional<QSet<QString>> selection = m_marquee.end();
    if (selection && *selection != m_pane->selection())
        m_pane->setSelection(*selection);
}

void FilesSelection::applyListMarquee(const QSet<QString> &base, const QRectF &rect)
{
    QStringList ids;
    // The ids go in list order, since a row's index times kRowHeight is its position.
    for (const czk::FileItem &item : m_pane->items())
        ids << item.id;
    const czk::MarqueeListResult result = czk::MarqueeSelection::listResult(ids, base, kRowHeight, rect);
    m_marquee.update(result.selection, czk::MarqueeHighlight::list(result.hitRange, kRowHeight), rect);
}

void FilesSelection::applyGridMarquee(const QSet<QString> &base, const QRectF &rect, const QHash<QString, QRectF> &frames)
{
    QSet<QString> current;
    for (const czk::FileItem &item : m_pane->items())
        current.insert(item.id);
    const czk::MarqueeGridResult result = czk::MarqueeSelection::gridResult(frames, current, base, rect);
    QList<QRectF> hits;
    // Walks the pane's items rather than the hit set, so the highlighted frames come in item
    // order, which a hash set would not give.
    for (const czk::FileItem &item : m_pane->items())
        if (result.hitIDs.contains(item.id))
            hits << frames.value(item.id);
    m_marquee.update(result.selection, czk::MarqueeHighlight::grid(hits), rect);
}

void FilesSelection::listMarqueeChanged(QPointF start, QPointF current)
{
    marqueeChanged(start, current, [this](const QSet<QString> &base, const QRectF &rect) { applyListMarquee(base, rect); });
}

void FilesSelection::gridMarqueeChanged(QPointF start, QPointF current, const QVariantMap &frames)
{
    QHash<QString, QRectF> byId;
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        byId.insert(it.key(), it.value().toRectF());
    // `byId` is captured by value: the scroller keeps the callback and calls it from later ticks,
    // after this method has returned.
    marqueeChanged(start, current,
                   [this, byId](const QSet<QString> &base, const QRectF &rect) { applyGridMarquee(base, rect, byId); });
}

QRectF FilesSelection::marqueeRect() const
{
    const QRectF rect = m_marquee.visual().rect.value_or(QRectF());
    // A purely horizontal drag has height 0 and would be invisible; it is drawn 1 high. The same
    // holds for the width.
    return QRectF(rect.topLeft(), QSizeF(std::max(1.0, rect.width()), std::max(1.0, rect.height())));
}

QVariantList FilesSelection::marqueeRows() const
{
    QVariantList rows;
    if (const auto *list = std::get_if<czk::MarqueeHighlight::List>(&m_marquee.visual().highlight.value))
        for (qint64 i = list->range.lower; i < list->range.upper; ++i)
            rows << QVariantMap{{QStringLiteral("y"), double(i) * list->rowHeight},
                                {QStringLiteral("height"), list->rowHeight}};
    return rows;
}

QVariantList FilesSelection::marqueeCells() const
{
    QVariantList cells;
    if (const auto *grid = std::get_if<czk::MarqueeHighlight::Grid>(&m_marquee.visual().highlight.value))
        for (const QRectF &frame : grid->rects)
            cells << frame;
    return cells;
}

void FilesSelection::gridLayoutMarqueeChanged(QPointF start, QPointF current)
{
    // The frames are read anew at each call, so ticks that scroll the grid use the frames known at
    // that moment, not those from the last pointer move.
    marqueeChanged(start, current, [this](const QSet<QString> &base, const QRectF &rect) {
        applyGridMarquee(base, rect, m_grid.gridCellFrames());
    });
}


// ---- the auto-scroller

FilesSelection::MarqueeAutoScroller::~MarqueeAutoScroller()
{
    stop();
}

void FilesSelection::MarqueeAutoScroller::begin(QPointF from, std::function<void(const QRectF &)> applyRect)
{
    start = from;
    apply = std::move(applyRect);
    // Each drag move calls this again; the running timer is kept, because restarting it every time
    // would hold back its ticks while the pointer moves.
    if (timer)
        return;
    timer = std::make_unique<QTimer>();
    timer->setInterval(kInterval);
    // The timer belongs to the scroller and dies with it; its ticks never outlive it.
    QObject::connect(timer.get(), &QTimer::timeout, [this] { tick(); });
    timer->start();
}

void FilesSelection::MarqueeAutoScroller::stop()
{
    if (timer) {
        timer->stop();
        // Stopping may happen inside the timer's own tick: it goes at the next turn.
        timer.release()->deleteLater();
    }
    // Dropping the callback also frees what it captured, such as the grid's frames. A repeated
    // stop does nothing more.
    apply = nullptr;
}

// All three values share the content's coordinates, with `top` the scroll offset. The step grows
// with the depth into the edge band: 20 deep gives 20 * 0.35 + 4 = 11, capped at kMaxStep,
// negative for upward. Past the edge the depth keeps growing. In a viewport so low that the bands
// overlap, the bottom one wins.
double FilesSelection::MarqueeAutoScroller::step(double pointerY, double top, double height)
{
    const double bottom = top + height;
    if (pointerY > bottom - kEdgeBand) {
        const double depth = pointerY - (bottom - kEdgeBand);
        return std::min(depth * 0.35 + 4, kMaxStep);
    }
    if (pointerY < top + kEdgeBand) {
        const double depth = (top + kEdgeBand) - pointerY;
        return -std::min(depth * 0.35 + 4, kMaxStep);
    }
    return 0;
}

void FilesSelection::MarqueeAutoScroller::tick()
{
    const std::shared_ptr<ScrollTarget> view = scrollView.lock();
    // A list that was destroyed or hidden ends the scrolling from within the tick.
    if (!view || !view->isShown()) {
        stop();
        return;
    }
    const std::optional<QPointF> p = pointer ? pointer() : std::nullopt;
    // Without a pointer position this tick is skipped, but the timer runs on.
    if (!p)
        return;
    const double top = view->offset();
    const double height = view->viewportHeight();
    const double delta = step(p->y(), top, height);
    if (delta == 0)
        return;
    // With content 1000 high, a viewport of 400 and an offset of 590, a step of 20 stops at 600
    // instead of 610. Content lower than the viewport gives a limit of 0. At either end the target
    // equals the offset and the tick does nothing.
    const double target = std::min(std::max(0.0, top + delta), std::max(0.0, view->contentHeight() - height));
    if (target == top)
        return;
    view->scrollTo(target);
    // Asked again after the scroll: a pointer held still now lies over another point of the
    // content, so the rectangle has to be extended although no drag move arrives.
    const std::optional<QPointF> q = pointer ? pointer() : std::nullopt;
    if (q && apply)
        apply(czk::MarqueeSelection::rect(start, *q));
}

} // namespace quorvel

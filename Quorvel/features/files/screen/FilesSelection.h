#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/MarqueeSelectionSession.h"
#include "Quorvel/foundation/components/ScrollTarget.h"
#include "Quorvel/features/files/list/FilesListWindow.h"
#include "Quorvel/features/files/screen/FilesGridFrames.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The file list screen's selection by pointer (`FilesView.selection`): clicks on rows and cells
// with their modifier rules, the checkbox's toggle, clicks on the empty area, and the marquee
// drag with what its overlay and highlight layer draw and its auto-scroller. Rows are
// `kRowHeight` tall; cells lie where the grid's frames say. Main thread.
class FilesSelection : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    // What the marquee overlay and highlight layer draw (content coordinates): the rectangle
    // (none while idle), the hit rows as {y, height} and the hit cells' frames.
    Q_PROPERTY(bool hasMarqueeRect READ hasMarqueeRect NOTIFY marqueeVisualChanged FINAL)
    Q_PROPERTY(QRectF marqueeRect READ marqueeRect NOTIFY marqueeVisualChanged FINAL)
    Q_PROPERTY(QVariantList marqueeRows READ marqueeRows NOTIFY marqueeVisualChanged FINAL)
    Q_PROPERTY(QVariantList marqueeCells READ marqueeCells NOTIFY marqueeVisualChanged FINAL)
public:
    class MarqueeAutoScroller;

    // Height of a list row; the marquee hits rows of this height.
    static constexpr double kRowHeight = FilesListWindow::kRowHeight;

    // Hits the cells where `grid` says they lie.
    explicit FilesSelection(const FilesGridFrames &grid, QObject *parent = nullptr);
    ~FilesSelection() override;

    // The keys held with the click being handled (unless set): those the click's own event
    // carried, as the application read them from it. Not the keyboard's state when the click is
    // handled: a busy program reads a Control-click after Control has been let go.
    std::function<Qt::KeyboardModifiers()> modifierState;
    Qt::KeyboardModifiers heldKeys() const { return modifierState ? modifierState() : Qt::NoModifier; }

    // ---- clicks
    // Shift extends from the anchor, Control toggles, a plain click selects only the item.
    void handleRowClick(const czk::FileItem &item);
    // Control-click's toggle, whatever keys are held.
    void toggleRowSelection(const czk::FileItem &item);
    // A click on the empty area.
    Q_INVOKABLE void clearSelection();
    // A click at a point of the list's or grid's content: outside every row or cell it clears
    // the selection. Whether it did.
    Q_INVOKABLE bool clickEmptyArea(QPointF point, bool grid);
    Q_INVOKABLE bool isEmptyArea(QPointF point, bool grid) const;

    // ---- a folder's name and its row under one press
    // A press on a folder's name reaches the name's click and its row's (or cell's) own click:
    // the name's acts, and the row's of the same press is no click of its own. A folder the
    // name opened is the first click of a double click as often as not: the list's clicks
    // that come within the double-click time after it (on the name or the row now under the
    // pointer, single or double) are its second click and do nothing.

    // The name's click took the press now being delivered.
    void nameTookPress();
    // The name's click opened its folder.
    void nameOpenedFolder();
    // A name's click now belongs to a folder the name opened just before.
    bool followsNameOpening() const;
    // A row's or cell's click now is the name's press, or belongs to a folder the name opened.
    bool rowClickIsTheNames() const;

    // ---- marquee
    czk::MarqueeSelectionSession &marquee() { return m_marquee; }
    MarqueeAutoScroller &marqueeScroller() { return *m_marqueeScroller; }
    using MarqueeApply = std::function<void(const QSet<QString> &base, const QRectF &rect)>;
    // A change of the marquee drag from `start` to `current` (content coordinates).
    void marqueeChanged(QPointF start, QPointF current, const MarqueeApply &apply);
    void marqueeEnded();
    // The screen left: the drag ends without a selection.
    void cancelMarquee();
    // For QML: the list's or the grid's drag (the grid passes its cells' frames by id, or uses
    // the grid's frames).
    Q_INVOKABLE void listMarqueeChanged(QPointF start, QPointF current);
    Q_INVOKABLE void gridMarqueeChanged(QPointF start, QPointF current, const QVariantMap &frames);
    Q_INVOKABLE void gridLayoutMarqueeChanged(QPointF start, QPointF current);
    Q_INVOKABLE void endMarquee() { marqueeEnded(); }
    bool hasMarqueeRect() const { return m_marquee.visual().rect.has_value(); }
    // At least 1 by 1.
    QRectF marqueeRect() const;
    QVariantList marqueeRows() const;
    QVariantList marqueeCells() const;
    // The list's apply function: rows of kRowHeight.
    void applyListMarquee(const QSet<QString> &base, const QRectF &rect);
    // The grid's apply function over the cells' frames.
    void applyGridMarquee(const QSet<QString> &base, const QRectF &rect, const QHash<QString, QRectF> &frames);

signals:
    void marqueeVisualChanged();

private:
    void paneDidChange(FilesViewModel *) override {}

    const FilesGridFrames &m_grid;
    // Cleared at the next turn of the event loop: every handler of one press has run by then.
    bool m_nameTookPress = false;
    QElapsedTimer m_nameOpenedAt;
    czk::MarqueeSelectionSession m_marquee;
    std::unique_ptr<MarqueeAutoScroller> m_marqueeScroller;
};

// Scrolls the list while the pointer is held in or beyond the 30-point band at its top or
// bottom during a marquee drag, and grows the marquee with the scrolled content. Ticks every
// 1/60 s from the first change of the drag to its end, reading the pointer each time.
class FilesSelection::MarqueeAutoScroller {
public:
    static constexpr double kEdgeBand = 30;
    static constexpr double kMaxStep = 28;
    static constexpr std::chrono::milliseconds kInterval{16};

    std::weak_ptr<ScrollTarget> scrollView;
    std::unique_ptr<QTimer> timer;
    QPointF start;
    std::function<void(const QRectF &)> apply;
    // The pointer in content coordinates; nothing while it cannot be read.
    std::function<std::optional<QPointF>()> pointer;

    ~MarqueeAutoScroller();
    void begin(QPointF from, std::function<void(const QRectF &)> applyRect);
    void stop();
    void tick();
    // The scroll of one tick for a pointer at y over a visible band from top to top + height:
    // downwards (positive) near or past the bottom, upwards near or past the top, else 0.
    static double step(double pointerY, double top, double height);
};

} // namespace quorvel

#pragma once

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

namespace quorvel {

class RowCanvas;

// An item that the RowCanvas around it draws (RowText, RowBox, a CachedThumbImage): it finds the
// nearest canvas up its parents when completed or moved, tells it when its look or place
// changes, and leaves it when destroyed.
class RowCanvasPart {
public:
    RowCanvasPart() = default;
    RowCanvasPart(const RowCanvasPart &) = delete;
    RowCanvasPart &operator=(const RowCanvasPart &) = delete;
    virtual ~RowCanvasPart();

    // Draws the part with the painter in the part's own coordinates.
    virtual void drawInCanvas(QPainter *painter) = 0;
    RowCanvas *canvas() const { return m_canvas; }
    // The canvas is going away.
    void leaveCanvas(RowCanvas *canvas);

protected:
    // Looks for the canvas up `self`'s parents; the items in between are watched, as their moves
    // move the part in the canvas. Returns whether the canvas changed.
    bool findCanvas(QQuickItem *self);
    // Asks the canvas, if any, to paint anew.
    void repaintCanvas() const;

private:
    void dropWatch();

    QPointer<RowCanvas> m_canvas;
    QList<QMetaObject::Connection> m_ancestorWatch;
};

// `RowCanvas`: the drawing surface of one row (or cell) of a long list. The parts inside it, at
// any depth (RowText, RowBox, CachedThumbImage), draw nothing themselves: the canvas paints them
// all, over its `fill` and in their order in the item tree, into one cached picture that the
// software renderer only copies while the list scrolls, and paints it anew when a part's look,
// place or visibility changes. Everything else in the row (icons, spinners, focus rings, mouse
// areas) stays ordinary items above the canvas.
//
//     RowCanvas { fill: Colors.windowBackground; RowText { text: row.name; FontScaled.size: 13 } }
//
// An opaque `fill` lets the renderer skip what lies under the row; a transparent one paints the
// parts over whatever is behind it.
class RowCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY fillChanged FINAL)
public:
    explicit RowCanvas(QQuickItem *parent = nullptr);
    ~RowCanvas() override;

    QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);

    void paint(QPainter *painter) override;

    // Called by the parts inside: they join on completion and leave when destroyed or moved out.
    void addPart(RowCanvasPart *part);
    void removePart(RowCanvasPart *part);

signals:
    void fillChanged();

private:
    void paintParts(QPainter *painter, QQuickItem *item);

    QColor m_fill = Qt::transparent;
    QList<RowCanvasPart *> m_parts;
};

} // namespace quorvel

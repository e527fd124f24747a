#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

namespace quorvel {

class RowText;

// `RowCanvas`: the drawing surface of one row (or cell) of a long list. The RowText items inside
// it, at any depth, draw nothing themselves: the canvas paints them all, over its `fill`, into
// one cached picture that the software renderer only copies while the list scrolls, and paints
// it anew when a text, its colour, place or visibility changes. Everything else in the row
// (icons, bars, focus rings, mouse areas) stays ordinary items above the canvas.
//
//     RowCanvas { fill: Colors.windowBackground; RowText { text: row.name; FontScaled.size: 13 } }
//
// An opaque `fill` lets the renderer skip what lies under the row; a transparent one paints the
// texts over whatever is behind it.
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

    // Called by the texts inside: they join on completion and leave when destroyed or moved out.
    void addText(RowText *text);
    void removeText(RowText *text);

signals:
    void fillChanged();

private:
    QColor m_fill = Qt::transparent;
    QList<QPointer<RowText>> m_texts;
};

} // namespace quorvel

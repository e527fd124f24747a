#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

namespace quorvel {

// The two shapes of the selection pop-up: its pointer, a triangle pointing up or down filling
// the item, and the wavy line under the wavy style's letter, stroked. Main thread.
class EbookPopupShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // "pointerUp", "pointerDown" or "wavy".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY shapeChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged FINAL)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY shapeChanged FINAL)
public:
    explicit EbookPopupShape(QQuickItem *parent = nullptr);

    const QString &kind() const { return m_kind; }
    void setKind(const QString &kind);
    QColor color() const { return m_color; }
    void setColor(QColor color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);

    // The pointer in a rectangle: from the middle of one edge to the far corners.
    static QPainterPath triangle(QRectF rect, bool pointingUp);
    // Four quadratic half waves across the rectangle's middle, the first bulging up.
    static QPainterPath wavyLine(QRectF rect);

    void paint(QPainter *painter) override;

signals:
    void shapeChanged();

private:
    QString m_kind = QStringLiteral("pointerUp");
    QColor m_color = Qt::black;
    double m_lineWidth = 1.5;
};

} // namespace quorvel

#pragma once

#include "Quorvel/foundation/components/RowCanvas.h"

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// `RowBox`: a filled rectangle, with rounded corners when `radius` is set, drawn by the
// RowCanvas around it (see RowCanvas): the panes, badges and bars of a row that a Rectangle
// would draw anew in every frame. Outside a canvas it draws nothing.
class RowBox : public QQuickItem, public RowCanvasPart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged FINAL)
public:
    explicit RowBox(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void drawInCanvas(QPainter *painter) override;

signals:
    void colorChanged();
    void radiusChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color = Qt::white;
    qreal m_radius = 0;
};

} // namespace quorvel

#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqml.h>

namespace quorvel {

// `HistoryFlow`: lays its children out left to right at their implicit sizes, `spacing` apart,
// and starts a new row, `rowSpacing` below, when the next child would pass the right edge. A
// child wider than the row starts a row of its own (unless it comes first) and is given the
// row's width. The flow is as wide as it is given (300 points when it is given no width) and
// as high as its rows (0 without children).
class HistoryFlow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged FINAL)
    Q_PROPERTY(double rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY rowSpacingChanged FINAL)

public:
    static constexpr double kDefaultWidth = 300;

    struct Placement {
        QList<QPointF> origins;
        QList<double> widths;
        QSizeF size;
    };
    // Where children of these ideal sizes go in a row width of `width`.
    static Placement place(const QList<QSizeF> &ideal, double width, double spacing, double rowSpacing);

    explicit HistoryFlow(QQuickItem *parent = nullptr);

    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);
    double rowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(double spacing);

signals:
    void spacingChanged();
    void rowSpacingChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    double m_spacing = 8;
    double m_rowSpacing = 8;
};

} // namespace quorvel

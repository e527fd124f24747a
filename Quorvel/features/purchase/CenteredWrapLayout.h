#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// `CenteredWrapLayout`: the product cards' grid. The width decides the columns and one item
// width for all (between `minItemWidth` and `maxItemWidth`); the children flow into rows of that
// many, each child given the item width and its row's height (the tallest child's), and every
// row, the last included, is centred. Without a width it asks for every child side by side at
// the largest width. Main thread.
class CenteredWrapLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal minItemWidth READ minItemWidth WRITE setMinItemWidth NOTIFY metricsChanged FINAL)
    Q_PROPERTY(qreal maxItemWidth READ maxItemWidth WRITE setMaxItemWidth NOTIFY metricsChanged FINAL)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY metricsChanged FINAL)
    // Between rows; below 0 (the default) the spacing between items.
    Q_PROPERTY(qreal rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY metricsChanged FINAL)
public:
    struct Metrics {
        qreal minItemWidth = 188;
        qreal maxItemWidth = 260;
        qreal spacing = 16;
        qreal rowSpacing = -1;
    };
    struct Columns {
        int columns = 1;
        qreal itemWidth = 0;
        bool operator==(const Columns &) const = default;
    };
    struct Placement {
        QList<QPointF> origins;
        QList<qreal> rowHeights;
        qreal itemWidth = 0;
        qreal height = 0;
    };

    // The columns and the item width for a width; a width that is no finite number counts as
    // the smallest item width.
    static Columns columns(qreal width, const Metrics &metrics);
    // The width asked for without a proposal: all `count` children side by side at the largest
    // width.
    static qreal idealWidth(qsizetype count, const Metrics &metrics);
    // Where each child goes in bounds of `width` starting at x = 0, given the children's heights
    // at the item width; the rows' heights and the total height.
    static Placement place(qreal width, const QList<qreal> &heights, const Metrics &metrics);

    explicit CenteredWrapLayout(QQuickItem *parent = nullptr);

    qreal minItemWidth() const { return m_metrics.minItemWidth; }
    void setMinItemWidth(qreal value);
    qreal maxItemWidth() const { return m_metrics.maxItemWidth; }
    void setMaxItemWidth(qreal value);
    qreal spacing() const { return m_metrics.spacing; }
    void setSpacing(qreal value);
    qreal rowSpacing() const { return m_metrics.rowSpacing; }
    void setRowSpacing(qreal value);

signals:
    void metricsChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    Metrics m_metrics;
};

} // namespace quorvel

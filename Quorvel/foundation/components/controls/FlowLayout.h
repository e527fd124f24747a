#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// `FlowLayout`: places its visible children (a Repeater among them takes no place) left to right at their implicit sizes, `spacing`
// apart, and starts a new row `spacing` below when the next child would pass the right edge.
// Rows are left-aligned and share their top edge; the first child of a row stays in it however
// wide it is (and then reaches past the edge). With a width set, that width is the one rows fill;
// without one, everything is one row and the implicit width is the sum of the children's widths
// plus one spacing per child. The implicit height is the rows' height. Main thread.
class FlowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged FINAL)
public:
    explicit FlowLayout(QQuickItem *parent = nullptr);

    struct Arrangement {
        QList<QPointF> positions; // top-leading corner of each child, in order
        QSizeF size;              // what the layout needs
        bool operator==(const Arrangement &) const = default;
    };
    // Where children of these sizes go within `width` (none: no limit).
    static Arrangement arrange(const QList<QSizeF> &sizes, std::optional<qreal> width, qreal spacing);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

signals:
    void spacingChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QList<QQuickItem *> placedChildren() const;
    void watch(QQuickItem *child);

    qreal m_spacing = 6;
};

} // namespace quorvel

#pragma once

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// `FlowRow`: places its visible children left to right at their implicit sizes, `spacing`
// apart, and starts a new row `rowSpacing` below the previous one when the next child would
// pass the width; a child wider than the width is given the width instead. Without a width,
// everything stands in one row. Its implicit size is what it needs. Main thread.
class FlowRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged FINAL)
    Q_PROPERTY(qreal rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY rowSpacingChanged FINAL)
public:
    explicit FlowRow(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    qreal rowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(qreal spacing);

signals:
    void spacingChanged();
    void rowSpacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    qreal m_spacing = 0;
    qreal m_rowSpacing = 0;
};

} // namespace quorvel

#pragma once

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// `FlowRow`: places its visible children left to right at their implicit sizes, `spacing`
// after each, and starts a new row `rowSpacing` below the previous one when the next child
// would pass the width (a row's first child never does); a child wider than a positive width is
// given the width instead. Rows start at the left and are top-aligned. Its implicit width is
// the width given, or without one (everything in one row) the children's widths with one
// spacing after each; its implicit height is the rows' with their spacings. Main thread.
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

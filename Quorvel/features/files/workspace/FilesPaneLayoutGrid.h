#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

// `FilesPaneLayoutGrid`: places its first children (as many as the layout has panes) in the
// layout's pane frames, `spacing` apart. `layout` is a raw value; an unrecognised one is
// `single`. Without a size of its own it is 800 by 600.
class FilesPaneLayoutGrid : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString layout READ layout WRITE setLayout NOTIFY layoutChanged FINAL)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged FINAL)

public:
    explicit FilesPaneLayoutGrid(QQuickItem *parent = nullptr);

    QString layout() const { return m_layout; }
    void setLayout(const QString &layout);
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);

signals:
    void layoutChanged();
    void spacingChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QString m_layout = QStringLiteral("single");
    double m_spacing = 0;
};

} // namespace quorvel

#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// `PlaylistPanelSides`: the playlist panel outline's two long sides, one point wide along the
// item's left and right edges, drawn in pieces of at most kPiece points. The software renderer
// hands a translucent fill of many lines to worker threads and waits for them; pieces this short
// it fills at once, with the same pixels. Main thread.
class PlaylistPanelSides : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
public:
    static constexpr int kPiece = 64;

    explicit PlaylistPanelSides(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void colorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color = Qt::transparent;
};

} // namespace quorvel

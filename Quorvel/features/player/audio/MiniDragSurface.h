#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqml.h>

namespace quorvel {

// Lies over the whole mini player and makes its panel movable: a press that moves 3 px or
// more starts a system move of the window; a click (less movement) on the cover or the title
// column asks for the full player. Presses on the three transport buttons and the close
// button's corner are not its own: they reach the buttons beneath.
class MiniDragSurface : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr QRectF kCover{12, 10, 40, 40};
    static constexpr QRectF kTitle{62, 10, 120, 40};
    static constexpr QRectF kButtons[] = {{192, 15, 30, 30}, {232, 15, 30, 30}, {272, 15, 30, 30}};
    static constexpr double kCloseSide = 28;
    static constexpr double kDragDistance = 3;

    explicit MiniDragSurface(QQuickItem *parent = nullptr);

    bool contains(const QPointF &point) const override;
    // The close button's corner: 28 px square at the top right, from x 0 in a narrower view.
    QRectF closeRect() const;

signals:
    void restoreRequested();
    // A press became a drag (the window moves with the mouse from then on).
    void dragStarted();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Containment as rectangles count it: minimum edges inside, maximum edges outside.
    static bool inside(const QRectF &rect, const QPointF &point);

    std::optional<QPointF> m_pressScene;
    QPointF m_pressLocal;
    bool m_dragging = false;
};

} // namespace quorvel

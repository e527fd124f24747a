#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

class QQuickWindow;

namespace quorvel {

// Draws its child items in a surface of their own while `active`: a native child window laid
// over this item's place in its window. A window whose scene graph has no partial updates (a GPU
// scene graph) draws all its pixels again for any change, so a small part that moves all the time
// costs a whole window a frame; in a surface of its own it draws only its own pixels and the
// window around it draws nothing. Used only where that holds: a GPU scene graph on X11, with the
// window shown and not minimised; elsewhere, and whenever it is not active, the children stay in
// this item and draw as any other.
// The surface is opaque and takes neither the pointer nor the keyboard (both go to the window
// under it), so the children draw what lies behind them themselves while `separate`: `offset` is
// this item's place in `origin`, to lay a copy of `origin`'s background at. Nothing of the window
// may lie above this item while it is active. Main thread.
class OwnSurface : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(QQuickItem *origin READ origin WRITE setOrigin NOTIFY originChanged FINAL)
    Q_PROPERTY(QPointF offset READ offset NOTIFY offsetChanged FINAL)
    Q_PROPERTY(bool separate READ separate NOTIFY separateChanged FINAL)
public:
    explicit OwnSurface(QQuickItem *parent = nullptr);
    ~OwnSurface() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    QQuickItem *origin() const { return m_origin; }
    void setOrigin(QQuickItem *origin);
    QPointF offset() const { return m_offset; }
    // The children draw in the surface of their own now.
    bool separate() const { return !m_surface.isNull(); }
    // That surface while separate, else none.
    QQuickWindow *surface() const { return m_surface; }
    // Whether a window redraws all of itself for any change and lets child windows lie over it
    // (a GPU scene graph on X11).
    static bool helps(const QQuickWindow *window);

signals:
    void activeChanged();
    void originChanged();
    void offsetChanged();
    void separateChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void refresh();
    void place();
    void enter(QQuickWindow *window);
    void leave();
    void returnChildren();

    bool m_active = false;
    QPointer<QQuickItem> m_origin;
    QPointF m_offset;
    QPointer<QWindow> m_window;
    // A child of the window's, which takes it along when it goes first.
    QPointer<QQuickWindow> m_surface;
    QQuickItem *m_holder = nullptr;
    QList<QPointer<QQuickItem>> m_moved;
};

} // namespace quorvel

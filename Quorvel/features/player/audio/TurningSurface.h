#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRegion>
#include <QSharedPointer>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqml.h>

class QQuickItemGrabResult;
class QPaintDevice;
class QQuickWindow;
class QWindow;

namespace quorvel {

class AudioLevelBars;
class SpinningCover;
class TurningSurfaceWindow;

// Draws a turning cover (`turningItem`, turned by `spinningCover`'s angle), and the level bars
// when given (`levelBars`), over this item's place in a raster surface of its own while
// `active`: a native child window that paints only the pixels that change. A GPU scene graph
// draws all the pixels of its window again for any change (on a display without a GPU Mesa
// shades each of them in software, and a frame of even a small window costs the render thread,
// the rasteriser threads and a swap); here a step of the cover repaints the cover's square with
// its picture turned, and a step of the bars their strip.
// What lies behind comes from a picture of the window taken without the turning item and the
// bars, the turning item from a picture of it unturned, both as the window's own renderer draws
// them; they are taken again when `look` changes (the turning item shows another picture), when
// the window's scale changes, and when the place has moved and stands still again (while it
// moves, the window draws the cover itself). The picture turns about the turning item's centre;
// the bars draw through their own painting. While `separate`, the window's copies hold still
// under the surface: the view binds the turning item's rotation to `heldAngle`, and the bars are
// drawn apart (AudioLevelBars::drawnApart). Used only where it helps (OwnSurface::helps);
// elsewhere, and whenever it is not active, nothing changes. The surface takes neither the
// pointer nor the keyboard, and nothing of the window may lie over its place while it is
// active. Main thread.
class TurningSurface : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(quorvel::SpinningCover *spinningCover READ cover WRITE setCover NOTIFY partsChanged FINAL)
    Q_PROPERTY(QQuickItem *turningItem READ turning WRITE setTurning NOTIFY partsChanged FINAL)
    Q_PROPERTY(quorvel::AudioLevelBars *levelBars READ bars WRITE setBars NOTIFY partsChanged FINAL)
    Q_PROPERTY(QVariant look READ look WRITE setLook NOTIFY lookChanged FINAL)
    Q_PROPERTY(bool separate READ separate NOTIFY separateChanged FINAL)
    Q_PROPERTY(double heldAngle READ heldAngle NOTIFY separateChanged FINAL)
public:
    explicit TurningSurface(QQuickItem *parent = nullptr);
    ~TurningSurface() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    SpinningCover *cover() const;
    void setCover(SpinningCover *cover);
    QQuickItem *turning() const { return m_turning; }
    void setTurning(QQuickItem *turning);
    AudioLevelBars *bars() const;
    void setBars(AudioLevelBars *bars);
    QVariant look() const { return m_look; }
    void setLook(const QVariant &look);

    // The surface shows over the window now.
    bool separate() const { return m_separate; }
    // The cover's angle when the surface came: the window's copy holds it.
    double heldAngle() const { return m_heldAngle; }
    // That surface while separate, else none.
    QWindow *surface() const;
    // A whole picture of the surface as it draws it with the cover at `angle` (device pixels).
    QImage drawnAt(double angle) const;
    // Whether it is still coming or taking its pictures again (tests wait for it to end).
    bool taking() const;
    // Repaints of the surface since it came, and the pixels they painted (tests and benchmarks).
    int paints() const { return m_paints; }
    qint64 paintedPixels() const { return m_paintedPixels; }

signals:
    void activeChanged();
    void partsChanged();
    void lookChanged();
    void separateChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    friend class TurningSurfaceWindow;

    void refresh();
    void queueRetake();
    // The place or the scale changed since the pictures were taken: take them again.
    void followPlace();
    // Takes the pictures of what lies behind and of the turning item again; shows the surface
    // once both are there.
    void retake();
    void pictureTaken(quint64 generation);
    void enter();
    void leave();
    // The surface's place on the window's pixels, and this item's place within it.
    QRect placeInWindow() const;
    QPointF within() const;
    QRectF coverRect() const;
    QRectF barsRect() const;
    void paintInto(QPaintDevice &target, const QRegion &region, double angle) const;
    void markDirty(const QRectF &rect);
    // What is dirty painted and put on screen; all of it when the window is exposed.
    void paintDirty();
    void exposed();
    void watchParts();

    bool m_active = false;
    QPointer<SpinningCover> m_cover;
    QPointer<QQuickItem> m_turning;
    QPointer<AudioLevelBars> m_bars;
    QVariant m_look;
    // The window watched for being shown, hidden or minimised.
    QPointer<QWindow> m_watched;
    QList<QMetaObject::Connection> m_partConnections;

    bool m_wanted = false;
    bool m_separate = false;
    double m_heldAngle = 0;
    quint64 m_generation = 0;
    bool m_retakeQueued = false;
    QTimer m_settle;
    // Where it was at the last frame while it moves.
    QRect m_movingPlace;
    double m_movingRatio = 0;
    QRect m_takenPlace;
    double m_takenRatio = 0;
    QImage m_background;
    QImage m_picture;
    bool m_pictureReady = false;
    QSharedPointer<QQuickItemGrabResult> m_grab;
    // A child of the window's, which takes it along when it goes first.
    QPointer<TurningSurfaceWindow> m_surface;
    QRegion m_dirty;
    int m_paints = 0;
    qint64 m_paintedPixels = 0;
};

} // namespace quorvel

#include "Quorvel/features/player/audio/TurningSurface.h"

#include "Quorvel/features/player/audio/AudioLevelBars.h"
#include "Quorvel/features/player/audio/OwnSurface.h"
#include "Quorvel/features/player/audio/ShownTicker.h"
#include "Quorvel/features/player/audio/SpinningCover.h"
#include "Quorvel/foundation/ui/RenderTurns.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QPainter>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quorvel {

namespace {

// What a step leaves outside its exact square: the turned picture's filtered rim.
constexpr int kDirtyMargin = 1;
// Rows of the turned picture drawn in one call. The raster engine shares a smooth transformed
// fill of more rows among its thread pool, whose hand-offs cost more than the work they split
// at a cover's size (0.33 ms of CPU in bands against 0.5 ms shared, for a 251-point cover); a
// band this high (twice as many device rows at a scale of 2) stays on the painting thread.
constexpr int kBandRows = 32;
// The raster engine blits an image under a bare translation at the nearest whole pixel, where a
// GPU samples it at its place between pixels as it does a turned one: unturned, the picture is
// turned by a trace (a ten-thousandth of a degree, a fifty-thousandth of a pixel at a cover's
// rim) so that it is filtered as at every other angle and lies where the window draws it.
constexpr double kLeastTurn = 1e-4;
// How long the place stands still before the pictures are taken again after it moved.
constexpr int kSettleMs = 250;

QRect deviceRect(const QRect &logical, double ratio)
{
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toAlignedRect();
}

// Keeps the item grabs of one window until they may go. A grab is rendered and answered on the
// render thread; one deleted before or while that runs crashes it there. So a grab is kept until
// a later one has been answered, by which time it had long finished.
class GrabKeeper : public QObject {
public:
    static GrabKeeper &of(QQuickWindow &window)
    {
        static const QString name = QStringLiteral("quorvelTurningSurfaceGrabs");
        if (QObject *found = window.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
            return *static_cast<GrabKeeper *>(found);
        auto *keeper = new GrabKeeper(&window);
        keeper->setObjectName(name);
        return *keeper;
    }

    void keep(const QSharedPointer<QQuickItemGrabResult> &grab)
    {
        m_pending.append(grab);
        QQuickItemGrabResult *answered = grab.data();
        connect(answered, &QQuickItemGrabResult::ready, this, [this, answered] {
            // The ones answered before go; this one stays (its signal is being delivered).
            QList<QSharedPointer<QQuickItemGrabResult>> earlier;
            earlier.swap(m_answered);
            for (qsizetype i = 0; i < m_pending.size(); ++i) {
                if (m_pending[i].data() == answered) {
                    m_answered.append(m_pending.takeAt(i));
                    break;
                }
            }
        });
    }

private:
    using QObject::QObject;

    QList<QSharedPointer<QQuickItemGrabResult>> m_pending;
    QList<QSharedPointer<QQuickItemGrabResult>> m_answered;
};

} // namespace

// The native child window of a TurningSurface: a raster surface over the surface's place that
// puts on screen what the surface painted, only where it changed.
class TurningSurfaceWindow : public QWindow {
public:
    TurningSurfaceWindow(TurningSurface &owner, QWindow *parent) : QWindow(parent), m_owner(owner), m_store(this)
    {
        setSurfaceType(QSurface::RasterSurface);
        setFlags(Qt::Widget | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    }

    // Paints `region` (logical, the window's own coordinates) through `paint` straight into the
    // window's store and puts it on screen.
    void paint(const QRegion &region, const std::function<void(QPaintDevice &, const QRegion &)> &paint)
    {
        if (!isExposed() || region.isEmpty())
            return;
        if (m_store.size() != size())
            m_store.resize(size());
        m_store.beginPaint(region);
        paint(*m_store.paintDevice(), region);
        m_store.endPaint();
        m_store.flush(region);
    }

protected:
    void exposeEvent(QExposeEvent *) override
    {
        if (isExposed())
            m_owner.exposed();
    }
    void resizeEvent(QResizeEvent *) override { m_store.resize(size()); }

private:
    TurningSurface &m_owner;
    QBackingStore m_store;
};

TurningSurface::TurningSurface(QQuickItem *parent) : QQuickItem(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_wanted)
            queueRetake();
    });
}

TurningSurface::~TurningSurface()
{
    if (m_bars)
        m_bars->setDrawnApart(false);
    delete m_surface;
}

QWindow *TurningSurface::surface() const
{
    return m_surface;
}

SpinningCover *TurningSurface::cover() const
{
    return m_cover;
}

AudioLevelBars *TurningSurface::bars() const
{
    return m_bars;
}

void TurningSurface::setActive(bool active)
{
    if (!setIfChanged(m_active, active))
        return;
    refresh();
    emit activeChanged();
}

void TurningSurface::setCover(SpinningCover *cover)
{
    if (!setIfChanged(m_cover, cover))
        return;
    watchParts();
    refresh();
    emit partsChanged();
}

void TurningSurface::setTurning(QQuickItem *turning)
{
    if (!setIfChanged(m_turning, turning))
        return;
    if (m_wanted)
        queueRetake();
    emit partsChanged();
}

void TurningSurface::setBars(AudioLevelBars *bars)
{
    if (m_bars == bars)
        return;
    if (m_bars && m_separate)
        m_bars->setDrawnApart(false);
    m_bars = bars;
    if (m_bars && m_separate)
        m_bars->setDrawnApart(true);
    watchParts();
    if (m_wanted)
        queueRetake();
    emit partsChanged();
}

void TurningSurface::setLook(const QVariant &look)
{
    if (look == m_look)
        return;
    m_look = look;
    if (m_wanted)
        queueRetake();
    emit lookChanged();
}

void TurningSurface::watchParts()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_partConnections))
        disconnect(connection);
    m_partConnections.clear();
    if (m_cover) {
        m_partConnections << connect(m_cover, &SpinningCover::angleChanged, this, [this] {
            if (m_separate && !m_picture.isNull())
                markDirty(coverRect());
        });
    }
    if (m_bars) {
        m_partConnections << connect(m_bars, &AudioLevelBars::moved, this, [this] {
            if (m_separate)
                markDirty(barsRect());
        });
    }
}

void TurningSurface::refresh()
{
    QQuickWindow *window = this->window();
    // Whatever moves this item draws a frame of the window: the pictures follow there.
    if (watchWindow(m_watched, window, this, [this] { refresh(); }) && window)
        connect(window, &QQuickWindow::afterAnimating, this, &TurningSurface::followPlace);
    const bool wanted = m_active && m_cover && isVisible() && windowOnScreen(window) && width() > 0 && height() > 0
                        && OwnSurface::helps(window);
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    if (wanted) {
        queueRetake();
        return;
    }
    // A picture still being taken is dropped.
    ++m_generation;
    m_grab.reset();
    m_settle.stop();
    if (m_separate)
        leave();
}

void TurningSurface::queueRetake()
{
    if (m_retakeQueued)
        return;
    m_retakeQueued = true;
    // Not inside the binding or the frame that asked: taking the window's picture renders it.
    QTimer::singleShot(0, this, [this] {
        m_retakeQueued = false;
        if (m_wanted)
            retake();
    });
}

void TurningSurface::followPlace()
{
    if (!m_wanted)
        return;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QRect place = placeInWindow();
    if (m_settle.isActive()) {
        // Still moving: the wait starts again.
        if (place != m_movingPlace || ratio != m_movingRatio) {
            m_movingPlace = place;
            m_movingRatio = ratio;
            m_settle.start();
        }
        return;
    }
    if (m_takenRatio == 0 || (place == m_takenPlace && ratio == m_takenRatio))
        return;
    // Moving (a panel sliding beside it, the window resized): the window draws the cover
    // itself while it moves, and the pictures are taken again once the place stands still.
    if (m_separate)
        leave();
    ++m_generation;
    m_grab.reset();
    m_takenRatio = 0;
    m_movingPlace = place;
    m_movingRatio = ratio;
    m_settle.start();
}

bool TurningSurface::taking() const
{
    return m_wanted && (m_retakeQueued || m_grab || m_settle.isActive() || !m_separate);
}

QRect TurningSurface::placeInWindow() const
{
    // On whole pixels; this item keeps its place within them.
    const QPointF scene = mapToScene(QPointF(0, 0));
    const QPoint at(int(std::floor(scene.x())), int(std::floor(scene.y())));
    const QPointF inside = scene - QPointF(at);
    return QRect(at, QSize(int(std::ceil(width() + inside.x())), int(std::ceil(height() + inside.y()))));
}

QPointF TurningSurface::within() const
{
    const QPointF scene = mapToScene(QPointF(0, 0));
    return scene - QPointF(std::floor(scene.x()), std::floor(scene.y()));
}

QRectF TurningSurface::coverRect() const
{
    if (!m_turning)
        return {};
    // The turning item draws within the circle its square holds, whatever its angle.
    const QPointF centre = m_turning->mapToItem(this, QPointF(m_turning->width() / 2, m_turning->height() / 2)) + within();
    const QSizeF size(m_turning->width(), m_turning->height());
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF TurningSurface::barsRect() const
{
    if (!m_bars)
        return {};
    return QRectF(m_bars->mapToItem(this, QPointF(0, 0)) + within(), m_bars->size());
}

void TurningSurface::retake()
{
    QQuickWindow *window = this->window();
    if (!window)
        return;
    const quint64 generation = ++m_generation;
    const double ratio = window->effectiveDevicePixelRatio();
    m_takenPlace = placeInWindow();
    m_takenRatio = ratio;

    // What lies behind: the window as its renderer draws it, without the turning item and the
    // bars. The grab renders apart from the screen: nothing shows without them. On the software
    // rasterizer it draws in the window's turn, as its frames do.
    {
        const double turningOpacity = m_turning ? m_turning->opacity() : 1;
        const double barsOpacity = m_bars ? m_bars->opacity() : 1;
        if (m_turning)
            m_turning->setOpacity(0);
        if (m_bars)
            m_bars->setOpacity(0);
        const QImage shot = RenderTurns::grabWindow(*window);
        if (m_turning)
            m_turning->setOpacity(turningOpacity);
        if (m_bars)
            m_bars->setOpacity(barsOpacity);
        // Opaque, as the window's store is: laid in by plain copies.
        m_background = shot.copy(deviceRect(m_takenPlace, ratio)).convertToFormat(QImage::Format_RGB32);
        m_background.setDevicePixelRatio(ratio);
    }

    // The turning item unturned (a grab leaves out the item's own transform), when it shows.
    m_grab.reset();
    m_picture = QImage();
    if (m_turning && m_turning->isVisible() && m_turning->width() > 0 && m_turning->height() > 0)
        m_grab = m_turning->grabToImage(QSize(int(std::ceil(m_turning->width() * ratio)),
                                              int(std::ceil(m_turning->height() * ratio))));
    if (!m_grab) {
        pictureTaken(generation);
        return;
    }
    GrabKeeper::of(*window).keep(m_grab);
    connect(m_grab.data(), &QQuickItemGrabResult::ready, this, [this, generation] { pictureTaken(generation); });
}

void TurningSurface::pictureTaken(quint64 generation)
{
    if (generation != m_generation || !m_wanted)
        return;
    if (m_grab) {
        m_picture = m_grab->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The window's keeper lets it go when it may.
        m_grab.reset();
    }
    if (!m_separate) {
        enter();
        return;
    }
    // Taken again while shown: the whole surface anew, where it now lies.
    m_surface->setGeometry(m_takenPlace);
    exposed();
}

void TurningSurface::enter()
{
    m_heldAngle = m_cover ? m_cover->angle() : 0;
    m_separate = true;
    m_paints = 0;
    m_paintedPixels = 0;
    m_dirty = QRegion();
    if (m_bars)
        m_bars->setDrawnApart(true);
    m_surface = new TurningSurfaceWindow(*this, window());
    m_surface->setGeometry(m_takenPlace);
    m_surface->show();
    emit separateChanged();
}

void TurningSurface::leave()
{
    m_separate = false;
    m_dirty = QRegion();
    m_takenRatio = 0;
    if (m_bars)
        m_bars->setDrawnApart(false);
    emit separateChanged();
    // The window draws its copies as they stand now; the surface goes once that frame is on
    // screen, so that the place never shows them held.
    TurningSurfaceWindow *leaving = m_surface;
    m_surface = nullptr;
    if (!leaving)
        return;
    if (QQuickWindow *window = this->window(); window && windowOnScreen(window)) {
        // frameSwapped comes on the render thread, which must not post to an object the main
        // thread may delete meanwhile (the window takes its children along): it hands the
        // deletion to the application, and the surface is looked for there.
        const QPointer<TurningSurfaceWindow> gone(leaving);
        connect(
            window, &QQuickWindow::frameSwapped, window,
            [gone] { QMetaObject::invokeMethod(QCoreApplication::instance(), [gone] { delete gone.data(); }, Qt::QueuedConnection); },
            Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
        window->update();
    } else {
        delete leaving;
    }
}

void TurningSurface::paintInto(QPaintDevice &target, const QRegion &region, double angle) const
{
    QPainter painter(&target);
    painter.setClipRegion(region);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), m_background);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!m_picture.isNull()) {
        // The picture turned about its centre, band by band, each band only as wide as the
        // circle the picture lies in.
        const QRectF cover = coverRect();
        const QPointF centre = cover.center();
        const double radius = std::min(cover.width(), cover.height()) / 2;
        for (double top = cover.top(); top < cover.bottom(); top += kBandRows) {
            const double bottom = std::min(top + kBandRows, cover.bottom());
            const double across = top <= centre.y() && bottom >= centre.y()
                                      ? 0
                                      : std::min(std::abs(top - centre.y()), std::abs(bottom - centre.y()));
            const double half = std::sqrt(std::max(0.0, radius * radius - across * across)) + kDirtyMargin;
            painter.save();
            painter.setClipRect(QRectF(centre.x() - half, top, 2 * half, bottom - top).toAlignedRect(), Qt::IntersectClip);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.translate(centre);
            painter.rotate(angle == 0 ? kLeastTurn : angle);
            painter.drawImage(QRectF(-cover.width() / 2, -cover.height() / 2, cover.width(), cover.height()), m_picture);
            painter.restore();
        }
    }
    if (m_bars) {
        // As the bars' own texture is painted: in their bounds, with their smoothing.
        const QRectF bars = barsRect();
        painter.save();
        painter.translate(bars.topLeft());
        painter.setClipRect(QRectF(QPointF(0, 0), bars.size()), Qt::IntersectClip);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform,
                               m_bars->antialiasing());
        m_bars->paint(&painter);
        painter.restore();
    }
}

QImage TurningSurface::drawnAt(double angle) const
{
    if (!m_separate)
        return {};
    QImage image(m_background.size(), m_background.format());
    image.setDevicePixelRatio(m_takenRatio);
    paintInto(image, QRegion(QRect(QPoint(0, 0), m_takenPlace.size())), angle);
    return image;
}

void TurningSurface::markDirty(const QRectF &rect)
{
    if (!m_surface)
        return;
    const QRect bounds(QPoint(0, 0), m_takenPlace.size());
    const bool first = m_dirty.isEmpty();
    m_dirty += rect.toAlignedRect().adjusted(-kDirtyMargin, -kDirtyMargin, kDirtyMargin, kDirtyMargin) & bounds;
    // Painted once the beat that moved them is over (the cover and the bars move on the same
    // beats): a posted call, not the window's update timer, which would wake the loop again.
    if (first)
        QMetaObject::invokeMethod(this, &TurningSurface::paintDirty, Qt::QueuedConnection);
}

void TurningSurface::paintDirty()
{
    if (!m_separate || !m_surface || m_dirty.isEmpty())
        return;
    const QRegion dirty = m_dirty;
    m_dirty = QRegion();
    const double angle = m_cover ? m_cover->angle() : m_heldAngle;
    m_surface->paint(dirty, [&](QPaintDevice &device, const QRegion &region) { paintInto(device, region, angle); });
    ++m_paints;
    for (const QRect &rect : dirty)
        m_paintedPixels += qint64(rect.width()) * rect.height();
}

void TurningSurface::exposed()
{
    if (!m_surface)
        return;
    const double angle = m_cover ? m_cover->angle() : m_heldAngle;
    m_surface->paint(QRegion(QRect(QPoint(0, 0), m_takenPlace.size())),
                     [&](QPaintDevice &device, const QRegion &region) { paintInto(device, region, angle); });
}

void TurningSurface::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        refresh();
    if (change == ItemDevicePixelRatioHasChanged)
        followPlace();
}

void TurningSurface::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        refresh();
    followPlace();
}

} // namespace quorvel

/*
 * Builds a QML overlay over a host item from two page pictures and drives its "time" property from
 * 0 to 1. start() prepares the textures and creates the overlay; after that, progress comes either
 * from setProgress() followed by render(), or from settle(), whose timer calls settleStep() until
 * the target is reached. Both paths share m_progress, so a settle picks up where a gesture left
 * off. The overlay stays until stop(), which start() also calls first.
 */
#include "Quorvel/features/reader/EbookPageCurlAnimator.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/reader/EbookCurlTexture.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"

#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvel {

namespace {

const QUrl kOverlay(QStringLiteral("qrc:/Quorvel/features/reader/EbookPageCurlOverlay.qml"));

double secondsOf(std::chrono::nanoseconds time)
{
    return std::chrono::duration<double>(time).count();
}

} // namespace

EbookPageCurlAnimator::EbookPageCurlAnimator(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock))
{
    m_timer.setInterval(kFrameMilliseconds);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &EbookPageCurlAnimator::settleStep);
}

EbookPageCurlAnimator::~EbookPageCurlAnimator()
{
    // A settle still running at destruction ends without its callback being called.
    m_settleCompletion = nullptr;
    stop();
}

double EbookPageCurlAnimator::curlAngle(double grab, bool forward)
{
    // A negative grab gives the full tilt, the same as a grab at the top. At 0.25 the tilt is 0.25
    // * 2 * 0.62 = 0.31, so the angle is π + 0.31 forward and -0.31 backward.
    const double tilt = grab >= 0 ? (0.5 - std::min(grab, 1.0)) * 2 * kMaxTilt : kMaxTilt;
    return forward ? std::numbers::pi + tilt : -tilt;
}

double EbookPageCurlAnimator::settleDuration(double from, double to)
{
    // Time shrinks with the distance left: from 0.3 to 1 takes 0.45 * 0.7 = 0.315 s, while 0.9 to
    // 1 would take 0.045 s and is raised to 0.14 s.
    const double full = kFullSettleSeconds * std::abs(to - from);
    return full > kShortestSettleSeconds ? full : kShortestSettleSeconds;
}

double EbookPageCurlAnimator::settleProgress(double from, double to, double t)
{
    const double clamped = std::clamp(t, 0.0, 1.0);
    // Fast at first and slowing towards the end: halfway through the time, a settle from 0 to 1 is
    // already at about 0.65.
    return from + (to - from) * (1 - std::pow(1 - clamped, 1.5));
}

QImage EbookPageCurlAnimator::targetImage(const QImage &from, const QImage &to, const QRect &pageRect)
{
    QImage target = from.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    painter.drawImage(pageRect.topLeft(), to, pageRect);
    return target;
}

QImage EbookPageCurlAnimator::backsideImage(const QImage &to, QColor paper, const QRect &pageRect)
{
    QImage back(to.size(), QImage::Format_ARGB32_Premultiplied);
    back.setDevicePixelRatio(to.devicePixelRatio());
    QColor opaque = paper.isValid() ? paper.toRgb() : QColor(Qt::white);
    // Alpha is forced to full so that a translucent paper colour cannot let the pages beneath show
    // through the back.
    opaque.setAlpha(255);
    back.fill(opaque);
    const QRect extent(QPoint(0, 0), to.size());
    // Reflects the page across the picture's vertical centre line. In a picture 1000 wide, a page
    // covering 500 to 999 takes its back from 0 to 499; a page filling the whole width reflects
    // onto itself.
    const QRect mirror = QRect(extent.left() + extent.right() - pageRect.right(), pageRect.top(), pageRect.width(),
                               pageRect.height())
                             .intersected(extent);
    if (mirror.width() > 1 && mirror.height() > 1) {
        QPainter painter(&back);
        painter.drawImage(QPoint(pageRect.left(), mirror.top()), to.copy(mirror).mirrored(true, false));
    }
    return back;
}

bool EbookPageCurlAnimator::runsShaders(const QQuickWindow *window)
{
    if (!window || !window->rendererInterface())
        return false;
    return QSGRendererInterface::isApiRhiBased(window->rendererInterface()->graphicsApi());
}

bool EbookPageCurlAnimator::start(QQuickItem *host, const QImage &from, const QImage &to, bool backward, QColor paper,
                                  QRectF rect, double grab)
{
    // Runs before the checks, so even a refused start ends a curl already showing, and drops its
    // pending callback.
    stop();
    if (!host || host->width() <= 1 || host->height() <= 1 || !runsShaders(host->window()))
        return false;
    if (from.isNull() || to.isNull())
        return false;
    QQmlEngine *engine = qmlEngine(host);
    if (!engine)
        return false;
    // The pictures may differ slightly in size; both are cropped to the common part so that one
    // pageRect fits them.
    const QSize extent = from.size().boundedTo(to.size());
    if (extent.width() <= 1 || extent.height() <= 1)
        return false;
    // Host coordinates to picture pixels: an 800 wide host with a 1600 wide picture gives 2, so a
    // page at x 400 starts at pixel 800.
    const double sx = extent.width() / host->width();
    const double sy = extent.height() / host->height();
    const QRect pageRect =
        QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy).toAlignedRect().intersected(QRect(QPoint(), extent));
    if (pageRect.width() <= 1 || pageRect.height() <= 1)
        return false;
    const QImage fromPicture = from.copy(QRect(QPoint(), extent));
    const QImage toPicture = to.copy(QRect(QPoint(), extent));

    const double angle = curlAngle(grab, !backward);
    QQuickItem *overlay =
        makeView<QQuickItem>(*engine, kOverlay, AppLog::ebookReader(), QStringLiteral("翻页动画"),
                             {.context = qmlContext(host) ? qmlContext(host) : engine->rootContext(),
                              .beforeCompletion =
                                  [&](QQuickItem &made) {
                                      // The overlay has to expose these three properties as
                                      // EbookCurlTexture objects, as the pointers are used
                                      // directly.
                                      const auto texture = [&made](const char *name) {
                                          return qobject_cast<EbookCurlTexture *>(made.property(name).value<QObject *>());
                                      };
                                      texture("fromTexture")->setImage(fromPicture);
                                      texture("targetTexture")->setImage(targetImage(fromPicture, toPicture, pageRect));
                                      texture("backTexture")->setImage(backsideImage(toPicture, paper, pageRect));
                                      made.setProperty("angle", angle);
                                      made.setProperty("radius", kRadius);
                                      made.setProperty("shadowSize", kShadowSize);
                                      made.setProperty("shadowAmount", kShadowAmount);
                                      made.setProperty("pageRect", rect);
                                      made.setParentItem(host);
                                      made.setSize(host->size());
                                  }})
            .release();
    if (!overlay)
        return false;
    // Set only once the overlay exists, so a refused start leaves forward() and angle() at their
    // previous values.
    m_forward = !backward;
    m_angle = angle;
    m_overlay = overlay;
    m_progress = 0;
    render();
    return true;
}

void EbookPageCurlAnimator::setProgress(double progress)
{
    // Only stores the value; the overlay does not move until render() is called.
    m_progress = std::clamp(progress, 0.0, 1.0);
}

void EbookPageCurlAnimator::render()
{
    if (m_overlay)
        m_overlay->setProperty("time", m_progress);
}

void EbookPageCurlAnimator::settle(bool toEnd, std::function<void(bool)> completion)
{
    // Without an overlay the callback is dropped uncalled, so a caller must not wait for it unless
    // a curl is active.
    if (!m_overlay)
        return;
    // Starts from the progress reached so far. Calling again during a settle therefore turns it
    // around without a jump, and the new callback replaces the old one.
    m_settleFrom = m_progress;
    m_settleTo = toEnd ? 1 : 0;
    m_settleCompletion = std::move(completion);
    m_settleDuration = settleDuration(m_settleFrom, m_settleTo);
    m_settleStart = secondsOf(m_clock->monotonic());
    m_timer.start();
}

void EbookPageCurlAnimator::settleStep()
{
    const double elapsed = secondsOf(m_clock->monotonic()) - m_settleStart;
    // Measured from the clock rather than by counting ticks, so late ticks skip frames instead of
    // lengthening the settle.
    const double t = std::min(elapsed / std::max(m_settleDuration, 0.001), 1.0);
    m_progress = settleProgress(m_settleFrom, m_settleTo, t);
    render();
    if (t < 1)
        return;
    m_timer.stop();
    // Moved out before the call, with the timer already stopped, so the callback can itself call
    // stop(), start() or settle() without destroying the function being run or losing a new one.
    std::function<void(bool)> completion = std::exchange(m_settleCompletion, nullptr);
    if (completion)
        completion(m_settleTo >= 1);
}

void EbookPageCurlAnimator::stop()
{
    m_timer.stop();
    if (QQuickItem *overlay = m_overlay.data()) {
        // Cleared first, so isActive() is already false while the overlay is detached. Detaching
        // hides it at once; the deletion waits for the event loop, in case the call came from the
        // overlay's own handlers.
        m_overlay = nullptr;
        overlay->setParentItem(nullptr);
        overlay->deleteLater();
    }
    m_settleCompletion = nullptr;
    m_progress = 0;
}

} // namespace quorvel

#pragma once

#include "platform/async/Clock.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <memory>

class QQuickItem;
class QQuickWindow;

namespace quorvel {

// Plays one page curl over a host item: an overlay drawn by the reader's curl shader from two
// pictures of the spread (as it is and as the turn leaves it) and the back of the turning page.
// Its progress is set from outside (a trackpad gesture) or animated by the settle; it turns no
// page itself. A curl needs a scene graph that runs shaders: with the software renderer `start`
// refuses and turns are plain. Main thread.
class EbookPageCurlAnimator : public QObject {
    Q_OBJECT
public:
    static constexpr double kRadius = 110;
    static constexpr double kShadowSize = 32;
    static constexpr double kShadowAmount = 0.68;
    static constexpr double kMaxTilt = 0.62;
    static constexpr double kFullSettleSeconds = 0.45;
    static constexpr double kShortestSettleSeconds = 0.14;
    static constexpr int kFrameMilliseconds = 16;

    explicit EbookPageCurlAnimator(std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(),
                                   QObject *parent = nullptr);
    ~EbookPageCurlAnimator() override;

    // The direction the curl moves in, in radians with y upwards: π ± tilt forward, ∓ tilt back,
    // the tilt from where the page was grabbed (0 at the top, 1 at the bottom, 0.5 none).
    static double curlAngle(double grab, bool forward);
    // How long a settle from one progress to another lasts.
    static double settleDuration(double from, double to);
    // The eased progress at a fraction t of the settle.
    static double settleProgress(double from, double to, double t);
    // The target as the curl shows it: the turning page of the target over the spread now.
    static QImage targetImage(const QImage &from, const QImage &to, const QRect &pageRect);
    // The back of the turning page: the paper with the target's other half (the page itself for
    // a single page), mirrored, in the turning page's place.
    static QImage backsideImage(const QImage &to, QColor paper, const QRect &pageRect);
    // Whether a window's scene graph runs shader effects.
    static bool runsShaders(const QQuickWindow *window);

    // Shows the curl over `host` at progress 0; false (and nothing shown) when it cannot.
    // The pictures are of the host's size in device pixels; `rect` is the turning page in the
    // host's coordinates.
    bool start(QQuickItem *host, const QImage &from, const QImage &to, bool backward, QColor paper, QRectF rect,
               double grab);
    void setProgress(double progress);
    void render();
    // Runs the progress to 1 (toEnd) or 0, then calls back with whether it reached 1; the
    // overlay stays, showing the last frame, until stop().
    void settle(bool toEnd, std::function<void(bool)> completion);
    void stop();

    bool isActive() const { return m_overlay != nullptr; }
    bool isSettling() const { return m_timer.isActive(); }
    bool forward() const { return m_forward; }
    double progress() const { return m_progress; }
    double angle() const { return m_angle; }
    QQuickItem *overlay() const { return m_overlay; }

private:
    void settleStep();

    std::shared_ptr<platform::Clock> m_clock;
    QPointer<QQuickItem> m_overlay;
    QTimer m_timer;
    bool m_forward = true;
    double m_progress = 0;
    double m_angle = 0;
    double m_settleFrom = 0;
    double m_settleTo = 0;
    double m_settleStart = 0;
    double m_settleDuration = 0;
    std::function<void(bool)> m_settleCompletion;
};

} // namespace quorvel

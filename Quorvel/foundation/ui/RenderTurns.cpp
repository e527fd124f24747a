#include "Quorvel/foundation/ui/RenderTurns.h"

#include "Quorvel/foundation/log/AppLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPlatformSurfaceEvent>
#include <QQuickWindow>

#include <atomic>
#include <mutex>

namespace quorvel {

namespace {

// Set on a window once its frames take turns, so that a surface made again adds no second set
// of connections.
constexpr const char *kFollowed = "quorvelRenderTurns";

// Held by the render thread whose window draws now.
std::timed_mutex g_turn;

thread_local bool t_holdsTurn = false;

// -1 while no frame has named its renderer, then 0 or 1.
std::atomic<int> g_softwareRasterizer{-1};

// Called on a render thread while its window's OpenGL context is current.
void learnRenderer()
{
    if (g_softwareRasterizer.load(std::memory_order_relaxed) >= 0)
        return;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return;
    const auto *name = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    if (!name)
        return;
    const bool software = RenderTurns::isSharedSoftwareRasterizer(QByteArrayView(name));
    int unknown = -1;
    if (g_softwareRasterizer.compare_exchange_strong(unknown, software ? 1 : 0) && software)
        AppLog::window().info(QStringLiteral("%{public}s"), QStringLiteral("软件光栅绘制（%1）：各窗口轮流绘制").arg(QString::fromLatin1(name)));
}

class SurfaceWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto *window = qobject_cast<QQuickWindow *>(watched))
                RenderTurns::follow(*window);
        }
        return false;
    }
};

} // namespace

bool RenderTurns::isSharedSoftwareRasterizer(QByteArrayView renderer)
{
    const QByteArray name = renderer.toByteArray().toLower();
    return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("software rasterizer");
}

bool RenderTurns::takesTurns()
{
    return g_softwareRasterizer.load(std::memory_order_relaxed) == 1;
}

void RenderTurns::beginTurn()
{
    if (t_holdsTurn)
        return;
    t_holdsTurn = g_turn.try_lock_for(kLongestWait);
}

void RenderTurns::endTurn()
{
    if (!std::exchange(t_holdsTurn, false))
        return;
    g_turn.unlock();
}

bool RenderTurns::holdsTurn()
{
    return t_holdsTurn;
}

void RenderTurns::follow(QQuickWindow &window)
{
    if (window.property(kFollowed).toBool())
        return;
    window.setProperty(kFollowed, true);
    // All on the window's render thread (the GUI thread under the basic render loop).
    const auto begin = [] {
        if (takesTurns())
            beginTurn();
    };
    QObject::connect(&window, &QQuickWindow::beforeFrameBegin, &window, begin, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::beforeRenderPassRecording, &window, &learnRenderer, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::afterFrameEnd, &window, &endTurn, Qt::DirectConnection);
    // Releasing a window's graphics (its scene, its context) is a turn of its own too.
    QObject::connect(&window, &QQuickWindow::sceneGraphAboutToStop, &window, begin, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::sceneGraphInvalidated, &window, &endTurn, Qt::DirectConnection);
}

void RenderTurns::install()
{
    static bool installed = false;
    if (std::exchange(installed, true) || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new SurfaceWatcher(QCoreApplication::instance()));
}

} // namespace quorvel

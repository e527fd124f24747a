#include "Quorvel/foundation/ui/RenderTurns.h"

#include "Quorvel/foundation/log/AppLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPlatformSurfaceEvent>
#include <QQuickWindow>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace quorvel {

namespace {

// Set on a window once its frames take turns, so that a surface made again adds no second set
// of connections.
constexpr const char *kFollowed = "quorvelRenderTurns";

// How long a wait goes on before it is logged; it goes on waiting after that.
constexpr std::chrono::seconds kLoggedWait{2};

// The holder of the turn (null: nobody), and the waits for it.
std::mutex g_turnMutex;
std::condition_variable g_turnGiven;
const void *g_holder = nullptr;

// What the first frame that named its renderer learnt.
enum class Renderer : int { Unknown = -1, Gpu = 0, SoftwareTurns = 1, SoftwareOneThread = 2 };
std::atomic<int> g_renderer{static_cast<int>(Renderer::Unknown)};

// Whether this thread draws one window alone (a threaded render loop's render thread), rather
// than every window one after another (the application's thread, under the basic render loop).
bool onRenderThreadOfItsOwn()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}

// Called on a render thread while its window's OpenGL context is current.
void learnRenderer()
{
    if (g_renderer.load(std::memory_order_relaxed) != static_cast<int>(Renderer::Unknown))
        return;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return;
    const auto *name = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    if (!name)
        return;
    const bool software = RenderTurns::isSharedSoftwareRasterizer(QByteArrayView(name));
    const bool ownThreads = onRenderThreadOfItsOwn();
    const Renderer learnt = !software ? Renderer::Gpu : ownThreads ? Renderer::SoftwareTurns : Renderer::SoftwareOneThread;
    int unknown = static_cast<int>(Renderer::Unknown);
    if (!g_renderer.compare_exchange_strong(unknown, static_cast<int>(learnt)) || !software)
        return;
    // Said once, for whoever reads the log of a slow or crashed session: which way was taken.
    const QString renderer = QString::fromLatin1(name);
    if (learnt == Renderer::SoftwareTurns)
        AppLog::window().info(QStringLiteral("%{public}s"),
            QStringLiteral("软件光栅绘制（%1）：各窗口的渲染线程轮流使用驱动，每次只占一帧，隐藏的窗口不占").arg(renderer));
    else
        AppLog::window().info(QStringLiteral("%{public}s"),
            QStringLiteral("软件光栅绘制（%1）：所有窗口由同一线程依次绘制，无需轮流").arg(renderer));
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
    return g_renderer.load(std::memory_order_relaxed) == static_cast<int>(Renderer::SoftwareTurns);
}

void RenderTurns::beginTurn(const void *holder)
{
    std::unique_lock lock(g_turnMutex);
    const auto since = std::chrono::steady_clock::now();
    bool logged = false;
    while (g_holder && g_holder != holder) {
        if (g_turnGiven.wait_for(lock, kLoggedWait) == std::cv_status::timeout && g_holder && g_holder != holder &&
            !std::exchange(logged, true)) {
            // Never drawn without the turn: a frame that takes this long (a large window on a
            // loaded machine) is still another window's alone. Logged once a wait.
            lock.unlock();
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
            AppLog::window().warning(QStringLiteral("%{public}s"),
                QStringLiteral("等待绘制轮次已 %1 毫秒，仍在等待").arg(waited.count()));
            lock.lock();
        }
    }
    g_holder = holder;
}

void RenderTurns::endTurn(const void *holder)
{
    {
        std::lock_guard lock(g_turnMutex);
        if (g_holder != holder)
            return;
        g_holder = nullptr;
    }
    g_turnGiven.notify_all();
}

bool RenderTurns::holdsTurn(const void *holder)
{
    std::lock_guard lock(g_turnMutex);
    return holder && g_holder == holder;
}

void RenderTurns::follow(QQuickWindow &window)
{
    if (window.property(kFollowed).toBool())
        return;
    window.setProperty(kFollowed, true);
    const void *holder = &window;
    // Set while the window's graphics are released as it is destroyed: that turn lasts until the
    // window is gone, past the scene graph's own end.
    auto tearingDown = std::make_shared<std::atomic<bool>>(false);
    // On the window's render thread (the application's thread under the basic render loop).
    QObject::connect(
        &window, &QQuickWindow::beforeFrameBegin, &window,
        [holder] {
            if (takesTurns() && onRenderThreadOfItsOwn())
                beginTurn(holder);
        },
        Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::beforeRenderPassRecording, &window, &learnRenderer, Qt::DirectConnection);
    // The end of every frame, one that failed to begin as well. Where nothing takes turns (a
    // GPU's driver) a frame costs no more than the one load.
    QObject::connect(
        &window, &QQuickWindow::afterFrameEnd, &window,
        [holder] {
            if (takesTurns())
                endTurn(holder);
        },
        Qt::DirectConnection);
    // The threaded render loop stops drawing a window that is hidden, minimised or covered, and
    // one that is destroyed while shown. The former keeps its scene and graphics (no window of
    // the program gives them up) and draws nothing until it is shown again: it holds no turn.
    // Only a destruction releases them, on this thread, before the window is gone; the window is
    // then still shown (a hidden one was already hidden when its drawing stopped).
    QObject::connect(
        &window, &QQuickWindow::sceneGraphAboutToStop, &window,
        [holder, tearingDown, &window] {
            if (takesTurns() && onRenderThreadOfItsOwn() && window.isVisible() && window.isExposed()) {
                tearingDown->store(true);
                beginTurn(holder);
            } else {
                endTurn(holder);
            }
        },
        Qt::DirectConnection);
    // A lost graphics context: its frame is over.
    QObject::connect(
        &window, &QQuickWindow::sceneGraphInvalidated, &window,
        [holder, tearingDown] {
            if (!tearingDown->load())
                endTurn(holder);
        },
        Qt::DirectConnection);
    // On the application's thread, once the window's render thread has ended: whatever turn it
    // still held (its release, or a turn taken for one that did not follow) is given back.
    QObject::connect(&window, &QObject::destroyed, [holder] { endTurn(holder); });
}

void RenderTurns::install()
{
    static bool installed = false;
    if (std::exchange(installed, true) || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new SurfaceWatcher(QCoreApplication::instance()));
}

} // namespace quorvel

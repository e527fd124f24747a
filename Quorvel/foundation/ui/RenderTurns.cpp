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
#include <unordered_map>

namespace quorvel {

namespace {

// Set on a window once its frames take turns, so that a surface made again adds no second set
// of connections.
constexpr const char *kFollowed = "quorvelRenderTurns";

// How long a wait goes on before it is logged; it goes on waiting after that.
constexpr std::chrono::seconds kLoggedWait{2};

// The holder of the turn (null: nobody), and the waits for it. A grab's turn (heldForGrab) is
// given back by the grab's caller once it has answered, or kept by the holder's next frame or
// release, which takes it over: its render thread has finished the grab by then.
std::mutex g_turnMutex;
std::condition_variable g_turnGiven;
const void *g_holder = nullptr;
bool g_heldForGrab = false;

// A followed window where its turns are taken and logged. What its render thread acts on
// (shown, exposed) is written on the application's thread as the window changes, before the
// render loop hears of it, and read there as atomics.
struct Followed {
    const void *holder = nullptr;
    std::atomic<bool> shown{false};
    std::atomic<bool> exposed{false};
    // Between a frame's begin and end, on its render thread.
    std::atomic<bool> drawing{false};
    // Releasing its graphics, from the stop of its drawing to its render thread's end.
    std::atomic<bool> releasing{false};
    // A grab through RenderTurns::grabWindow is under way (set on the application's thread).
    std::atomic<bool> grabbing{false};
    mutable std::mutex titleMutex;
    QString title;

    QString currentTitle() const
    {
        std::lock_guard lock(titleMutex);
        return title;
    }
};

// The followed windows by their holder, for the log of a long wait.
std::mutex g_followedMutex;
std::unordered_map<const void *, std::weak_ptr<Followed>> g_followed;

std::shared_ptr<Followed> followedBy(const void *holder)
{
    std::lock_guard lock(g_followedMutex);
    auto found = g_followed.find(holder);
    return found == g_followed.end() ? nullptr : found->second.lock();
}

// Says once that a wait has lasted, with who waits and who holds the turn, and where the holder
// stands, so that a turn never given back can be told apart from a slow frame.
void logWait(std::chrono::milliseconds waited, const void *waiter, const void *holder, bool forGrab)
{
    const std::shared_ptr<Followed> waiting = followedBy(waiter);
    const std::shared_ptr<Followed> holding = followedBy(holder);
    const QString waiterTitle = waiting ? waiting->currentTitle() : QString();
    if (!holding) {
        AppLog::window().warning(QStringLiteral("等待绘制轮次已 %{public}ld 毫秒，仍在等待：窗口“%{public}s”在等待，轮次在另一个绘制者手中"),
                                 qint64(waited.count()), waiterTitle);
        return;
    }
    // Each state as 是 or 否, written in the call: the log's texts are no interface text.
    AppLog::window().warning(
        QStringLiteral("等待绘制轮次已 %{public}ld 毫秒，仍在等待：窗口“%{public}s”在等待，轮次在窗口“%{public}s”手中"
                       "（已显示：%{public}s，已露出：%{public}s，正在绘制：%{public}s，正在截图：%{public}s，正在释放图形资源：%{public}s）"),
        qint64(waited.count()), waiterTitle, holding->currentTitle(),
        holding->shown ? QStringLiteral("是") : QStringLiteral("否"), holding->exposed ? QStringLiteral("是") : QStringLiteral("否"),
        holding->drawing ? QStringLiteral("是") : QStringLiteral("否"), forGrab ? QStringLiteral("是") : QStringLiteral("否"),
        holding->releasing ? QStringLiteral("是") : QStringLiteral("否"));
}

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

// Keeps a followed window's exposure as the application's thread learns it.
class ExposureWatcher : public QObject {
public:
    ExposureWatcher(QWindow &window, std::shared_ptr<Followed> followed)
        : QObject(&window), m_window(window), m_followed(std::move(followed))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Expose)
            m_followed->exposed = m_window.isExposed();
        return false;
    }

private:
    QWindow &m_window;
    std::shared_ptr<Followed> m_followed;
};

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

namespace {

// Waits for the turn and takes it (the lock held); a holder that has it already keeps it.
void waitForTurn(std::unique_lock<std::mutex> &lock, const void *holder)
{
    const auto since = std::chrono::steady_clock::now();
    bool logged = false;
    while (g_holder && g_holder != holder) {
        if (g_turnGiven.wait_for(lock, kLoggedWait) == std::cv_status::timeout && g_holder && g_holder != holder &&
            !std::exchange(logged, true)) {
            // Never drawn without the turn: a frame that takes this long (a large window on a
            // loaded machine) is still another window's alone. Logged once a wait, with the
            // holder and where it stands, so that a turn never given back can be told apart.
            const void *holding = g_holder;
            const bool forGrab = g_heldForGrab;
            lock.unlock();
            logWait(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since), holder,
                    holding, forGrab);
            lock.lock();
        }
    }
    g_holder = holder;
}

void release()
{
    g_holder = nullptr;
    g_heldForGrab = false;
}

// A grab's turn: taken on the window's render thread as the grab's scene is synchronised.
void beginGrabTurn(const void *holder)
{
    std::unique_lock lock(g_turnMutex);
    const bool fresh = g_holder != holder;
    waitForTurn(lock, holder);
    if (fresh)
        g_heldForGrab = true;
}

// Given back by the grab's caller once it has answered, unless the holder's frame or release
// has taken it over meanwhile.
void endGrabTurn(const void *holder)
{
    {
        std::lock_guard lock(g_turnMutex);
        if (g_holder != holder || !g_heldForGrab)
            return;
        release();
    }
    g_turnGiven.notify_all();
}

} // namespace

void RenderTurns::beginTurn(const void *holder)
{
    std::unique_lock lock(g_turnMutex);
    waitForTurn(lock, holder);
    // A grab's turn that the same holder still held is this one's now.
    g_heldForGrab = false;
}

void RenderTurns::endTurn(const void *holder)
{
    {
        std::lock_guard lock(g_turnMutex);
        if (g_holder != holder)
            return;
        release();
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
    auto followed = std::make_shared<Followed>();
    followed->holder = holder;
    followed->shown = window.isVisible();
    followed->exposed = window.isExposed();
    followed->title = window.title();
    {
        std::lock_guard lock(g_followedMutex);
        g_followed[holder] = followed;
    }
    // What the render thread is told of a window it learns on this thread first: a change of
    // its visibility is announced before the window's hide event, and a change of its exposure
    // reaches this filter before the window's own handling, which tells the render loop.
    new ExposureWatcher(window, followed);
    QObject::connect(&window, &QWindow::visibleChanged, &window, [followed](bool visible) { followed->shown = visible; });
    QObject::connect(&window, &QWindow::windowTitleChanged, &window, [followed](const QString &title) {
        std::lock_guard lock(followed->titleMutex);
        followed->title = title;
    });

    // On the window's render thread (the application's thread under the basic render loop).
    QObject::connect(
        &window, &QQuickWindow::beforeFrameBegin, &window,
        [holder, followed] {
            followed->drawing = true;
            if (takesTurns() && onRenderThreadOfItsOwn())
                beginTurn(holder);
        },
        Qt::DirectConnection);
    // A synchronisation outside a frame is a grab's: Qt renders it between a frame begin and end
    // of its own (QQuickWindow::grabWindow on the threaded loop), and reads its pixels back after
    // the last signal it sends. A grab through grabWindow below takes the turn here, before
    // anything of it is drawn, and its caller gives it back as the grab answers; the application's
    // thread waits for the grab meanwhile, so nothing else can be waiting on it. (A turn for a
    // grab taken otherwise would have no one to give it back but the window's next frame, while
    // the application's thread went on to wait for another window that waits for the turn.)
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [holder, followed] {
            if (followed->drawing || !followed->grabbing || !takesTurns() || !onRenderThreadOfItsOwn())
                return;
            beginGrabTurn(holder);
        },
        Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::beforeRenderPassRecording, &window, &learnRenderer, Qt::DirectConnection);
    // The end of every frame, one that failed to begin as well. Where nothing takes turns (a
    // GPU's driver) a frame costs no more than the one load.
    QObject::connect(
        &window, &QQuickWindow::afterFrameEnd, &window,
        [holder, followed] {
            followed->drawing = false;
            if (takesTurns())
                endTurn(holder);
        },
        Qt::DirectConnection);
    // The threaded render loop stops drawing a window that is hidden, minimised or covered, and
    // one whose graphics it releases (the window destroyed while shown, or every window at the
    // application object's end). The former keeps its scene and graphics (no window of the
    // program gives them up) and draws nothing until it is shown again: it holds no turn. The
    // latter is still shown and exposed: it releases its scene, its swap chain and its graphics
    // on this thread, which then ends; that turn lasts to the thread's end.
    QObject::connect(
        &window, &QQuickWindow::sceneGraphAboutToStop, &window,
        [holder, followed, &window] {
            followed->drawing = false;
            if (!takesTurns() || !onRenderThreadOfItsOwn() || !followed->shown || !followed->exposed) {
                endTurn(holder);
                return;
            }
            beginTurn(holder);
            followed->releasing = true;
            QObject::connect(
                QThread::currentThread(), &QThread::finished, &window,
                [holder, followed] {
                    followed->releasing = false;
                    endTurn(holder);
                },
                Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
        },
        Qt::DirectConnection);
    // A lost graphics context: its frame is over. (A release goes on past it: the swap chain and
    // the graphics go after the scene graph.)
    QObject::connect(
        &window, &QQuickWindow::sceneGraphInvalidated, &window,
        [holder, followed] {
            if (!followed->releasing)
                endTurn(holder);
        },
        Qt::DirectConnection);
    // Once the window has gone, whatever it still held (a turn taken for a release that did not
    // follow) is given back.
    QObject::connect(&window, &QObject::destroyed, [holder] {
        endTurn(holder);
        std::lock_guard lock(g_followedMutex);
        g_followed.erase(holder);
    });
}

QImage RenderTurns::grabWindow(QQuickWindow &window)
{
    const std::shared_ptr<Followed> followed = followedBy(&window);
    if (followed)
        followed->grabbing = true;
    QImage image = window.grabWindow();
    if (followed)
        followed->grabbing = false;
    endGrabTurn(&window);
    return image;
}

void RenderTurns::install()
{
    static bool installed = false;
    if (std::exchange(installed, true) || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new SurfaceWatcher(QCoreApplication::instance()));
}

} // namespace quorvel

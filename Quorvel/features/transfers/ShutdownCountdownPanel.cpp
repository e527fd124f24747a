/*
 * Counts seconds down in a model and ends in one of two actions given by the caller. present()
 * makes the model, wraps the actions so that the panel closes before they run, gets a window and
 * then starts the ticker. The ticker is a coroutine that lives as long as its cancel token.
 * dismiss() can be reached from inside a running action, so it detaches the model and window at
 * once but leaves their deletion to the event loop.
 */
#include "Quorvel/features/transfers/ShutdownCountdownPanel.h"

#include "Quorvel/foundation/chrome/AppearancePinnedWindowRoot.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/DesktopWindows.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/ViewFailureNotice.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"
#include "platform/async/CancelToken.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtMath>

namespace quorvel {

namespace {

constexpr double kTick = 1.0; // seconds

const QUrl kView(QStringLiteral("qrc:/Quorvel/features/transfers/ShutdownCountdownView.qml"));

} // namespace

// A start of 0 or -5 becomes 1, so at least one tick passes before the action.
ShutdownCountdownModel::ShutdownCountdownModel(int seconds, int leftoverCount, std::shared_ptr<platform::Clock> clock,
                                               platform::CancelToken lifetime)
    : m_remaining(seconds >= 2 ? seconds : 1), m_leftoverCount(leftoverCount), m_clock(std::move(clock)),
      m_lifetime(std::move(lifetime))
{
}

ShutdownCountdownModel::~ShutdownCountdownModel()
{
    stopTicker();
}

void ShutdownCountdownModel::startTicker()
{
    // The former loop is cancelled first; two loops would both lower the same counter.
    stopTicker();
    platform::CancelToken token = m_lifetime.child();
    // Stored before tick() runs, so isTicking() is already true while the loop starts.
    m_ticker = token;
    tick(token);
}

void ShutdownCountdownModel::stopTicker()
{
    if (m_ticker) {
        m_ticker->cancel();
        m_ticker.reset();
    }
}

QCoro::Task<void> ShutdownCountdownModel::tick(platform::CancelToken token)
{
    QPointer<ShutdownCountdownModel> self(this);
    const std::shared_ptr<platform::Clock> clock = m_clock;
    while (!token.isCancelled()) {
        try {
            co_await clock->sleep(kTick, token);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        // The model may have gone, or the ticker been stopped, just as the sleep ended; neither
        // may count another second.
        if (!self || token.isCancelled())
            co_return;
        self->m_remaining -= 1;
        emit self->remainingChanged();
        if (self->m_remaining < 1) {
            // The loop is over, so its token is dropped without a cancel. From 3 the counter reads
            // 2, 1, 0 after one, two and three seconds, and the action runs at the third.
            self->m_ticker.reset();
            self->shutDown();
            co_return;
        }
    }
}

void ShutdownCountdownModel::shutDown()
{
    stopTicker();
    // Runs a copy: the action calls dismiss(), which sets onShutDown to null, and that would
    // destroy the function while it runs.
    if (auto action = onShutDown)
        action();
}

void ShutdownCountdownModel::cancel()
{
    stopTicker();
    // Copied for the same reason as in shutDown().
    if (auto action = onCancel)
        action();
}

ShutdownCountdownPanel::ShutdownCountdownPanel(std::shared_ptr<platform::Clock> clock, WindowFactory windowFactory,
                                               platform::CancelToken lifetime)
    : m_clock(clock ? std::move(clock) : platform::SystemClock::shared()), m_windowFactory(std::move(windowFactory)),
      m_lifetime(std::move(lifetime)), m_self(std::make_shared<ShutdownCountdownPanel *>(this))
{
}

// The shared address is cleared first, so an action that outlives the panel finds null and skips
// the dismissal, yet still runs the caller's part.
ShutdownCountdownPanel::~ShutdownCountdownPanel()
{
    *m_self = nullptr;
    dismiss();
}

void ShutdownCountdownPanel::present(int seconds, int leftoverCount, std::function<void()> onShutDown,
                                     std::function<void()> onCancel)
{
    // A countdown already shown is replaced without running either of its actions.
    dismiss();
    m_model.reset(new ShutdownCountdownModel(seconds, leftoverCount, m_clock, m_lifetime));
    // The panel goes first; the caller's action may present the next one.
    const std::weak_ptr<ShutdownCountdownPanel *> weak = m_self;
    auto closingFirst = [weak](std::function<void()> action) {
        return [weak, action = std::move(action)] {
            if (auto holder = weak.lock(); holder && *holder)
                (*holder)->dismiss();
            if (action)
                action();
        };
    };
    m_model->onShutDown = closingFirst(std::move(onShutDown));
    m_model->onCancel = closingFirst(std::move(onCancel));
    if (m_windowFactory) {
        m_window = m_windowFactory(m_model.get());
        // A countdown nobody sees never shuts the computer down: it ends as if cancelled, and the
        // user is told the panel cannot show.
        if (!m_window) {
            AppLog::shutdown().error(QStringLiteral("关机倒计时面板无法显示，取消这次关机"));
            // This runs the wrapped cancel action, which dismisses the panel and leaves m_model
            // empty or, if the caller presented again, holding a newer model. Hence the return
            // before startTicker().
            m_model->cancel();
            tellViewCannotShow();
            return;
        }
    }
    // Started last, so making the window takes nothing from the first second.
    m_model->startTicker();
}

void ShutdownCountdownPanel::dismiss()
{
    if (m_model) {
        // The model lives until the next turn, so its ticker is stopped and its actions cleared: a
        // late button press then does nothing.
        m_model->stopTicker();
        m_model->onShutDown = nullptr;
        m_model->onCancel = nullptr;
        // An action of this model may be running: it goes at the next turn.
        m_model.release()->deleteLater();
    }
    if (m_window) {
        // Hidden at once but deleted later, as the call may come from a click handled inside this
        // window.
        m_window->hide();
        m_window->deleteLater();
        m_window = nullptr;
    }
}

QQuickWindow *ShutdownCountdownPanel::makeWindow(ShutdownCountdownModel *model)
{
    auto *window = new QQuickWindow;
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setTitle(QStringLiteral("Quorvel"));
    QQuickItem *view = makeView<QQuickItem>(QuickUi::desktopWindowEngine(), kView, AppLog::window(), QStringLiteral("关机倒计时面板"),
                                            {.properties = {{QStringLiteral("model"), QVariant::fromValue(model)}}})
                           .release();
    if (!view) {
        delete window;
        return nullptr;
    }
    // The window goes with the model's panel (deleteLater), the view with the window; the window
    // takes the user's appearance.
    auto *pinned = new AppearancePinnedWindowRoot(window->contentItem());
    // setParent() gives ownership and setParentItem() the place in the scene; the view needs both.
    view->setParent(pinned);
    view->setParentItem(pinned);
    // A view 201.3 high gives 202, one of 150 gives the minimum of 190.
    const QSize size(ShutdownCountdownPanel::kWidth,
                     std::max(ShutdownCountdownPanel::kMinimumHeight, qCeil(view->implicitHeight())));
    view->setSize(size);
    window->resize(size);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->setPosition(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    DesktopWindows::showOnAllDesktops(window);
    window->show();
    window->raise();
    window->requestActivate();
    // requestActivate() asks for the window's focus; this picks the item inside it that gets the
    // keys.
    view->forceActiveFocus();
    return window;
}

} // namespace quorvel

#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>

#include <QQuickWindow>

namespace quorvel {

// The countdown of the shutdown after transfers: the seconds left, the tasks that will not go
// on, and the two actions. The view shows it; its buttons call shutDown() and cancel(). Main
// thread.
class ShutdownCountdownModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the countdown panel")
    Q_PROPERTY(int remaining READ remaining NOTIFY remainingChanged FINAL)
    Q_PROPERTY(int leftoverCount READ leftoverCount CONSTANT FINAL)
public:
    // The countdown ends at the latest with `lifetime`.
    ShutdownCountdownModel(int seconds, int leftoverCount, std::shared_ptr<platform::Clock> clock,
                           platform::CancelToken lifetime = {});
    ~ShutdownCountdownModel() override;

    int remaining() const { return m_remaining; }
    int leftoverCount() const { return m_leftoverCount; }
    bool isTicking() const { return m_ticker.has_value(); }

    std::function<void()> onShutDown;
    std::function<void()> onCancel;

    // (Re)starts the one-second countdown; at zero it stops and runs onShutDown.
    void startTicker();
    void stopTicker();

    // The view's buttons ("立即关机", "取消" and Escape).
    Q_INVOKABLE void shutDown();
    Q_INVOKABLE void cancel();

signals:
    void remainingChanged();

private:
    QCoro::Task<void> tick(platform::CancelToken token);

    int m_remaining;
    int m_leftoverCount;
    std::shared_ptr<platform::Clock> m_clock;
    platform::CancelToken m_lifetime;
    std::optional<platform::CancelToken> m_ticker;
};

// The holder of the countdown panel, kept by the scheduler for its whole life; each present()
// makes a new model (and window), dismiss() drops them without running an action. The window
// is a frameless tool window on top of the others that takes focus (Escape cancels). Main thread.
class ShutdownCountdownPanel {
public:
    static constexpr int kWidth = 380;
    static constexpr int kMinimumHeight = 190;

    // Shows the model's window; tests without a display give none and read the model.
    using WindowFactory = std::function<QQuickWindow *(ShutdownCountdownModel *model)>;

    explicit ShutdownCountdownPanel(std::shared_ptr<platform::Clock> clock, WindowFactory windowFactory = {},
                                    platform::CancelToken lifetime = {});
    ~ShutdownCountdownPanel();

    // Closes a shown panel, then shows a new one counting down from `seconds` (at least 1).
    // Either action closes the panel before it runs. A window factory that makes no window
    // cancels the countdown at once (the cancel action runs) and tells the user.
    void present(int seconds, int leftoverCount, std::function<void()> onShutDown, std::function<void()> onCancel);
    // Stops the countdown and closes the panel; neither action runs.
    void dismiss();

    ShutdownCountdownModel *model() const { return m_model.get(); }
    QQuickWindow *window() const { return m_window; }
    void setWindowFactory(WindowFactory factory) { m_windowFactory = std::move(factory); }

    // The program's window: ShutdownCountdownView in a panel 380 wide and at least 190 high,
    // centred on the primary screen; none when the view cannot be made.
    static QQuickWindow *makeWindow(ShutdownCountdownModel *model);

private:
    std::shared_ptr<platform::Clock> m_clock;
    WindowFactory m_windowFactory;
    platform::CancelToken m_lifetime;
    std::unique_ptr<ShutdownCountdownModel> m_model;
    QPointer<QQuickWindow> m_window;
    // Outlives the panel for the actions' weak hold.
    std::shared_ptr<ShutdownCountdownPanel *> m_self;
};

} // namespace quorvel

#pragma once

#include "Quorvel/foundation/components/TransferDesktopPreferences.h"
#include "Quorvel/features/transfers/FileDragSessionMonitor.h"
#include "Quorvel/features/transfers/FloatingUploadBallModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/Palette.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
#include <QQuickItem>
#include <QQuickWindow>

namespace platform {
class UserDefaults;
}

namespace czk {
class DownloadEngine;
class UploadEngine;
} // namespace czk

namespace quorvel {

// One screen as placement sees it: its whole area and the part windows may use (without panels
// and docks), in Qt's coordinates (origin top left).
struct ScreenArea {
    QRectF frame;
    QRectF available;
    bool operator==(const ScreenArea &) const = default;
};

// The floating drop-to-upload ball over both engines: a small frameless panel above the other
// windows, on every desktop, that never takes focus. It shows the transfers at a glance and takes
// dropped files, which it hands on as an `AppEvents::floatingBallDroppedFiles` request. The
// mode decides when it shows; in the drag mode a drag monitor opens a "drag window" while files
// are dragged and 1.2 s after. Main thread.
class FloatingUploadBallController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
public:
    static inline const platform::Preference<QString> &kMode = TransferDesktopKeys::floatingBallMode;
    static inline const platform::Preference<bool> kLegacyEnabled{QStringLiteral("floatingUploadBallEnabled")};
    static inline const platform::Preference<double> kPositionX{QStringLiteral("floatingUploadBall.position.x")};
    static inline const platform::Preference<double> kPositionY{QStringLiteral("floatingUploadBall.position.y")};
    static constexpr double kDragGrace = 1.2;  // seconds the ball stays after a drag
    static constexpr double kDropLinger = 8.0; // seconds it stays after a drop during a drag
    static constexpr int kPanelWidth = 176;
    static constexpr int kOneLineHeight = 48;
    static constexpr int kTwoLineHeight = 64;
    static constexpr double kCornerInset = 28;
    static constexpr double kMenuTextSize = 13;
    static constexpr int kMenuIconSize = 16;

    // The desktop's drag events; null gives a monitor that never reports (no X11).
    using DragSourceFactory = std::function<std::unique_ptr<DragEventSource>()>;

    // Drops and the ball's own change of its mode are announced through `events`
    // (floatingBallDroppedFiles, floatingBallPreferenceChanged).
    FloatingUploadBallController(czk::UploadEngine &uploadEngine, czk::DownloadEngine &downloadEngine,
                                 platform::UserDefaults &defaults, AppEvents &events,
                                 std::shared_ptr<platform::Clock> clock = nullptr,
                                 DragSourceFactory dragSources = {}, platform::CancelToken lifetime = {},
                                 QObject *parent = nullptr);
    ~FloatingUploadBallController() override;

    // When no mode is stored but the old switch is: "always" for true, "off" for false. The old
    // key stays. Any value counts as stored, so this runs before the defaults are registered.
    static void migrateLegacyPreference(platform::UserDefaults &defaults);

    FloatingUploadBallModel &model() { return m_model; }
    czk::UploadEngine &uploadEngine() const { return m_uploadEngine; }
    czk::DownloadEngine &downloadEngine() const { return m_downloadEngine; }

    // Set by the main window (true once shown, false at sign-out); it then configures the drag
    // monitor and updates the visibility.
    bool isAvailable() const { return m_isAvailable; }
    void setAvailable(bool available) { m_isAvailable = available; }
    FloatingBallDisplayMode mode() const { return m_mode; }
    // The settings screen re-reads the stored mode into it.
    void setMode(FloatingBallDisplayMode mode) { m_mode = mode; }
    // The settings' picker: stores the mode and shows the ball again after a session hide.
    void applyMode(FloatingBallDisplayMode mode);
    void configureDragMonitor();
    // With the activity given, or the model's (an active line) when not.
    void updateVisibility(std::optional<bool> hasActivity = std::nullopt);

    // The panel's actions.
    Q_INVOKABLE void hideForSession();
    Q_INVOKABLE void hidePermanently();
    Q_INVOKABLE void handleDroppedFiles(const QList<QUrl> &urls);
    Q_INVOKABLE void quit();
    // A drop on the pill: refused without any URL; else accepted, its file URLs (in order)
    // handed to handleDroppedFiles when there are any.
    Q_INVOKABLE bool acceptDrop(const QList<QUrl> &urls);
    // The pill's menu at a point of the screen: "本次隐藏悬浮球", "永久隐藏悬浮球", then "退出程序".
    Q_INVOKABLE void showMenu(QPointF globalPosition);
    // The same menu under the shown pill, for the keyboard (the main window's menu, the pill's
    // keys and its accessible actions); nothing while the ball is hidden. The menu takes the
    // keyboard while it shows.
    Q_INVOKABLE void showMenuAtPanel();
    // The menu, its texts, icons and text size in the language and level of the moment, drawn
    // in the scheme given (the ball's window's).
    QMenu *menu(ColorScheme scheme);
    // Quitting the program: its termination, which the shell gives (tests record it); none: the
    // event loop ends.
    std::function<void()> onQuit;

    bool hiddenForSession() const { return m_hiddenForSession; }
    bool isDragWindowOpen() const { return m_isDragWindowOpen; }
    bool hasDragMonitor() const { return m_dragMonitor != nullptr; }
    FileDragSessionMonitor *dragMonitor() const { return m_dragMonitor.get(); }
    QQuickWindow *panel() const { return m_panel; }
    bool isPanelShown() const;

    // Where a new panel goes: a saved position (both keys, finite) clamped into the visible area
    // of the screen that holds it (the primary one when none does); else 28 px in from the
    // bottom-right corner of the primary screen. `screens` starts with the primary one.
    static QPointF restoredOrigin(QSizeF size, std::optional<QPointF> saved, const QList<ScreenArea> &screens);
    // The origin that brings a frame back into the visible area of the screen it touches.
    static QPointF keepOnScreen(const QRectF &frame, const QList<ScreenArea> &screens);
    // The saved position: both keys present and finite.
    std::optional<QPointF> savedPosition() const;
    static QList<ScreenArea> currentScreens();

    // Whether the desktop blends the panel's transparent pixels (a compositing manager runs);
    // DesktopWindows' answer unless a test sets its own. Without blending the panel is cut to
    // the pill's rounded shape over an opaque white ground, where it would show a black box.
    std::function<bool()> blendsTranslucency;
    // The pill's rounded outline in the panel (drawn 2.5 % larger while files hover over it).
    static QRegion pillShape(QSize panel, bool dropTargeted);
    static constexpr int kPillInset = 4;
    static constexpr double kPillRadius = 20;

signals:
    void visibilityChanged();

private slots:
    // Cuts the panel to the pill where the desktop cannot blend it; else leaves it whole and
    // transparent.
    void applyShape();

private:
    void dragSessionChanged(bool active);
    void scheduleDragWindowEnd(double seconds);
    void cancelDragGrace();
    QCoro::Task<void> endDragWindowLater(double seconds, platform::CancelToken token);
    QQuickWindow *makePanel();
    void resizePanel(int lineCount);
    void savePanelPosition();

    czk::UploadEngine &m_uploadEngine;
    czk::DownloadEngine &m_downloadEngine;
    platform::UserDefaults &m_defaults;
    AppEvents &m_events;
    std::shared_ptr<platform::Clock> m_clock;
    DragSourceFactory m_dragSources;
    // Every wait of the ball (grace, debounce, watchdog) ends with it.
    platform::CancelToken m_lifetime;
    FloatingUploadBallModel m_model;
    QPointer<QQuickWindow> m_panel;
    QPointer<QQuickItem> m_view;
    QMetaObject::Connection m_activityObserver;
    bool m_lastActivity = false;
    bool m_isAvailable = false;
    FloatingBallDisplayMode m_mode;
    bool m_hiddenForSession = false;
    bool m_isDragWindowOpen = false;
    std::optional<platform::CancelToken> m_dragGrace;
    // Until when a drop keeps the drag window open (monotonic clock).
    std::optional<std::chrono::nanoseconds> m_dropLingerUntil;
    std::unique_ptr<FileDragSessionMonitor> m_dragMonitor;
    std::unique_ptr<QMenu> m_menu;
    // Set while the controller moves the panel itself (not saved as the user's position).
    bool m_placing = false;
};

} // namespace quorvel

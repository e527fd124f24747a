/*
 * Decides when a small floating upload panel is on screen, and builds, places, shapes and serves
 * it. Visibility follows from availability, a per-session hide flag, the stored display mode,
 * transfer activity and a "drag window" that file drags open and a cancellable timer closes. Code
 * that changes one of these inputs then calls updateVisibility(), which creates the panel on first
 * need and afterwards only shows or hides it. Drops on the panel are filtered to local files and
 * passed on through an AppEvents signal, while the panel's position and mode persist in the user
 * defaults.
 */
#include "Quorvel/features/transfers/FloatingUploadBallController.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/chrome/AppearancePinnedWindowRoot.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/DesktopWindows.h"
#include "Quorvel/foundation/ui/IconRenderer.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/WindowTitle.h"
#include "Quorvel/foundation/viewmaking/ViewMaking.h"
#include "platform/defaults/UserDefaults.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

namespace quorvel {

namespace {

const QUrl kView(QStringLiteral("qrc:/Quorvel/features/transfers/FloatingUploadBallView.qml"));

// Zero lines and one line share the small height; two or more share the larger one, so the panel
// has just two heights.
int heightFor(int lineCount)
{
    return lineCount < 2 ? FloatingUploadBallController::kOneLineHeight : FloatingUploadBallController::kTwoLineHeight;
}

} // namespace

// A missing or unknown stored mode falls back to whileDragging. The model is built from m_clock
// and m_lifetime, so both must be declared ahead of it in the class. No drag monitor exists until
// configureDragMonitor() runs.
FloatingUploadBallController::FloatingUploadBallController(czk::UploadEngine &uploadEngine,
                                                           czk::DownloadEngine &downloadEngine,
                                                           platform::UserDefaults &defaults, AppEvents &events,
                                                           std::shared_ptr<platform::Clock> clock,
                                                           DragSourceFactory dragSources, platform::CancelToken lifetime,
                                                           QObject *parent)
    : QObject(parent), m_uploadEngine(uploadEngine), m_downloadEngine(downloadEngine), m_defaults(defaults),
      m_events(events), m_clock(clock ? std::move(clock) : platform::SystemClock::shared()),
      m_dragSources(std::move(dragSources)),
      m_lifetime(lifetime.child()), m_model(uploadEngine, downloadEngine, m_clock, m_lifetime),
      m_mode(floatingBallDisplayModeFromRaw(kMode.read(defaults))
                 .value_or(FloatingBallDisplayMode::whileDragging))
{
}

// The panel's view holds pointers to m_model and to this controller, so the panel is deleted here,
// while both still exist, and not left to member destruction. Going through the QPointer makes
// this harmless when the window is already gone.
FloatingUploadBallController::~FloatingUploadBallController()
{
    cancelDragGrace();
    m_dragMonitor.reset();
    delete m_panel.data();
}

// Has to run before the constructor, which reads kMode into m_mode. A stored new value wins over
// the old switch; otherwise true becomes "always" and false becomes "off". With neither key
// present nothing is written, and the constructor's default applies.
void FloatingUploadBallController::migrateLegacyPreference(platform::UserDefaults &defaults)
{
    if (defaults.contains(kMode.key()) || !defaults.contains(kLegacyEnabled.key()))
        return;
    kMode.write(defaults, kLegacyEnabled.read(defaults) ? QStringLiteral("always") : QStringLiteral("off"));
}

void FloatingUploadBallController::applyMode(FloatingBallDisplayMode mode)
{
    m_mode = mode;
    kMode.write(m_defaults, toRaw(mode));
    // Choosing a mode also undoes an earlier hideForSession(), so the ball can appear at once.
    m_hiddenForSession = false;
    configureDragMonitor();
    updateVisibility();
}

// Brings the monitor in line with the mode and availability, and can be called repeatedly: an
// existing monitor is kept while it is still wanted. Callers change m_mode first and update
// visibility afterwards.
void FloatingUploadBallController::configureDragMonitor()
{
    if (m_isAvailable && m_mode == FloatingBallDisplayMode::whileDragging) {
        if (m_dragMonitor)
            return;
        std::unique_ptr<DragEventSource> source = m_dragSources ? m_dragSources() : nullptr;
        if (!source)
            return;
        QPointer<FloatingUploadBallController> self(this);
        m_dragMonitor = std::make_unique<FileDragSessionMonitor>(
            [self](bool active) {
                if (self)
                    self->dragSessionChanged(active);
            },
            std::move(source), m_clock, m_lifetime);
        m_dragMonitor->start();
        // The baseline is taken before connecting, so the observer reacts only to a crossing
        // between none and some: going from 1 line to 3 changes nothing, going from 3 to 0 updates
        // the visibility.
        m_lastActivity = m_model.activeLineCount() > 0;
        m_activityObserver = connect(&m_model, &FloatingUploadBallModel::activeLineCountChanged, this, [this] {
            const bool activity = m_model.activeLineCount() > 0;
            if (!setIfChanged(m_lastActivity, activity))
                return;
            updateVisibility(activity);
        });
        updateVisibility(m_lastActivity);
        return;
    }
    if (!m_dragMonitor)
        return;
    // Stopping during a session calls dragSessionChanged(false), which schedules a delayed close.
    // The grace timer is therefore cancelled after this and the drag window closed by hand; in the
    // other order a timer would stay pending.
    m_dragMonitor->stop();
    m_dragMonitor.reset();
    disconnect(m_activityObserver);
    cancelDragGrace();
    m_isDragWindowOpen = false;
}

// A caller that has just computed the activity passes it in; otherwise it is read from the model.
// In whileDragging mode either running transfers or an open drag window is enough to show the
// panel. If the panel can't be built, the next call that wants it shown tries again.
void FloatingUploadBallController::updateVisibility(std::optional<bool> hasActivity)
{
    const bool activity = hasActivity.value_or(m_model.activeLineCount() > 0);
    const bool show = m_isAvailable && !m_hiddenForSession &&
                      (m_mode == FloatingBallDisplayMode::always ||
                       (m_mode == FloatingBallDisplayMode::whileDragging && (activity || m_isDragWindowOpen)));
    if (show) {
        QQuickWindow *window = m_panel ? m_panel.data() : makePanel();
        if (window && !window->isVisible()) {
            // A compositing manager may have started or ended since the last show.
            applyShape();
            window->show();
        }
    } else if (m_panel && m_panel->isVisible()) {
        m_panel->hide();
    }
    // Emitted on each call, even when nothing changed, so receivers should read isPanelShown() and
    // not treat it as a toggle.
    emit visibilityChanged();
}

bool FloatingUploadBallController::isPanelShown() const
{
    return m_panel && m_panel->isVisible();
}

void FloatingUploadBallController::dragSessionChanged(bool active)
{
    // A new drag within the grace period of the last one keeps the panel up, because the pending
    // close is dropped before anything else.
    cancelDragGrace();
    if (active) {
        // The linger belongs to the previous drop and must not lengthen the end of this session.
        m_dropLingerUntil.reset();
        m_isDragWindowOpen = true;
        updateVisibility();
        return;
    }
    // The release of the drag that dropped may be reported after the drop: the drop's linger
    // holds.
    double grace = kDragGrace;
    // Takes the longer of the normal grace and what is left of the linger. Once the linger has
    // passed, the difference is negative and the normal grace stands.
    if (m_dropLingerUntil)
        grace = std::max(grace, std::chrono::duration<double>(*m_dropLingerUntil - m_clock->monotonic()).count());
    if (m_isDragWindowOpen)
        scheduleDragWindowEnd(grace);
}

// Replaces a pending close, so at most one timer counts. Its token is a child of m_lifetime:
// ending the controller's lifetime cancels it as well as cancelDragGrace().
void FloatingUploadBallController::scheduleDragWindowEnd(double seconds)
{
    if (!m_isDragWindowOpen)
        return;
    cancelDragGrace();
    platform::CancelToken token = m_lifetime.child();
    m_dragGrace = token;
    endDragWindowLater(seconds, token);
}

void FloatingUploadBallController::cancelDragGrace()
{
    if (m_dragGrace) {
        m_dragGrace->cancel();
        m_dragGrace.reset();
    }
}

QCoro::Task<void> FloatingUploadBallController::endDragWindowLater(double seconds, platform::CancelToken token)
{
    QPointer<FloatingUploadBallController> self(this);
    try {
        co_await m_clock->sleep(seconds, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    // The controller may have been destroyed during the sleep, and a cancel may come after the
    // sleep has finished but before this resumes; a newer timer would then own m_dragGrace, which
    // must not be reset here.
    if (!self || token.isCancelled())
        co_return;
    self->m_dragGrace.reset();
    self->m_isDragWindowOpen = false;
    self->updateVisibility();
}

void FloatingUploadBallController::handleDroppedFiles(const QList<QUrl> &urls)
{
    cancelDragGrace();
    // The deadline is recorded only while a drag window is open. A release reported afterwards
    // reads it in dragSessionChanged() and so can't shorten the time the panel stays up after the
    // drop.
    if (m_isDragWindowOpen)
        m_dropLingerUntil = m_clock->monotonic() + std::chrono::nanoseconds(qint64(kDropLinger * 1e9));
    scheduleDragWindowEnd(kDropLinger);
    auto request = std::make_shared<FloatingUploadDropRequest>(FloatingUploadDropRequest{urls, false});
    emit m_events.floatingBallDroppedFiles(request);
}

void FloatingUploadBallController::showMenu(QPointF globalPosition)
{
    // The menu takes the panel's colour scheme, or the light one when there is no panel yet.
    QMenu *shown = menu(m_panel ? Colors::scheme(m_panel) : ColorScheme::light);
    shown->popup(globalPosition.toPoint());
    // It opens with the keys on its first item, as the program's other menus do.
    const QList<QAction *> items = shown->actions();
    if (!items.isEmpty())
        shown->setActiveAction(items.first());
}

void FloatingUploadBallController::showMenuAtPanel()
{
    if (!isPanelShown())
        return;
    // Below the pill's left end; the menu moves itself onto the screen where it would not fit.
    showMenu(m_panel->mapToGlobal(QPointF(kPillInset + kPillRadius, m_panel->height() - kPillInset)));
}

// Gives the pill's outline in window coordinates, inset from the panel's edges. A drop target
// grows by 1.25% on each side, so a pill 200 wide becomes 205 wide about the same centre. The
// curve is rounded to whole pixels on its way into a region.
QRegion FloatingUploadBallController::pillShape(QSize panel, bool dropTargeted)
{
    QRectF pill(QPointF(kPillInset, kPillInset), QSizeF(panel) - QSizeF(2 * kPillInset, 2 * kPillInset));
    if (dropTargeted) {
        const double grow = 0.0125;
        pill.adjust(-pill.width() * grow, -pill.height() * grow, pill.width() * grow, pill.height() * grow);
    }
    QPainterPath path;
    path.addRoundedRect(pill, kPillRadius, kPillRadius);
    return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
}

// Must run again after whatever alters the outline: the panel's size, the drop highlight or the
// desktop's compositing. makePanel(), resizePanel() and updateVisibility() call it for that
// reason.
void FloatingUploadBallController::applyShape()
{
    if (!m_panel)
        return;
    const bool blends = blendsTranslucency ? blendsTranslucency() : DesktopWindows::blendsTranslucency();
    // The window keeps its transparent clear colour either way: a change of its alpha after the
    // window is made would ask for another visual, and the scene graph would draw nothing. The
    // view lays the opaque ground instead.
    if (m_view)
        m_view->setProperty("opaqueGround", !blends);
    if (blends) {
        // An empty region removes the mask; with blending the transparent margins need no cutting.
        m_panel->setMask(QRegion());
        return;
    }
    const bool dropTargeted = m_view && m_view->property("isDropTargeted").toBool();
    m_panel->setMask(pillShape(m_panel->size(), dropTargeted));
}

// Builds the menu once and refreshes its looks on each call. The controller keeps ownership, so
// callers must not delete the returned pointer.
QMenu *FloatingUploadBallController::menu(ColorScheme scheme)
{
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setObjectName(QStringLiteral("ballMenu"));
        const auto add = [this](const char *icon, void (FloatingUploadBallController::*action)()) {
            QAction *item = m_menu->addAction(QString());
            // The object name doubles as the icon's name: "hidden" is later drawn from
            // "client_hidden".
            item->setObjectName(QString::fromLatin1(icon));
            connect(item, &QAction::triggered, this, action);
        };
        add("hidden", &FloatingUploadBallController::hideForSession);
        add("no", &FloatingUploadBallController::hidePermanently);
        m_menu->addSeparator();
        add("power_off", &FloatingUploadBallController::quit);
    }
    // Texts, colours, text size and icons (16 px) of the moment: the language, the ball's scheme and
    // the text-size level may have changed since it last opened.
    QPalette palette = m_menu->palette();
    palette.setColor(QPalette::Window, Palette::surface.resolve(scheme));
    palette.setColor(QPalette::Base, Palette::surface.resolve(scheme));
    palette.setColor(QPalette::WindowText, Palette::textPrimary.resolve(scheme));
    palette.setColor(QPalette::Text, Palette::textPrimary.resolve(scheme));
    palette.setColor(QPalette::ButtonText, Palette::textPrimary.resolve(scheme));
    palette.setColor(QPalette::Highlight, Palette::accent.resolve(scheme));
    palette.setColor(QPalette::HighlightedText, QColor::fromRgb(FixedColors::white));
    m_menu->setPalette(palette);
    QFont font = m_menu->font();
    font.setPixelSize(qRound(AppFontScale::scaledSize(kMenuTextSize, AppFontScale::shared().level())));
    m_menu->setFont(font);
    // Screen readers find it by this name among the application's shown menus.
    m_menu->setAccessibleName(czk::AppLanguageBundle::localized(QStringLiteral("悬浮球菜单")));
    // The order must match the add() calls above. Separators take no title, so the third entry
    // goes to "power_off" although that is the fourth action; a new action needs a title at its
    // place here.
    const char *const titles[] = {"本次隐藏悬浮球", "永久隐藏悬浮球", "退出程序"};
    int i = 0;
    for (QAction *item : m_menu->actions()) {
        if (item->isSeparator())
            continue;
        item->setText(czk::AppLanguageBundle::localized(QString::fromUtf8(titles[i++])));
        // Rendered at twice the menu's icon size, which leaves detail for high-density screens. A
        // failed render gives an empty icon, which also clears the one from an earlier opening.
        const auto image = IconRenderer::shared().render(IconRenderer::iconPath(QStringLiteral("client_") + item->objectName()),
                                                         QSize(kMenuIconSize, kMenuIconSize) * 2,
                                                         Palette::textPrimary.resolve(scheme));
        item->setIcon(image ? QIcon(QPixmap::fromImage(*image)) : QIcon());
    }
    return m_menu.get();
}

// Returns false only for an empty list. A drop of one web link and one file forwards just the
// file; a drop of links alone is accepted but forwards nothing and leaves the drag window's timer
// as it was.
bool FloatingUploadBallController::acceptDrop(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return false;
    QList<QUrl> files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files << url;
    }
    if (!files.isEmpty())
        handleDroppedFiles(files);
    return true;
}

void FloatingUploadBallController::hideForSession()
{
    // Kept in memory only and not written to the defaults, so the stored mode is unaffected.
    m_hiddenForSession = true;
    updateVisibility();
}

void FloatingUploadBallController::hidePermanently()
{
    // The mode changes before configureDragMonitor(), which then takes down the monitor, its
    // observer and its timer. The signal goes out last, when the stored preference and the panel
    // already agree.
    m_mode = FloatingBallDisplayMode::off;
    kMode.write(m_defaults, toRaw(m_mode));
    m_hiddenForSession = false;
    configureDragMonitor();
    updateVisibility();
    emit m_events.floatingBallPreferenceChanged();
}

void FloatingUploadBallController::quit()
{
    if (onQuit)
        onQuit();
    else
        QCoreApplication::quit();
}

// Both coordinates must be stored and finite; half a position counts as none. A NaN would pass
// unchanged through the clamps in restoredOrigin().
std::optional<QPointF> FloatingUploadBallController::savedPosition() const
{
    if (!m_defaults.contains(kPositionX.key()) || !m_defaults.contains(kPositionY.key()))
        return std::nullopt;
    const double x = kPositionX.read(m_defaults);
    const double y = kPositionY.read(m_defaults);
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return QPointF(x, y);
}

// Picks the first screen whose full frame holds the saved point, else the first in the list, then
// clamps to that screen's available area. A position saved on a screen since unplugged thus lands
// on the first one. Without a saved position the panel goes to the bottom right corner, inset by
// kCornerInset.
QPointF FloatingUploadBallController::restoredOrigin(QSizeF size, std::optional<QPointF> saved,
                                                     const QList<ScreenArea> &screens)
{
    const ScreenArea *screen = nullptr;
    if (saved) {
        for (const ScreenArea &candidate : screens) {
            if (candidate.frame.contains(*saved)) {
                screen = &candidate;
                break;
            }
        }
    }
    if (!screen && !screens.isEmpty())
        screen = &screens.first();
    if (!screen)
        return saved.value_or(QPointF());
    const QRectF v = screen->available;
    if (!saved)
        return {v.right() - size.width() - kCornerInset, v.bottom() - size.height() - kCornerInset};
    // Too small an area: the right and the top edge win.
    const double x = std::min(std::max(saved->x(), v.left()), v.right() - size.width());
    const double y = std::max(std::min(saved->y(), v.bottom() - size.height()), v.top());
    return {x, y};
}

// Unlike restoredOrigin(), this picks the first screen that the whole frame touches, so a panel
// whose corner is off screen still stays where most users see it only if that screen comes first
// in the list.
QPointF FloatingUploadBallController::keepOnScreen(const QRectF &frame, const QList<ScreenArea> &screens)
{
    const ScreenArea *screen = nullptr;
    for (const ScreenArea &candidate : screens) {
        if (candidate.frame.intersects(frame)) {
            screen = &candidate;
            break;
        }
    }
    if (!screen && !screens.isEmpty())
        screen = &screens.first();
    if (!screen)
        return frame.topLeft();
    const QRectF v = screen->available;
    // Too small an area: the left and the bottom edge stay inside (where a restored position
    // keeps the right and the top one).
    const double x = std::min(std::max(frame.left(), v.left()), std::max(v.left(), v.right() - frame.width()));
    const double y = std::min(std::max(frame.top(), v.top()), v.bottom() - frame.height());
    return {x, y};
}

// The primary screen is put first because restoredOrigin() and keepOnScreen() fall back to the
// first entry. The list is empty when there are no screens, which both of them handle.
QList<ScreenArea> FloatingUploadBallController::currentScreens()
{
    QList<ScreenArea> areas;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas << ScreenArea{QRectF(primary->geometry()), QRectF(primary->availableGeometry())};
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas << ScreenArea{QRectF(screen->geometry()), QRectF(screen->availableGeometry())};
    }
    return areas;
}

QQuickWindow *FloatingUploadBallController::makePanel()
{
    auto *window = new QQuickWindow;
    // The panel floats above other windows and refuses focus, so showing it doesn't take the
    // keyboard from the program in use.
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window->setColor(Qt::transparent);
    // The title names the panel to the window manager and on the accessibility bus: it follows
    // the interface's language as the pill's texts do.
    WindowTitle::follow(*window, UiText::key("悬浮球"));
    QQuickItem *view =
        makeView<QQuickItem>(QuickUi::desktopWindowEngine(), kView, AppLog::window(), QStringLiteral("悬浮上传球"),
                             {.properties = {{QStringLiteral("model"), QVariant::fromValue(&m_model)},
                                             {QStringLiteral("controller"), QVariant::fromValue(this)}}})
            .release();
    if (!view) {
        delete window;
        return nullptr;
    }
    // The pill keeps its fixed colours; its prompt and outline take the user's appearance.
    auto *pinned = new AppearancePinnedWindowRoot(window->contentItem());
    // The view was released from its owning pointer, so this parent now owns it; the visual parent
    // set next only places it in the scene.
    view->setParent(pinned);
    view->setParentItem(pinned);
    view->setSize(QSizeF(window->size()));
    connect(window, &QWindow::widthChanged, view, [window, view] { view->setWidth(window->width()); });
    connect(window, &QWindow::heightChanged, view, [window, view] { view->setHeight(window->height()); });

    const QSize size(kPanelWidth, heightFor(m_model.activeLineCount()));
    window->resize(size);
    m_view = view;
    const QMetaObject *meta = view->metaObject();
    // The notify signal is looked up by name since the property lives in QML. applyShape() has to
    // remain a slot, or its index isn't found.
    if (const int hover = meta->indexOfProperty("isDropTargeted"); hover >= 0)
        connect(view, meta->property(hover).notifySignal(), this,
                metaObject()->method(metaObject()->indexOfSlot("applyShape()")));
    m_placing = true;
    window->setPosition(restoredOrigin(QSizeF(size), savedPosition(), currentScreens()).toPoint());
    m_placing = false;
    DesktopWindows::showOnAllDesktops(window);
    // Connected after the initial placement, so restoring a position doesn't write it back.
    connect(window, &QWindow::xChanged, this, &FloatingUploadBallController::savePanelPosition);
    connect(window, &QWindow::yChanged, this, &FloatingUploadBallController::savePanelPosition);
    connect(&m_model, &FloatingUploadBallModel::activeLineCountChanged, window,
            [this] { resizePanel(m_model.activeLineCount()); });
    // Must be set before applyShape(), which does nothing without a panel.
    m_panel = window;
    applyShape();
    return window;
}

void FloatingUploadBallController::resizePanel(int lineCount)
{
    if (!m_panel)
        return;
    const int height = heightFor(lineCount);
    if (m_panel->width() == kPanelWidth && m_panel->height() == height)
        return;
    m_panel->resize(kPanelWidth, height);
    // The mask is computed from the panel's size, so it is renewed after the resize.
    applyShape();
    // Growing extends the panel downwards. At y 1000 with a height of 80 and an area ending at
    // 1040, it moves up to 960.
    const QPointF origin = keepOnScreen(QRectF(m_panel->position(), QSizeF(kPanelWidth, height)), currentScreens());
    if (origin.toPoint() != m_panel->position())
        m_panel->setPosition(origin.toPoint());
}

// Runs for moves by the program too: a shift made by resizePanel() is stored like one made by the
// user.
void FloatingUploadBallController::savePanelPosition()
{
    if (m_placing || !m_panel)
        return;
    kPositionX.write(m_defaults, double(m_panel->x()));
    kPositionY.write(m_defaults, double(m_panel->y()));
}

} // namespace quorvel

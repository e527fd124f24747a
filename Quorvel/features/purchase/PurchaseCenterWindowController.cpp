/*
 * Opens the purchase window for a slot, or reuses the one already there, and ties model, page and
 * window to one controller's lifetime. show() puts the controller in the slot, makes the window
 * and starts the model last. The way out is didClose(), which runs its body once, frees the slot,
 * tells the rest of the program that profile and space may have changed, and schedules the
 * deletion. Signing out takes the same way after shutting the model down.
 */
#include "Quorvel/features/purchase/PurchaseCenterWindowController.h"

#include "Quorvel/features/purchase/PurchaseCenterModel.h"
#include "Quorvel/features/purchase/PurchaseCenterPage.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/WindowKind.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

namespace quorvel {

namespace {

const QUrl kWindowView(QStringLiteral("qrc:/Quorvel/features/purchase/PurchaseCenterWindow.qml"));

// The application's main window (the focused one when it is eligible), else the first visible
// eligible window.
QWindow *referenceWindow()
{
    if (QWindow *focused = QGuiApplication::focusWindow(); focused && isEligibleMainWindow(focused) && focused->isVisible())
        return focused;
    for (QWindow *window : eligibleMainWindows()) {
        if (window->isVisible())
            return window;
    }
    // makeWindow() then uses the default size and centres the window itself.
    return nullptr;
}

} // namespace

// The page is built from *m_model, so m_model must stay declared before m_page. The same order
// destroys the page before the model it reads.
PurchaseCenterWindowController::PurchaseCenterWindowController(Slot &slot, czk::PurchaseTab tab,
                                                               const PurchaseServices &services)
    : m_slot(&slot), m_model(std::make_unique<PurchaseCenterModel>(services, tab)),
      m_page(std::make_unique<PurchaseCenterPage>(*m_model, services.screen.account))
{
}

PurchaseCenterWindowController::~PurchaseCenterWindowController()
{
    disconnect(m_logoutObserver);
    if (m_window) {
        // Released with the controller; the close path has run, or runs now without posting twice.
        m_didNotifyClose = true;
        // The QPointer does not own the window, so it is deleted by hand. This happens in the
        // destructor's body, while the page and model its QML is bound to still exist.
        delete m_window.data();
    }
}

QRect PurchaseCenterWindowController::initialFrame(const std::optional<QRect> &reference)
{
    if (!reference)
        return QRect(QPoint(0, 0), kDefaultSize);
    // Size and position are settled separately. A 900 × 700 reference at (100, 50) is too narrow,
    // so the result is 1200 × 820, still at (100, 50); one of exactly 1040 × 680 is taken as it
    // is.
    QRect frame = *reference;
    if (frame.width() < kMinimumSize.width() || frame.height() < kMinimumSize.height())
        frame.setSize(kDefaultSize);
    return frame;
}

void PurchaseCenterWindowController::show(Slot &slot, czk::PurchaseTab tab, const PurchaseServices &services)
{
    // A controller counts as shown while its window exists. On this path the running model is kept
    // and the services argument goes unused.
    if (PurchaseCenterWindowController *shown = slot.open(); shown && shown->m_window) {
        shown->m_model->catalogue().selectTab(tab);
        bringForward(*shown->m_window);
        return;
    }
    if (PurchaseCenterWindowController *open = slot.open())
        open->deleteLater();
    auto *controller = new PurchaseCenterWindowController(slot, tab, services);
    slot.keep(controller);
    // On failure the slot and the controller are both given back, and the model has not been
    // started yet.
    if (!controller->makeWindow()) {
        slot.release(controller);
        controller->deleteLater();
        return;
    }
    bringForward(*controller->m_window);
    controller->m_model->start();
}

bool PurchaseCenterWindowController::makeWindow()
{
    QWindow *reference = referenceWindow();
    const QRect frame = initialFrame(reference ? std::optional(reference->geometry()) : std::nullopt);
    // The windows of their own share one engine.
    m_window = makeOwnWindow(QuickUi::viewerWindowEngine(), kWindowView,
                             {{QStringLiteral("page"), QVariant::fromValue(m_page.get())},
                              {QStringLiteral("controller"), QVariant::fromValue(this)}},
                             AppLog::window(), QStringLiteral("购买中心窗口"));
    if (!m_window)
        return false;
    setWindowKind(m_window, WindowKind::purchaseCenter);
    Colors::setScheme(m_window, ColorScheme::light);
    m_window->setMinimumSize(kMinimumSize);
    m_window->setGeometry(frame);
    if (!reference) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            // Works out the corner alone; the size is already set. On an available area of 1920 ×
            // 1040 at the origin, 1200 × 820 lands at (360, 110).
            QRect centred(QPoint(0, 0), frame.size());
            centred.moveCenter(screen->availableGeometry().center());
            m_window->setPosition(centred.topLeft());
        }
    }
    m_model->setWindow(m_window);
    m_logoutObserver = connect(&m_model->services().screen.events, &AppEvents::userLoggedOut, this,
                               &PurchaseCenterWindowController::handleLogout);
    return true;
}

void PurchaseCenterWindowController::close()
{
    if (m_window)
        m_window->close();
}

void PurchaseCenterWindowController::handleLogout()
{
    // didClose() still uses the model's catalogue and services after this, so shutdown() must
    // leave both usable.
    m_model->shutdown();
    close();
}

void PurchaseCenterWindowController::didClose()
{
    if (m_didNotifyClose)
        return;
    // Set before anything else, so that a listener of the signals below that leads back here finds
    // the work done.
    m_didNotifyClose = true;
    m_model->catalogue().cancelLoad();
    // The controller lives on until its deferred deletion, so a logout in between must no longer
    // reach it.
    disconnect(m_logoutObserver);
    // Released before the signals go out, so a listener that opens the purchase centre again gets
    // a new controller.
    if (m_slot)
        m_slot->release(this);
    AppEvents &events = m_model->services().screen.events;
    emit events.userProfileChanged();
    emit events.spaceUsageChanged();
    // The controller, its model and its window go once nothing runs on them.
    deleteLater();
}

} // namespace quorvel
